// The status bar under the panel: the picture pixel under the mouse with its
// palette index and colour, the picture number, the zoom, the selection's
// place and size and a mark while the
// document has unsaved changes. Updated on every mouse move over the view, so
// it only reads one pixel and sets a few labels.

#include "app/picturestrip.h"
#include "app/statustexts.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/viewimage.h"

#include <QLabel>
#include <QStatusBar>

void TSTIMain::buildStatusBar()
{
    const auto makeField = [this](const char *name, const QString &widest) {
        auto *label = new QLabel(statusBar());
        label->setObjectName(QLatin1String(name));
        // A fixed width, so that changing texts never lay the bar out again.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 8);
        statusBar()->addWidget(label);
        return label;
    };
    LStatusPixel = makeField("LStatusPixel", QStringLiteral("x: 32767, y: 32767"));
    LStatusColour = makeField("LStatusColour", QStringLiteral("Index 255  #DDDDDD"));
    LStatusPicture = makeField("LStatusPicture", QStringLiteral("Bild 32767 / 32767"));
    LStatusZoom = makeField("LStatusZoom", QStringLiteral("Zoom 16:1"));
    LStatusSelection =
        makeField("LStatusSelection", QStringLiteral("Auswahl 32767, 32767: 32767 x 32767"));
    LStatusPictures = makeField("LStatusPictures", QStringLiteral("32767 Bilder gewählt"));
    LStatusModified = makeField("LStatusModified", QStringLiteral("geändert"));
    statusBar()->setSizeGripEnabled(true);

    // Moves arrive also without a pressed button.
    I1->setMouseTracking(true);
    connect(I1, &ViewImage::moved, this, [this](QPoint position) { ShowStatus(position); });
    connect(I1, &ViewImage::left, this, [this] { ShowStatus(std::nullopt); });
    connect(DStrip, &PictureStrip::selectionChanged, this, &TSTIMain::RefreshStatus);
}

void TSTIMain::ShowStatus(std::optional<QPoint> viewPosition)
{
    m_mouseOnView = viewPosition;
    StatusFacts facts;
    facts.documentOpen = Edit.State.documentOpen() && Edit.State.ShownPicture >= 0;
    if (facts.documentOpen && viewPosition)
        facts.pixel =
            ReadPixel(Edit.view(), Edit.State.Zoom, *viewPosition, Edit.State.Document.Header);
    facts.picture = Edit.State.CurrentPicture;
    facts.count = Edit.State.Document.count();
    facts.zoom = Edit.State.Zoom;
    facts.modified = Edit.State.Modified;
    facts.selection = Edit.State.Selection.Rect;
    facts.picturesSelected = facts.documentOpen ? int(DStrip->selectedPictures().size()) : 0;
    const StatusTexts texts = StatusBarTexts(facts);
    LStatusPixel->setText(texts.position);
    LStatusColour->setText(texts.colour);
    LStatusPicture->setText(texts.picture);
    LStatusZoom->setText(texts.zoom);
    LStatusSelection->setText(texts.selection);
    LStatusPictures->setText(texts.pictures);
    LStatusModified->setText(texts.modified);
}

void TSTIMain::RefreshStatus()
{
    ShowStatus(m_mouseOnView);
}
