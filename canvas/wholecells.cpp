/*
 * Keeps the zoomed view equal to what a commit would keep of it. KeptColour follows the document
 * header: on a single page it passes pixels through as opaque colours, and otherwise it matches
 * them to the palette through a PaletteMatcher. CellSample finds the pixel the commit samples from
 * a cell. MakeCellsWhole repaints each touched cell in the kept colour of that pixel. Until follow
 * has seen an indexed header, KeptColour behaves as it does for a single page.
 */
#include "canvas/wholecells.h"

#include "canvas/nearestsample.h"
#include "colour/matching.h"
#include "sti/stiheader.h"

#include <algorithm>
#include <cstring>

KeptColour::KeptColour() = default;
KeptColour::~KeptColour() = default;

void KeptColour::follow(const StiHeader &header)
{
    if (header.isSinglePage()) {
        m_trueColour = true;
        m_matcher.reset();
        return;
    }
    std::array<QRgb, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const StiPaletteEntry &e = header.Palette.palPalEntry[i];
        colours[i] = qRgb(e.peRed, e.peGreen, e.peBlue);
    }
    // The matcher is rebuilt only when the document was a single page before, has no matcher yet,
    // or its palette's RGB values differ from those kept.
    if (!m_trueColour && m_matcher && colours == m_colours)
        return;
    m_trueColour = false;
    m_colours = colours;
    m_matcher = std::make_unique<PaletteMatcher>(header.Palette);
}

QRgb KeptColour::operator()(QRgb pixel)
{
    // The alpha byte is forced on, so 0x00123456 becomes 0xFF123456.
    if (m_trueColour)
        return pixel | 0xFF000000u;
    return m_colours[m_matcher->indexOf(pixel)];
}

int KeptColour::indexOf(QRgb pixel)
{
    return m_trueColour ? -1 : m_matcher->indexOf(pixel);
}

std::optional<QRgb> CellSample(const QImage &view, int zoom, QPoint position)
{
    if (zoom < 1 || view.isNull() || view.depth() != 32)
        return std::nullopt;
    const int pictureWidth = view.width() / zoom;
    const int pictureHeight = view.height() / zoom;
    // Only whole cells count. A 10 x 7 view at zoom 3 is a 3 x 2 picture, so position (9, 0) lies
    // in the leftover strip and gives nullopt, while (4, 5) reads the sample of cell (1, 1).
    if (position.x() < 0 || position.y() < 0 || position.x() >= pictureWidth * zoom ||
        position.y() >= pictureHeight * zoom)
        return std::nullopt;
    const int x = nearestSample(position.x() / zoom, view.width(), pictureWidth);
    const int y = nearestSample(position.y() / zoom, view.height(), pictureHeight);
    return reinterpret_cast<const QRgb *>(view.constScanLine(y))[x];
}

QRect MakeCellsWhole(QImage &view, int zoom, const QRect &touched, KeptColour &kept)
{
    if (zoom < 1 || view.isNull() || view.depth() != 32)
        return QRect();
    // The picture the commit reduces the view to, and the cells it covers.
    const int viewWidth = view.width();
    const int viewHeight = view.height();
    const int pictureWidth = viewWidth / zoom;
    const int pictureHeight = viewHeight / zoom;
    // For example, touched at (5, 5) of size 4 x 1 at zoom 4 covers view columns 5 to 8, that is
    // cells 1 and 2 of cell row 1; the returned rect is (4, 4) of size 8 x 4.
    const QRect area = touched.intersected(QRect(0, 0, pictureWidth * zoom, pictureHeight * zoom));
    if (area.isEmpty())
        return QRect();
    const int cx0 = area.left() / zoom;
    const int cx1 = area.right() / zoom;
    const int cy0 = area.top() / zoom;
    const int cy1 = area.bottom() / zoom;
    const int spanPixels = (cx1 - cx0 + 1) * zoom;

    auto *bits = reinterpret_cast<QRgb *>(view.bits());
    const qsizetype stride = view.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int cy = cy0; cy <= cy1; ++cy) {
        const QRgb *sampleRow = bits + nearestSample(cy, viewHeight, pictureHeight) * stride;
        // The cells' first row gets the kept colours; it lies above the
        // sample row unless the zoom is 1, where each pixel reads itself
        // before it is written.
        QRgb *first = bits + cy * zoom * stride + cx0 * zoom;
        for (int cx = cx0; cx <= cx1; ++cx) {
            const QRgb colour = kept(sampleRow[nearestSample(cx, viewWidth, pictureWidth)]);
            std::fill_n(first + (cx - cx0) * zoom, zoom, colour);
        }
        // The copy runs only after every sample of this cell row has been read, so overwriting the
        // sample row, which can lie inside these cells, does not change the colours taken.
        for (int row = 1; row < zoom; ++row)
            std::memcpy(first + row * stride, first, std::size_t(spanPixels) * sizeof(QRgb));
    }
    return QRect(cx0 * zoom, cy0 * zoom, spanPixels, (cy1 - cy0 + 1) * zoom);
}
