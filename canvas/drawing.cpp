/*
 * Raster primitives for 32-bit QImages. Each public function first checks usable(), wraps the
 * image in a Raster for row access, turns ColourValue into QRgb with toQRgb, and writes pixels
 * through plot() or span(), which clip to the image. Wide lines become capsules, and ellipses
 * become row spans; both are built per row as intervals and filled with span(). The stretches pass
 * through stretchAny, which brings the source into a format stretchImpl can read, and stretchImpl
 * samples columns and rows through nearestSample.
 */
#include "canvas/drawing.h"

#include "canvas/nearestsample.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace drawing {

namespace {

// Masks off the top byte so colour comparisons ignore alpha; 0xFF112233 and 0x00112233 both become
// 0x112233.
constexpr QRgb RgbMask = 0x00FFFFFF;

bool usable(const QImage &image)
{
    // Raster reads every pixel as one QRgb, so any other depth would be misread; such images are
    // skipped.
    return !image.isNull() && image.depth() == 32;
}

// Row access to a 32-bit image; detaches once, then works on raw rows.
class Raster
{
public:
    // The Raster holds a raw pointer into the image, so it must not outlive the image or be used
    // after the image is reallocated.
    explicit Raster(QImage &image)
        : m_bits(reinterpret_cast<QRgb *>(image.bits())),
          m_stride(image.bytesPerLine() / qsizetype(sizeof(QRgb))), m_width(image.width()),
          m_height(image.height())
    {
    }

    // The stride comes from bytesPerLine, so each row starts at the image's real row start.
    QRgb *row(int y) const { return m_bits + y * m_stride; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Pixels x0..x1 of row y, clipped.
    void span(int y, int x0, int x1, QRgb colour) const
    {
        // x1 is inclusive; rows outside the image and columns past either edge are dropped here,
        // so callers may pass unclipped spans.
        if (y < 0 || y >= m_height)
            return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, m_width - 1);
        if (x0 > x1)
            return;
        std::fill(row(y) + x0, row(y) + x1 + 1, colour);
    }

