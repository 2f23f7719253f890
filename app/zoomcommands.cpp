// Zoom by wheel and keys: Ctrl+wheel, Ctrl+plus and Ctrl+minus step through
// the levels the picture may use, keeping the picture pixel under the mouse
// (or the centre) in place; Ctrl+0 chooses the largest level that fits the
// panel. TBMag keeps its own cycle (viewcommands.cpp).

#include "app/tstimain.h"
#include "app/windowshortcut.h"
#include "canvas/canvasview.h"
#include "canvas/scrollboxlayout.h"
#include "canvas/viewimage.h"
#include "canvas/zoomlevels.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

QPoint scrollOf(const QScrollArea &box)
{
    return QPoint(box.horizontalScrollBar()->value(), box.verticalScrollBar()->value());
}

} // namespace

void TSTIMain::buildZoomKeys()
{
    const auto makeAction = [this](const char *name, const QList<QKeySequence> &keys) {
        return addWindowShortcut(this, name, keys);
    };
    // Ctrl+= as well: on many keyboards plus needs Shift.
    AZoomIn = makeAction(
        "AZoomIn", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    AZoomOut = makeAction("AZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    AZoomFit = makeAction("AZoomFit", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    connect(AZoomIn, &QAction::triggered, this, [this] { ZoomStep(1); });
    connect(AZoomOut, &QAction::triggered, this, [this] { ZoomStep(-1); });
    connect(AZoomFit, &QAction::triggered, this, &TSTIMain::ZoomToFit);
}

void TSTIMain::ZoomStep(int direction, std::optional<QPoint> anchor)
{
    if (!Edit.State.documentOpen() || Edit.State.Zoom < 1)
        return;
    const int level = SteppedZoom(Edit.State.Zoom, direction, Edit.pictureSize());
    if (level == Edit.State.Zoom)
        return;
    // The box may move and change its size with the view, so the anchor is
    // carried over in panel coordinates.
    const QPoint at = anchor.value_or(SB1->viewport()->rect().center());
    const QPoint atInPanel = SB1->viewport()->mapTo(P1, at);
    const QPointF point = PicturePointAt(at, scrollOf(*SB1), Edit.State.Zoom);
    Edit.zoomTo(level);
    RefreshMainWindow();
    // Where the view is larger than the panel, it scrolls under the anchor;
    // where it fits, the box moves (as far as the panel has room).
    const QPoint target = ScrollKeeping(point, SB1->viewport()->mapFrom(P1, atInPanel), level);
    SB1->horizontalScrollBar()->setValue(target.x());
    SB1->verticalScrollBar()->setValue(target.y());
    const QPoint anchorInView(int(std::lround(point.x() * level)),
                              int(std::lround(point.y() * level)));
    P1->moveBox(atInPanel - I1->mapTo(P1, anchorInView));
}

void TSTIMain::ZoomToFit()
{
    if (!Edit.State.documentOpen() || Edit.State.Zoom < 1)
        return;
    const int level = FittingZoom(Edit.pictureSize(), P1->contentsRect().size(), ScrollBoxBorder);
    RefreshFor(Edit.zoomTo(level));
    P1->centreBox();
}
