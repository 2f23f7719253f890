// The selection in the window: its keys, the region commands of TBRegion's
// menu (mirror, turn, crop, trim, canvas size) and the region clipboard.
// The work is the editor's; these handlers wire keys and menu entries to it
// and say in the status bar why a command did nothing.

#include "app/canvassize.h"
#include "app/regionclipboard.h"
#include "app/tstimain.h"
#include "app/windowshortcut.h"
#include "canvas/canvasview.h"
#include "canvas/viewimage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// How long a note stays in the status bar before it clears itself.
constexpr int NoteMilliseconds = 5000;
// Shift with an arrow moves the selection this far.
constexpr int LongStep = 8;

// The images of the selection tool (a dashed frame) and of the region menu
// (a shape and its mirror image), drawn here: the set of icons has none.
QIcon selectIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(20, 20, 20), 1, Qt::DashLine));
    painter.drawRect(1, 2, 13, 11);
    return QIcon(pixmap);
}

QIcon regionIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 160));
    painter.drawPolygon(QPolygon({QPoint(7, 2), QPoint(7, 14), QPoint(1, 14)}));
    painter.setBrush(QColor(140, 140, 210));
    painter.drawPolygon(QPolygon({QPoint(9, 2), QPoint(9, 14), QPoint(15, 14)}));
    return QIcon(pixmap);
}

} // namespace