    void plot(int x, int y, QRgb colour) const
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            row(y)[x] = colour;
    }

private:
    QRgb *m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

// Bresenham from a towards b; b itself is not plotted.
void thinLine(const Raster &r, QPoint a, QPoint b, QRgb colour)
{
    // The loop runs max(dx, dy) times and plots before it steps, so b is never reached; a == b
    // draws nothing. For a=(0,0), b=(3,1) it plots (0,0), (1,0) and (2,1).
    const int dx = std::abs(b.x() - a.x());
    const int dy = std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    const int steps = std::max(dx, dy);
    int x = a.x();
    int y = a.y();
    int err = dx - dy;
    for (int i = 0; i < steps; ++i) {
        r.plot(x, y, colour);
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

// Every pixel whose centre lies closer than radius to the segment a-b. Pixel
// centres sit on the integer coordinates here.
void capsule(const Raster &r, double ax, double ay, double bx, double by, double radius,
             QRgb colour)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double dx = bx - ax;
    const double dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    // Only rows the capsule can touch are visited, clipped to the image; columns are clipped later
    // by span.
    const int y0 = std::max(0, int(std::floor(std::min(ay, by) - radius)));
    const int y1 = std::min(r.height() - 1, int(std::ceil(std::max(ay, by) + radius)));
    for (int y = y0; y <= y1; ++y) {
        double lo = inf;
        double hi = -inf;
        // The round ends.
        for (const auto &[cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            // Each end disc's half-width on this row is sqrt(r² − t²); when h2 ≤ 0 the row misses
            // the disc, and a tangent row counts as outside.
            const double t = y - cy;
            const double h2 = radius * radius - t * t;
            if (h2 > 0) {
                const double hw = std::sqrt(h2);
                lo = std::min(lo, cx - hw);
                hi = std::max(hi, cx + hw);
            }
        }
        // The band along the segment: close enough to its line and with the
        // foot of the perpendicular between a and b.
        if (len2 > 0) {
            const double ry = y - ay;
            double slo = -inf;
            double shi = inf;
            if (dy != 0) {
                // c0 is where the segment's line crosses this row. A perpendicular distance below
                // radius means a horizontal distance below radius·len/|dy| from c0.
                const double c0 = ax + ry * dx / dy;
                const double w = radius * len / std::abs(dy);
                slo = c0 - w;
                shi = c0 + w;
            } else if (std::abs(ry) >= radius) {
                slo = inf;
            }
            if (dx != 0) {
                // The foot of the perpendicular lies between a and b when (x−ax)·dx + ry·dy is in
                // [0, len2]. Solved for x, that gives e0 and e1, which are swapped when dx < 0.
                double e0 = ax - ry * dy / dx;
                double e1 = ax + (len2 - ry * dy) / dx;
                if (e0 > e1)
                    std::swap(e0, e1);
                slo = std::max(slo, e0);
                shi = std::min(shi, e1);
            } else {
                // For a vertical segment the projection depends only on the row, so rows beyond
                // the ends get no band; the end discs cover them.
                const double t = ry * dy;
                if (t < 0 || t > len2)
                    slo = inf;
            }
            // A capsule is convex, so the discs' and the band's pieces of one row form one
            // interval, and min/max merge them.
            if (slo < shi) {
                lo = std::min(lo, slo);
                hi = std::max(hi, shi);
            }
        }
        // lo and hi are exclusive bounds, and floor+1 / ceil−1 keep only the integers strictly
        // between them: lo=1.5, hi=4.0 gives pixels 2..3.
        if (lo < hi)
            r.span(y, int(std::floor(lo)) + 1, int(std::ceil(hi)) - 1, colour);
    }
}

// A wide pen's stroke from a to b with round ends; even widths are centred
// half a pixel up and left of the pixel centres.
void wideLine(const Raster &r, QPoint a, QPoint b, int width, QRgb colour)
{
    // Width 3 gives radius 1.5 around row y, so rows y−1..y+1 are drawn. Width 4 gives radius 2
    // around y−0.5, so rows y−2..y+1 are drawn (four rows).
    const double shift = (width % 2 == 0) ? -0.5 : 0.0;
    capsule(r, a.x() + shift, a.y() + shift, b.x() + shift, b.y() + shift, width / 2.0, colour);
}

struct Span
{
    int x0 = 0;
    // x1 is inclusive, like Raster::span; the default {0, −1} is empty.
    int x1 = -1; // x1 < x0: empty
    bool empty() const { return x1 < x0; }
};

// Row spans of the ellipse with centre (cx, cy) and radii (rx, ry), pixel
// corners on the integer coordinates: a pixel belongs to it when its centre
// lies strictly inside. Rows top..top+count-1.
std::vector<Span> ellipseSpans(double cx, double cy, double rx, double ry, int top, int count)
{
    // A negative count yields no spans; a zero radius yields count empty spans.
    std::vector<Span> spans(std::size_t(std::max(count, 0)));
    if (rx <= 0 || ry <= 0)
        return spans;
    for (int i = 0; i < count; ++i) {
        // Rows are tested at their centres top+i+0.5, because here pixel corners lie on the
        // integers.
        const double t = (top + i + 0.5 - cy) / ry;
        if (t * t >= 1)
            continue;
        const double hw = rx * std::sqrt(1 - t * t);
        // Pixel x has its centre at x+0.5, which is inside when cx−hw−0.5 < x < cx+hw−0.5. With
        // cx=2 and hw=1 this gives pixels 1..2.
        spans[std::size_t(i)] = {int(std::floor(cx - hw - 0.5)) + 1,
                                 int(std::ceil(cx + hw - 0.5)) - 1};
    }
    return spans;
}

} // namespace

void CanvasState::lineTo(QImage &image, QPoint p)
{
    // The position moves even when nothing is drawn. Chained calls therefore continue the path,
    // and with a thin pen each end point is drawn as the next segment's first pixel.
    drawLine(image, position, p, pen);
    position = p;
}

void drawLine(QImage &image, QPoint from, QPoint to, const Pen &pen)
{
    if (!usable(image))
        return;
    const Raster r(image);
    const QRgb colour = toQRgb(pen.colour);
    // Widths of 1 or less, zero and negative included, draw the thin Bresenham line.
    if (pen.width <= 1)
        thinLine(r, from, to, colour);
    else
        wideLine(r, from, to, pen.width, colour);
}

void fillRect(QImage &image, int left, int top, int right, int bottom, ColourValue colour)
{
    if (!usable(image))
        return;
    const Raster r(image);
    const QRgb c = toQRgb(colour);
    // right and bottom are exclusive. Rows are clipped here and columns in span, so right−1 is
    // passed as the inclusive end.
    top = std::max(top, 0);
    bottom = std::min(bottom, r.height());
    for (int y = top; y < bottom; ++y)
        r.span(y, left, right - 1, c);
}

void drawRectangle(QImage &image, int left, int top, int right, int bottom, const Pen &pen,
                   const Brush &brush)
{
    if (!usable(image) || right <= left || bottom <= top)
        return;
    // The fill comes first so the outline is drawn over its edge pixels.
    if (!brush.hollow)
        fillRect(image, left, top, right, bottom, brush.colour);
    const Raster r(image);
    const QRgb c = toQRgb(pen.colour);
    const int x1 = right - 1;
    const int y1 = bottom - 1;
    // A thin outline lies on the box's outermost pixels: rows top and bottom−1, columns left and
    // right−1.
    if (pen.width <= 1) {
        r.span(top, left, x1, c);
        r.span(y1, left, x1, c);
        for (int y = std::max(top, 0); y <= std::min(y1, r.height() - 1); ++y) {
            r.plot(left, y, c);
            r.plot(x1, y, c);
        }
        return;
    }
    // Round joins: each side is a stroke with round ends.
    const QPoint corners[] = {{left, top}, {x1, top}, {x1, y1}, {left, y1}};
    for (int i = 0; i < 4; ++i)
        wideLine(r, corners[i], corners[(i + 1) % 4], pen.width, c);
}

void drawEllipse(QImage &image, int left, int top, int right, int bottom, const Pen &pen,
                 const Brush &brush)
{
    if (!usable(image) || right <= left || bottom <= top)
        return;
    const Raster r(image);
    // These are corner coordinates: a box 0..4 gives cx=2, rx=2.
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0;
    const double ry = (bottom - top) / 2.0;

    if (!brush.hollow) {
        const QRgb b = toQRgb(brush.colour);
        const auto spans = ellipseSpans(cx, cy, rx, ry, top, bottom - top);
        for (int i = 0; i < int(spans.size()); ++i)
            r.span(top + i, spans[std::size_t(i)].x0, spans[std::size_t(i)].x1, b);
    }

    // The outline is the band between an ellipse grown by half the pen and
    // the inside (eroded by one pixel) of one shrunk by half the pen; a thin
    // pen thus gives the ellipse's own boundary pixels.
    const double k = (std::max(pen.width, 1) - 1) / 2.0;
    // The row window has one empty row of padding at each end, so the outline's first and last
    // rows still have a neighbour on both sides.
    const int y0 = int(std::floor(cy - ry - k)) - 1;
    const int rows = int(std::ceil(cy + ry + k)) + 1 - y0 + 1;
    const auto outer = ellipseSpans(cx, cy, rx + k, ry + k, y0, rows);
    const auto inner = ellipseSpans(cx, cy, rx - k, ry - k, y0, rows);
    const QRgb c = toQRgb(pen.colour);
    for (int i = 0; i < rows; ++i) {
        const Span &o = outer[std::size_t(i)];
        if (o.empty())
            continue;
        Span in;
        // A pixel counts as interior only if it is inside the shrunk ellipse along with its left,
        // right, upper and lower neighbours. Rows without both neighbours keep their whole outer
        // span.
        if (i > 0 && i + 1 < rows) {
            const Span &a = inner[std::size_t(i - 1)];
            const Span &m = inner[std::size_t(i)];
            const Span &b = inner[std::size_t(i + 1)];
            if (!a.empty() && !m.empty() && !b.empty())
                in = {std::max({m.x0 + 1, a.x0, b.x0}), std::min({m.x1 - 1, a.x1, b.x1})};
        }
        if (in.empty()) {
            r.span(y0 + i, o.x0, o.x1, c);
        } else {
            // The outer span is split around the interior; the min and max keep both pieces inside
            // the outer span.
            r.span(y0 + i, o.x0, std::min(in.x0 - 1, o.x1), c);
            r.span(y0 + i, std::max(in.x1 + 1, o.x0), o.x1, c);
        }
    }
}

void floodFill(QImage &image, QPoint seed, ColourValue colour)
{
    if (!usable(image) || !image.rect().contains(seed))
        return;
    const Raster r(image);
    // The target colour is read without alpha, so pixels that differ only in their top byte still
    // belong to the area.
    const QRgb target = r.row(seed.y())[seed.x()] & RgbMask;
    const QRgb fill = toQRgb(colour);
    // If the fill colour equalled the target, filled pixels would still match, and the loop would
    // push them again forever.
    if ((fill & RgbMask) == target)
        return;
    const auto matches = [target](QRgb p) { return (p & RgbMask) == target; };

    // Scanline fill with an explicit stack of seeds, one per run found.
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        QRgb *row = r.row(p.y());
        // A seed may already lie in a run filled after it was pushed, so it is checked again.
        if (!matches(row[p.x()]))
            continue;
        int x0 = p.x();
        while (x0 > 0 && matches(row[x0 - 1]))
            --x0;
        int x1 = p.x();
        while (x1 + 1 < r.width() && matches(row[x1 + 1]))
            ++x1;
        std::fill(row + x0, row + x1 + 1, fill);
        // Only columns x0..x1 of the rows above and below are scanned, which keeps the fill
        // 4-connected. Each maximal matching run there adds one seed.
        for (const int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= r.height())
                continue;
            const QRgb *next = r.row(ny);
            bool inRun = false;
            for (int x = x0; x <= x1; ++x) {
                const bool m = matches(next[x]);
                if (m && !inRun)
                    stack.emplace_back(x, ny);
                inRun = m;
            }
        }
    }
}

