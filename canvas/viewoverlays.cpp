/*
 * Paints the aids around the view. A cached checker brush and faint onion layers go under
 * see-through pixels; grid lines and a selection outline go on top. ViewImage calls PaintUnderlay
 * before the bitmap and PaintGrid and PaintSelection after it, with areas in view pixels.
 * Selections and layer offsets are in picture pixels and are multiplied by zoom.
 * ViewOverlays::operator== lets the widget skip repaints when nothing has changed.
 */
#include "viewoverlays.h"

#include "sti/stipicture.h"

#include <QPainter>
#include <QPixmap>
#include <QVarLengthArray>

namespace {

constexpr int CheckerSquare = 8;
constexpr qreal OnionOpacity = 0.35;

const QBrush &checkerBrush()
{
    // The tile is built once, on first use, and then shared. It is a 16 by 16 tile with two dark 8
    // by 8 squares on opposite corners, repeated into the checkerboard.
    static const QBrush brush = [] {
        QPixmap tile(2 * CheckerSquare, 2 * CheckerSquare);
        tile.fill(QColor(204, 204, 204));
        QPainter painter(&tile);
        const QColor dark(153, 153, 153);
        painter.fillRect(0, 0, CheckerSquare, CheckerSquare, dark);
        painter.fillRect(CheckerSquare, CheckerSquare, CheckerSquare, CheckerSquare, dark);
        return QBrush(tile);
    }();
    return brush;
}

} // namespace

bool ViewOverlays::operator==(const ViewOverlays &other) const
{
    if (zoom != other.zoom || grid != other.grid || checkerboard != other.checkerboard ||
        selection != other.selection || onion.size() != other.onion.size())
        return false;
    for (qsizetype i = 0; i < onion.size(); ++i)
        if (onion[i].offset != other.onion[i].offset ||
            onion[i].picture.cacheKey() != other.onion[i].picture.cacheKey())
            return false;
    return true;
}

void PaintUnderlay(QPainter &painter, const QRect &area, const ViewOverlays &overlays)
{
    if (overlays.checkerboard)
        painter.fillRect(area, checkerBrush());
    if (overlays.onion.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area);
    // Every layer is drawn at the same faint opacity.
    painter.setOpacity(OnionOpacity);
    // Whole cells, never blended: the layers are enlarged like the view.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int zoom = overlays.zoom;
    for (const OnionLayer &layer : overlays.onion) {
        if (layer.picture.isNull())
            continue;
        // For example, at zoom 4 a 10 by 6 layer at offset (2, -1) covers view pixels from (8,
        // -4), 40 by 24 in size.
        const QRect place(layer.offset * zoom, layer.picture.size() * zoom);
        const QRect shown = place & area;
        if (shown.isEmpty())
            continue;
        // Only the cells in sight, so that a small repaint stays small.
        const QRect cells(
            QPoint((shown.left() - place.left()) / zoom, (shown.top() - place.top()) / zoom),
            QPoint((shown.right() - place.left()) / zoom, (shown.bottom() - place.top()) / zoom));
        // shown lies inside place, so the divisions round down to whole cells. With place left 8
        // and shown left 13 at zoom 4, cell 1 is drawn from view x 12 and the clip cuts off the
        // part outside area.
        painter.drawImage(QRect(place.topLeft() + cells.topLeft() * zoom, cells.size() * zoom),
                          layer.picture, cells);
    }
    painter.restore();
}

void PaintGrid(QPainter &painter, const QRect &area, int zoom)
{
    if (zoom < GridMinimumZoom || area.isEmpty())
        return;
    QVarLengthArray<QLine, 256> lines;
    // (left + zoom - 1) / zoom * zoom rounds up to the first cell edge at or after area.left();
    // for example, left 13 at zoom 4 gives 16.
    for (int x = (area.left() + zoom - 1) / zoom * zoom; x <= area.right(); x += zoom)
        lines.append(QLine(x, area.top(), x, area.bottom()));
    for (int y = (area.top() + zoom - 1) / zoom * zoom; y <= area.bottom(); y += zoom)
        lines.append(QLine(area.left(), y, area.right(), y));
    painter.save();
    // A width of 0 makes a cosmetic one-pixel pen; the colour is a translucent grey.
    painter.setPen(QPen(QColor(96, 96, 96, 120), 0));
    painter.drawLines(lines.constData(), int(lines.size()));
    painter.restore();
}

QRect SelectionOutlineArea(const QRect &selection, int zoom)
{
    if (selection.isEmpty())
        return QRect();
    return QRect(selection.topLeft() * zoom, selection.size() * zoom);
}

void PaintSelection(QPainter &painter, const QRect &selection, int zoom)
{
    const QRect area = SelectionOutlineArea(selection, zoom);
    if (area.isEmpty())
        return;
    // A one-pixel pen draws a rectangle one pixel wider and higher.
    const QRect edge = area.adjusted(0, 0, -1, -1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(edge);
    // White dashes over the solid black line leave black in the gaps, so the outline shows on
    // light and dark pixels alike.
    QPen dashes(Qt::white, 0, Qt::CustomDashLine);
    dashes.setDashPattern({4.0, 4.0});
    painter.setPen(dashes);
    painter.drawRect(edge);
    painter.restore();
}

OnionLayer MakeOnionLayer(const StiPicture &other, const StiPicture &current)
{
    OnionLayer layer;
    // The offset is the difference of the two pictures' offsets, so neighbours line up as they are
    // displayed.
    layer.offset = QPoint(other.OffsetX - current.OffsetX, other.OffsetY - current.OffsetY);
    QImage pixels = other.PeekBitmap();
    if (pixels.isNull())
        return layer;
    if (pixels.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = pixels.colorTable();
        // Index 0 becomes fully transparent before the conversion; bitmaps that are not indexed
        // are converted as they are, with no see-through colour.
        if (!table.isEmpty())
            table[0] = 0; // see-through
        pixels.setColorTable(table);
    }
    layer.picture = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return layer;
}
