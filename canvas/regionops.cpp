/*
 * Helpers for the editor's whole-picture and region changes. They turn, mirror, crop and border
 * images and move a picture's offset so its pixels keep their place relative to the ground point.
 * The places of opaque index 0 are mapped the same way, so they stay under their pixels. Colour
 * replacement works row by row and reports the area it changed.
 */
#include "canvas/regionops.h"

#include <QTransform>

#include <algorithm>
#include <climits>
#include <optional>

namespace regionops {

QImage rotated(const QImage &image, int quarterTurns)
{
    // A half turn is both mirrorings and needs no transform.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0)
        return image.copy();
    if (turns == 2)
        return image.mirrored(true, true);
    // Quarter turns keep every pixel whole: Qt rotates them by moving bytes.
    return image.transformed(QTransform().rotate(turns * 90.0));
}

QPoint flippedOffset(QPoint offset, QSize size, Qt::Orientation axis)
{
    if (axis == Qt::Horizontal)
        return QPoint(-(offset.x() + size.width()), offset.y());
    return QPoint(offset.x(), -(offset.y() + size.height()));
}

QPoint rotatedOffset(QPoint offset, QSize size, int quarterTurns)
{
    // A point (x, y) turned clockwise about the ground point goes to
    // (-y, x); the picture's new top-left corner is the image of its old
    // bottom-left one.
    QPoint result = offset;
    QSize extent = size;
    // Each turn uses the extent from before it and then swaps it: one turn of offset (-10, -20) on
    // 32 by 40 gives (-20, -10).
    for (int i = 0; i < ((quarterTurns % 4) + 4) % 4; ++i) {
        result = QPoint(-(result.y() + extent.height()), result.x());
        extent.transpose();
    }
    return result;
}

QPoint croppedOffset(QPoint offset, const QRect &area)
{
    // Adding the area's top-left keeps the remaining pixels where they were relative to the ground
    // point.
    return offset + area.topLeft();
}

QPoint borderedOffset(QPoint offset, const QMargins &borders)
{
    // Growing left and top moves the offset back by that much; negative margins move it forward.
    return offset - QPoint(borders.left(), borders.top());
}

QRect usedArea(const QImage &indexed, const StiCodec::LiteralZeros &places)
{
    // Opaque index-0 places count as used although their index is 0; places past the image are
    // skipped.
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    for (const std::uint32_t place : places) {
        const int x = StiCodec::placeColumn(place);
        const int y = StiCodec::placeRow(place);
        if (x >= indexed.width() || y >= indexed.height())
            continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *line = indexed.constScanLine(y);
        const uchar *end = line + indexed.width();
        const uchar *first = std::find_if(line, end, [](uchar p) { return p != 0; });
        if (first == end)
            continue;
        const auto last =
            std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(line),
                         [](uchar p) { return p != 0; });
        left = std::min(left, int(first - line));
        // last.base() points one past the last non-zero pixel, hence the minus 1.
        right = std::max(right, int(last.base() - line) - 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // bottom stays -1 only when neither a place nor a non-zero pixel was found; the corners are
    // inclusive.
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage bordered(const QImage &image, const QMargins &borders, QRgb fill)
{
    const QSize size = image.size().grownBy(borders);
    if (size.isEmpty())
        return QImage();
    QImage result(size, QImage::Format_RGB32);
    result.fill(fill);
    // The old picture's pixels keep their places relative to the ground point.
    const QRect from = QRect(QPoint(-borders.left(), -borders.top()), size) & image.rect();
    for (int y = from.top(); y <= from.bottom(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y)) + from.left();
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y + borders.top())) + from.left() +
                    borders.left();
        std::copy(in, in + from.width(), out);
    }
    return result;
}

namespace {

template <typename Matches>
QRect replaceWhere(QImage &image, const QRect &area, QRgb colour, Matches matches)
{
    // changed is the union of each row's first-to-last span, a bounding rectangle that may include
    // unchanged pixels; empty when nothing matched.
    QRect changed;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        int first = -1, last = -1;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!matches(x, y, line[x]))
                continue;
            line[x] = colour;
            if (first < 0)
                first = x;
            last = x;
        }
        if (first >= 0)
            changed |= QRect(first, y, last - first + 1, 1);
    }
    return changed;
}

} // namespace