void copyRect(QImage &dest, QPoint destPos, const QImage &source, const QRect &sourceRect)
{
    if (!usable(dest) || !usable(source))
        return;
    // When source and dest share their pixel buffer, the rows are read from a copy so overlapping
    // rectangles are not read after being overwritten.
    if (dest.constBits() == source.constBits()) {
        const QImage copy = source.copy();
        copyRect(dest, destPos, copy, sourceRect);
        return;
    }
    // First clip to the source, moving the target by as much as the source's corner moved. Then
    // clip to dest and move the source back by the target's clip. Source (−2,0) 5×5 at (10,10)
    // becomes source x 0..2 at (12,10).
    QRect src = sourceRect.intersected(source.rect());
    QPoint at = destPos + (src.topLeft() - sourceRect.topLeft());
    const QRect dst = QRect(at, src.size()).intersected(dest.rect());
    if (dst.isEmpty())
        return;
    src = QRect(src.topLeft() + (dst.topLeft() - at), dst.size());
    const Raster r(dest);
    for (int y = 0; y < dst.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(source.constScanLine(src.top() + y));
        std::memcpy(r.row(dst.top() + y) + dst.left(), from + src.left(),
                    std::size_t(dst.width()) * sizeof(QRgb));
    }
}

namespace {

// Shared body of both stretches; keyed leaves source pixels of key alone.
// source is 32-bit or 8-bit indexed (read through lut).
void stretchImpl(QImage &dest, const QRect &destRect, const QImage &source, const QRect &sourceRect,
                 bool keyed, QRgb key, const std::array<QRgb, 256> *lut)
{
    // Both rectangles must be non-empty; source may be of any depth here because the callers pass
    // only 32-bit or indexed images.
    if (!usable(dest) || source.isNull() || destRect.isEmpty() || sourceRect.isEmpty())
        return;
    QRect clip = destRect.intersected(dest.rect());
    const int dw = destRect.width();
    const int dh = destRect.height();
    const int sw = sourceRect.width();
    const int sh = sourceRect.height();
    const auto sourceX = [&](int x) {
        return sourceRect.left() + nearestSample(x - destRect.left(), sw, dw);
    };
    // Target columns whose sample lies outside the source are left alone;
    // the samples grow with x, so those columns are at the ends.
    while (!clip.isEmpty() && sourceX(clip.left()) < 0)
        clip.setLeft(clip.left() + 1);
    while (!clip.isEmpty() && sourceX(clip.right()) >= source.width())
        clip.setRight(clip.right() - 1);
    if (clip.isEmpty())
        return;
    // The column samples are the same for every row, so they are computed once.
    std::vector<int> columns(std::size_t(clip.width()));
    for (int i = 0; i < clip.width(); ++i)
        columns[std::size_t(i)] = sourceX(clip.left() + i);

    const Raster r(dest);
    const int width = clip.width();
    int previousSy = -1;
    QRgb *previous = nullptr;
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        const int sy = sourceRect.top() + nearestSample(y - destRect.top(), sh, dh);
        if (sy < 0 || sy >= source.height())
            continue;
        QRgb *to = r.row(y) + clip.left();
        // A keyed row leaves some target pixels as they were, so it cannot be copied from the row
        // above; it is sampled again.
        if (!keyed && sy == previousSy) {
            // An enlarged row repeats the one above.
            std::memcpy(to, previous, std::size_t(width) * sizeof(QRgb));
            continue;
        }
        if (lut) {
            const uchar *from = source.constScanLine(sy);
            for (int i = 0; i < width; ++i) {
                const QRgb p = (*lut)[from[columns[std::size_t(i)]]];
                if (!keyed || (p & RgbMask) != key)
                    to[i] = p;
            }
        } else if (keyed) {
            const QRgb *from = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
            for (int i = 0; i < width; ++i) {
                const QRgb p = from[columns[std::size_t(i)]];
                // The key test ignores alpha, and copied pixels get an opaque top byte.
                if ((p & RgbMask) != key)
                    to[i] = p | 0xFF000000u;
            }
        } else {
            const QRgb *from = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
            for (int i = 0; i < width; ++i)
                to[i] = from[columns[std::size_t(i)]] | 0xFF000000u;
        }
        previousSy = sy;
        previous = to;
    }
}