void TSTIMain::buildRegionCommands()
{
    // An icon already set on TBSelect is kept. Only a button without one gets the drawn frame, and
    // its text is cleared so the button shows the image alone.
    if (TBSelect->icon().isNull()) {
        TBSelect->setIcon(selectIcon());
        TBSelect->setText(QString());
    }
    // In the picture bar, whose row has room to spare; the tool bar's column
    // has none at the window's first size.
    TBRegion = makeButton(TB4, "TBRegion", tr("Auswahl und Bild spiegeln, drehen, zuschneiden"));
    TBRegion->setFixedSize(30, 22); // room for the drop-down arrow
    TBRegion->setIcon(regionIcon());
    TBRegion->setText(QString());
    PMRegion = new QMenu(TBRegion);
    PMRegion->setObjectName(QStringLiteral("PMRegion"));
    TBRegion->setMenu(PMRegion);
    // With InstantPopup, a click anywhere on the button opens the menu; the button has no action
    // of its own.
    TBRegion->setPopupMode(QToolButton::InstantPopup);

    // Each entry gets its action from addWindowShortcut with its keys, is listed in the region
    // menu and calls handler when triggered.
    const auto entry = [this](const char *name, const QString &text,
                              const QList<QKeySequence> &keys, auto &&handler) {
        QAction *action = addWindowShortcut(this, name, keys);
        action->setText(text);
        PMRegion->addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // A command that changes nothing returns no changes, and the note tells the user why.
    // RefreshFor does nothing for empty changes, so only the note shows.
    const auto apply = [this](EditorChanges changes, const QString &note) {
        if (!changes)
            ShowNote(note);
        RefreshFor(changes);
        // A picture shown at its offsets moves with them.
        if (changes & EditorChange::Offset)
            P1Resize();
    };
    const QString nothingOpen = tr("Kein Bild geöffnet.");
    ASelectAll = entry("ASelectAll", tr("Alles auswählen"), {QKeySequence(Qt::CTRL | Qt::Key_A)},
                       [this] { RefreshFor(Edit.selectAll()); });
    ADeselect = entry("ADeselect", tr("Auswahl aufheben"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                      [this] { RefreshFor(Edit.deselect()); });
    PMRegion->addSeparator();
    ACut = entry("ACut", tr("Ausschneiden"), {QKeySequence(Qt::CTRL | Qt::Key_X)},
                 &TSTIMain::CutClick);
    PMRegion->addSeparator();
    AFlipH = entry("AFlipH", tr("Horizontal spiegeln"), {QKeySequence(Qt::SHIFT | Qt::Key_H)},
                   [this, apply, nothingOpen] { apply(Edit.flip(Qt::Horizontal), nothingOpen); });
    AFlipV = entry("AFlipV", tr("Vertikal spiegeln"), {QKeySequence(Qt::SHIFT | Qt::Key_V)},
                   [this, apply, nothingOpen] { apply(Edit.flip(Qt::Vertical), nothingOpen); });
    // Both quarter turns show this note when they change nothing; the half turn uses the note for
    // no open document.
    const QString noQuarterTurn =
        tr("Eine Einzelseite behält ihre Größe: ohne Auswahl dreht sie sich nur um 180°.");
    ARotate90 = entry("ARotate90", tr("Um 90° im Uhrzeigersinn drehen"),
                      {QKeySequence(Qt::CTRL | Qt::Key_R)},
                      [this, apply, noQuarterTurn] { apply(Edit.rotate(1), noQuarterTurn); });
    ARotate180 = entry("ARotate180", tr("Um 180° drehen"), {},
                       [this, apply, nothingOpen] { apply(Edit.rotate(2), nothingOpen); });
    ARotate270 = entry("ARotate270", tr("Um 90° gegen den Uhrzeigersinn drehen"), {},
                       [this, apply, noQuarterTurn] { apply(Edit.rotate(3), noQuarterTurn); });
    PMRegion->addSeparator();
    ACrop = entry("ACrop", tr("Auf die Auswahl zuschneiden"), {},
                  [this, apply] { apply(Edit.cropToSelection(), tr("Nichts ausgewählt.")); });
    ATrim = entry("ATrim", tr("Durchsichtige Ränder abschneiden"), {}, [this, apply] {
        apply(Edit.trim(), tr("Das Bild hat keine durchsichtigen Ränder."));
    });
    ACanvasSize =
        entry("ACanvasSize", tr("Bildfläche ändern..."), {}, [this] { CanvasSizeClick(); });
    // Entries with keys show their text as tool tip. RefreshRegionCommands sets the tool tips of
    // crop, trim and canvas size, which have no keys.
    for (QAction *action : PMRegion->actions())
        if (!action->isSeparator() && !action->shortcuts().isEmpty())
            action->setToolTip(action->text());
}

void TSTIMain::buildSelectionKeys()
{
    // Keys of the picture alone: with the keyboard in a number field they
    // stay the field's (its arrows step the number, Escape and Enter leave it).
    struct Key
    {
        const char *name;
        QKeySequence keys;
        QPoint step;
    };
    // Each entry gives the step passed to MoveSelectionKey; the Shift variants move LongStep (8)
    // pixels at a time.
    const Key moves[] = {
        {"AKeySelectionUp", QKeySequence(Qt::Key_Up), QPoint(0, -1)},
        {"AKeySelectionDown", QKeySequence(Qt::Key_Down), QPoint(0, 1)},
        {"AKeySelectionLeftFar", QKeySequence(Qt::SHIFT | Qt::Key_Left), QPoint(-LongStep, 0)},
        {"AKeySelectionRightFar", QKeySequence(Qt::SHIFT | Qt::Key_Right), QPoint(LongStep, 0)},
        {"AKeySelectionUpFar", QKeySequence(Qt::SHIFT | Qt::Key_Up), QPoint(0, -LongStep)},
        {"AKeySelectionDownFar", QKeySequence(Qt::SHIFT | Qt::Key_Down), QPoint(0, LongStep)},
    };
    const auto pictureKey = [this](const char *name, const QList<QKeySequence> &keys) {
        // The actions belong to P1 and use WidgetWithChildrenShortcut, so they fire only while the
        // focus is inside P1.
        auto *action = new QAction(P1);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        P1->addAction(action);
        return action;
    };
    for (const Key &k : moves) {
        // The step is copied out of the array because moves lives only while this function runs,
        // and the lambda outlives it.
        const QPoint step = k.step;
        connect(pictureKey(k.name, {k.keys}), &QAction::triggered, this,
                [this, step] { MoveSelectionKey(step); });
    }
    connect(pictureKey("AKeyDeselect", {QKeySequence(Qt::Key_Escape)}), &QAction::triggered, this,
            [this] { RefreshFor(Edit.deselect()); });
    connect(pictureKey("AKeyPutDown", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}),
            &QAction::triggered, this, [this] { RefreshFor(Edit.putDown()); });
    connect(pictureKey("AKeyClearSelection", {QKeySequence(Qt::Key_Delete)}), &QAction::triggered,
            this, [this] { RefreshFor(Edit.clearSelection()); });
}

// Returns false without a refresh when no document is open or no selection is active. Otherwise it
// moves the selection by step and refreshes with the editor's changes.
bool TSTIMain::MoveSelectionKey(QPoint step)
{
    if (!Edit.State.documentOpen() || !Edit.State.Selection.active())
        return false;
    RefreshFor(Edit.moveSelection(step));
    return true;
}

// Any open document enables the menu, select all, the flips and the turns. Deselect and cut need
// an active selection. Crop needs both a resizable picture and a selection, and trim and canvas
// size need only a resizable picture.
void TSTIMain::RefreshRegionCommands()
{
    const bool open = Edit.State.documentOpen();
    const bool selected = open && Edit.State.Selection.active();
    const bool resizable = Edit.canResizePicture();
    TBRegion->setEnabled(open);
    for (QAction *action : {ASelectAll, AFlipH, AFlipV, ARotate90, ARotate180, ARotate270})
        action->setEnabled(open);
    ADeselect->setEnabled(selected);
    ACut->setEnabled(selected);
    ACrop->setEnabled(resizable && selected);
    ATrim->setEnabled(resizable);
    ACanvasSize->setEnabled(resizable);
    // A disabled entry says why.
    const QString singlePage = tr("Eine Einzelseite behält ihre Größe.");
    // An open document whose picture cannot be resized gets the single-page reason as status and
    // tool tip. In every other case the tool tip falls back to the entry's text.
    for (QAction *action : {ACrop, ATrim, ACanvasSize}) {
        const bool onSinglePage = open && !resizable;
        action->setStatusTip(onSinglePage ? singlePage : QString());
        action->setToolTip(onSinglePage ? singlePage : action->text());
    }
    // QMenu hides the tool tips of its actions unless this is set.
    PMRegion->setToolTipsVisible(true);
}

void TSTIMain::ShowNote(const QString &text)
{
    statusBar()->showMessage(text, NoteMilliseconds);
}

// Maps the viewport's corner into I1, clips the viewport to I1 and divides by the zoom to get
// picture pixels. At least 1 is used as the zoom, so it never divides by zero. For example, at
// zoom 4 the view pixels (40,8) to (439,207) give picture pixels (10,2) to (109,51). The result is
// empty when no part of the picture is in sight.
QRect TSTIMain::VisiblePictureArea() const
{
    const int zoom = std::max(1, Edit.State.Zoom);
    const QRect shown(I1->mapFrom(SB1->viewport(), QPoint(0, 0)), SB1->viewport()->size());
    const QRect view = shown & I1->rect();
    if (view.isEmpty())
        return QRect();
    return QRect(QPoint(view.left() / zoom, view.top() / zoom),
                 QPoint(view.right() / zoom, view.bottom() / zoom));
}

void TSTIMain::CopyClick()
{
    if (!Edit.State.documentOpen())
        return;
    // Without a selection, Copy falls back to TBBmToClipClick.
    if (!Edit.State.Selection.active()) {
        TBBmToClipClick();
        return;
    }
    // The origin is the selection's top left in picture pixels, so pasting puts the region back in
    // place when that spot is in sight.
    QGuiApplication::clipboard()->setMimeData(
        regionMimeData(Edit.selectionPixels(), Edit.State.Selection.Rect.topLeft()));
}

void TSTIMain::CutClick()
{
    if (!Edit.State.documentOpen() || !Edit.State.Selection.active())
        return;
    // Copy runs before clearSelection, so the clipboard gets the pixels as they were selected.
    CopyClick();
    RefreshFor(Edit.clearSelection());
}

void TSTIMain::PasteClick()
{
    if (!Edit.State.documentOpen())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // A region of this program, or any clipboard content while a selection is active, goes through
    // PasteRegion; anything else goes to TBBmFromClipClick.
    const bool region = data && data->hasFormat(QLatin1String(RegionMimeType));
    if (Edit.State.Selection.active() || region)
        PasteRegion();
    else
        TBBmFromClipClick();
}

void TSTIMain::PasteRegion()
{
    const ClipboardRegion region = regionFromMimeData(QGuiApplication::clipboard()->mimeData());
    if (region.pixels.isNull()) {
        ShowNote(tr("Die Zwischenablage enthält kein Bild."));
        return;
    }
    // Where it was copied from when that place is in sight, otherwise the
    // top left of what is in sight.
    const QRect visible = VisiblePictureArea();
    // Copied at (5,5) with (10,2)-(109,51) in sight, (5,5) lies outside, so the region is pasted
    // at (10,2).
    const QPoint place =
        region.origin && visible.contains(*region.origin) ? *region.origin : visible.topLeft();
    // The pasted pixels are moved with the selection tool.
    TBSelect->setChecked(true);
    // The button and the active tool are both switched, so the view and the tool bar agree.
    chooseTool(ToolKind::Select);
    RefreshFor(Edit.paste(region.pixels, place));
}

void TSTIMain::CanvasSizeClick()
{
    if (!Edit.canResizePicture())
        return;
    // The dialog starts from the current picture size. Null borders mean the user asked for no
    // change.
    FCanvasSize->start(Edit.pictureSize());
    if (Modal().exec(*FCanvasSize) != QDialog::Accepted)
        return;
    const EditorChanges changes = Edit.resizeCanvas(FCanvasSize->borders());
    // When the borders are not null yet resizeCanvas returns no changes, the note gives the
    // allowed size range.
    if (!changes && !FCanvasSize->borders().isNull())
        ShowNote(tr("Die Bildfläche muss zwischen 1 und 4096 Bildpunkte breit und hoch sein."));
    RefreshFor(changes);
}