QRect replaceIndex(QImage &image, const QImage &indices, const QRect &area, int from, QRgb colour)
{
    // Indices of another size or format change nothing and report an empty area.
    if (indices.size() != image.size() || indices.format() != QImage::Format_Indexed8)
        return QRect();
    return replaceWhere(image, area, colour,
                        [&](int x, int y, QRgb) { return indices.constScanLine(y)[x] == from; });
}

QRect replaceColour(QImage &image, const QRect &area, QRgb from, QRgb colour)
{
    return replaceWhere(image, area, colour, [from](int, int, QRgb pixel) {
        // Only the RGB bits are compared, so the alpha byte never stops a match.
        return (pixel & 0xFFFFFFu) == (from & 0xFFFFFFu);
    });
}

namespace {

// Each place mapped by to (an empty optional drops it), sorted again.
template <typename Map>
StiCodec::LiteralZeros mappedPlaces(const StiCodec::LiteralZeros &places, Map to)
{
    StiCodec::LiteralZeros result;
    result.reserve(places.size());
    for (const std::uint32_t place : places)
        if (const std::optional<QPoint> at =
                to(QPoint(StiCodec::placeColumn(place), StiCodec::placeRow(place))))
            result.push_back(StiCodec::packPlace(at->x(), at->y()));
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

StiCodec::LiteralZeros mirroredPlaces(const StiCodec::LiteralZeros &places, const QRect &area,
                                      Qt::Orientation axis)
{
    return mappedPlaces(places, [&](QPoint at) -> std::optional<QPoint> {
        // Places outside the area stay; inside, x maps to left + right - x, so in columns 2 to 5
        // column 2 goes to 5.
        if (!area.contains(at))
            return at;
        if (axis == Qt::Horizontal)
            return QPoint(area.left() + area.right() - at.x(), at.y());
        return QPoint(at.x(), area.top() + area.bottom() - at.y());
    });
}

StiCodec::LiteralZeros rotatedPlaces(const StiCodec::LiteralZeros &places, QSize size,
                                     int quarterTurns)
{
    const int turns = ((quarterTurns % 4) + 4) % 4;
    return mappedPlaces(places, [&](QPoint at) -> std::optional<QPoint> {
        // Clockwise a quarter at a time, as rotated() turns the pixels.
        QSize extent = size;
        for (int i = 0; i < turns; ++i) {
            // On a picture 4 wide and 3 high, place (0, 0) goes to (2, 0), the top-right of the
            // turned picture 3 wide.
            at = QPoint(extent.height() - 1 - at.y(), at.x());
            extent.transpose();
        }
        return at;
    });
}

StiCodec::LiteralZeros croppedPlaces(const StiCodec::LiteralZeros &places, const QRect &area)
{
    return mappedPlaces(places, [&](QPoint at) -> std::optional<QPoint> {
        // Places outside the area are dropped; the rest move into the area's coordinates.
        if (!area.contains(at))
            return std::nullopt;
        return at - area.topLeft();
    });
}

StiCodec::LiteralZeros placesOutside(const StiCodec::LiteralZeros &places, const QRect &area)
{
    return mappedPlaces(places, [&](QPoint at) -> std::optional<QPoint> {
        if (area.contains(at))
            return std::nullopt;
        return at;
    });
}

StiCodec::LiteralZeros borderedPlaces(const StiCodec::LiteralZeros &places, QSize size,
                                      const QMargins &borders)
{
    // The new canvas in old coordinates: with a left margin of 2 it starts at x = -2, so place x 0
    // moves to 2; places a shrinking canvas cuts off are dropped.
    return croppedPlaces(places,
                         QRect(QPoint(-borders.left(), -borders.top()), size.grownBy(borders)));
}

} // namespace regionops