// Brings source into a form stretchImpl reads: 32-bit and 8-bit indexed as
// they are (a copy when it shares dest's pixels), anything else converted.
void stretchAny(QImage &dest, const QRect &destRect, const QImage &source, const QRect &sourceRect,
                bool keyed, QRgb key)
{
    if (source.format() == QImage::Format_Indexed8) {
        // Indices past the end of the colour table read black.
        std::array<QRgb, 256> lut{};
        const QList<QRgb> table = source.colorTable();
        for (int i = 0; i < 256; ++i)
            lut[std::size_t(i)] = (i < table.size() ? table[i] : 0) | 0xFF000000u;
        stretchImpl(dest, destRect, source, sourceRect, keyed, key, &lut);
    } else if (source.depth() != 32) {
        // The converted image lives only for the call; stretchImpl reads it as 32-bit rows.
        stretchImpl(dest, destRect, source.convertToFormat(QImage::Format_RGB32), sourceRect, keyed,
                    key, nullptr);
    } else if (dest.constBits() == source.constBits() && !dest.isNull()) {
        // Writing dest while reading its own pixels would sample pixels that were already
        // overwritten, so a copy is read.
        stretchImpl(dest, destRect, source.copy(), sourceRect, keyed, key, nullptr);
    } else {
        stretchImpl(dest, destRect, source, sourceRect, keyed, key, nullptr);
    }
}

} // namespace

void stretch(QImage &dest, const QRect &destRect, const QImage &source, const QRect &sourceRect)
{
    stretchAny(dest, destRect, source, sourceRect, false, 0);
}

QImage stretched(const QImage &source, QSize size)
{
    // An empty size includes zero or negative sides.
    if (source.isNull() || size.isEmpty())
        return QImage();
    QImage target(size, QImage::Format_RGB32);
    stretch(target, target.rect(), source, source.rect());
    return target;
}

void stretchTransparent(QImage &dest, const QRect &destRect, const QImage &source,
                        const QRect &sourceRect, ColourValue key)
{
    // The key loses its top byte so it compares with the masked source pixels.
    stretchAny(dest, destRect, source, sourceRect, true, toQRgb(key) & RgbMask);
}

} // namespace drawing
