#pragma once
// Aids drawn with the view but never into it: a pixel grid over the cells,
// the outline of the selection, a checkerboard behind see-through pixels and faint neighbouring
// pictures under the current one (onion skin). They never touch the view bitmap, so the document,
// the undo history and exports stay as they are.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

class QPainter;
class StiPicture;

// The grid appears from this zoom on; below it the lines would hide the picture.
constexpr int GridMinimumZoom = 4;

struct OnionLayer
{
    // The picture at its own size, see-through where it has palette entry 0.
    QImage picture;
    // Its display position relative to the current picture, in picture pixels.
    QPoint offset;
};

struct ViewOverlays
{
    int zoom = 1;
    bool grid = false;
    bool checkerboard = false;
    QList<OnionLayer> onion;
    // The selection, in picture pixels; empty: none.
    QRect selection;

    // Same settings and the very same layer images.
    bool operator==(const ViewOverlays &other) const;
};

// What lies under the view's see-through pixels within area (view pixels):
// the checkerboard, when asked for, and the onion layers, faint.
void PaintUnderlay(QPainter &painter, const QRect &area, const ViewOverlays &overlays);

// Thin lines between the cells of a view at zoom, within area; nothing below
// GridMinimumZoom.
void PaintGrid(QPainter &painter, const QRect &area, int zoom);

// The outline of selection (picture pixels) at zoom along the edge of its
// outer cells, in black and white dashes that show on any colour.
void PaintSelection(QPainter &painter, const QRect &selection, int zoom);
// The view pixels that the outline of selection covers.
QRect SelectionOutlineArea(const QRect &selection, int zoom);

// The onion layer that shows other under current. A null picture when other
// has no pixels.
OnionLayer MakeOnionLayer(const StiPicture &other, const StiPicture &current);
