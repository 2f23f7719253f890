// The view bar: a pixel grid, a checkerboard behind see-through pixels and
// the onion skin. Each toggle is remembered in the settings; none of them
// changes the document, the undo history or what export writes, since they
// are drawn with the view and never into it.

#include "app/picturestrip.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/viewimage.h"

#include <QAction>
#include <QPainter>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString KeyGrid = QStringLiteral("View/Grid");
const QString KeyChecker = QStringLiteral("View/Checkerboard");
const QString KeyOnion = QStringLiteral("View/Onion");

enum class Aid
{
    Grid,
    Checker,
    Onion
};

// The buttons' images, drawn here: the set of icons has none for them.
QIcon aidIcon(Aid aid)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    switch (aid) {
    case Aid::Grid:
        painter.setPen(QColor(60, 60, 60));
        for (int i = 1; i < 16; i += 5) {
            painter.drawLine(i, 1, i, 15);
            painter.drawLine(1, i, 15, i);
        }
        break;
    case Aid::Checker:
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                painter.fillRect(x * 4, y * 4, 4, 4,
                                 (x + y) % 2 ? QColor(153, 153, 153) : QColor(230, 230, 230));
        break;
    case Aid::Onion:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(120, 120, 200, 90));
        painter.drawEllipse(QRectF(1, 3, 9, 9));
        painter.setBrush(QColor(40, 40, 160));
        painter.drawEllipse(QRectF(6, 4, 9, 9));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

void TSTIMain::buildViewBar()
{
    TBView = makeTopBar("TBView");
    TBGrid =
        makeButton(TBView, "TBGrid",
                   tr("Raster zwischen den Bildpunkten zeigen (ab 4-facher Vergrößerung)"), true);
    TBChecker = makeButton(TBView, "TBChecker",
                           tr("Schachbrett hinter durchsichtigen Bildpunkten zeigen"), true);
    TBOnion = makeButton(TBView, "TBOnion",
                         tr("Zwiebelschale: das vorige Bild blass darunter zeigen "
                            "([2. Klick]: auch das nächste)"),
                         true);
    const std::pair<QToolButton *, Aid> icons[] = {
        {TBGrid, Aid::Grid}, {TBChecker, Aid::Checker}, {TBOnion, Aid::Onion}};
    for (const auto &[button, aid] : icons) {
        button->setIcon(aidIcon(aid));
        button->setText(QString());
    }

    // The strip can be closed; this brings it back.
    QAction *strip = DStrip->toggleViewAction();
    strip->setObjectName(QStringLiteral("AStrip"));
    strip->setToolTip(tr("Bildleiste zeigen oder verbergen"));
    TBView->addAction(strip);

    TBGrid->setChecked(m_ini->value(KeyGrid, false).toBool());
    TBChecker->setChecked(m_ini->value(KeyChecker, false).toBool());
    Edit.State.OnionMode = std::clamp(m_ini->value(KeyOnion, 0).toInt(), 0, 2);
    TBOnion->setChecked(Edit.State.OnionMode > 0);

    connect(TBGrid, &QToolButton::clicked, this, &TSTIMain::TBGridClick);
    connect(TBChecker, &QToolButton::clicked, this, &TSTIMain::TBCheckerClick);
    connect(TBOnion, &QToolButton::clicked, this, &TSTIMain::TBOnionClick);
    // A rebuilt view may show another picture or zoom: the layers follow.
    connect(&Edit, &Editor::viewReplaced, this, [this] { m_onionStale = true; });
}

void TSTIMain::TBGridClick()
{
    m_ini->setValue(KeyGrid, TBGrid->isChecked());
    RefreshOverlays();
}

void TSTIMain::TBCheckerClick()
{
    m_ini->setValue(KeyChecker, TBChecker->isChecked());
    // The checkerboard lies behind see-through pixels: asking for it asks
    // to see them.
    if (TBChecker->isChecked())
        Edit.State.ShowTransparency = true;
    RefreshMainWindow();
}

// Off -> previous picture -> previous and next -> off.
void TSTIMain::TBOnionClick()
{
    Edit.State.OnionMode = (Edit.State.OnionMode + 1) % 3;
    TBOnion->setChecked(Edit.State.OnionMode > 0);
    m_ini->setValue(KeyOnion, Edit.State.OnionMode);
    // The onion shows through see-through pixels, which the refresh switches.
    RefreshMainWindow();
}

bool TSTIMain::SeeThroughView() const
{
    return Edit.State.ShowTransparency || (Edit.State.OnionMode > 0 && !Edit.State.isSinglePage());
}

void TSTIMain::RefreshOverlays()
{
    ViewOverlays overlays;
    overlays.zoom = Edit.State.Zoom;
    overlays.grid = TBGrid->isChecked();
    overlays.checkerboard = TBChecker->isChecked() && Edit.State.ShowTransparency;
    overlays.selection = Edit.State.Selection.Rect;
    const int shown = Edit.State.ShownPicture;
    const int count = Edit.State.Document.count();
    if (Edit.State.documentOpen() && Edit.State.OnionMode > 0 && !Edit.State.isSinglePage() &&
        shown >= 0 && shown < count) {
        if (m_onionStale || m_onionPicture != shown || m_onionMode != Edit.State.OnionMode) {
            m_onion.clear();
            const StiPicture &current = Edit.State.Document.picture(shown);
            if (shown > 0)
                m_onion.append(MakeOnionLayer(Edit.State.Document.picture(shown - 1), current));
            if (Edit.State.OnionMode > 1 && shown + 1 < count)
                m_onion.append(MakeOnionLayer(Edit.State.Document.picture(shown + 1), current));
            m_onionPicture = shown;
            m_onionMode = Edit.State.OnionMode;
            m_onionStale = false;
        }
        overlays.onion = m_onion;
    } else {
        m_onion.clear();
        m_onionStale = true;
    }
    I1->setOverlays(overlays);
}
