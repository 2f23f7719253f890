// Imports an arbitrary picture as the editor does a pasted or loaded bitmap:
// fitted and centred onto a single page, or matched to the palette of an
// indexed document. The input is a small header, 768 bytes of palette and
// then either raw pixels of any QImage format and size or the bytes of a
// picture file (PNG, BMP and the other formats the platform itself reads).
//
//   byte 0      bit 0: picture file rather than raw pixels
//   byte 1      raw pixel format (QImage::Format, modulo the count)
//   bytes 2-5   page width and height, 16-bit little endian
//   bytes 6-9   raw picture width and height, 16-bit little endian
//   bytes 10-777 palette, 256 x RGB

#include "canvas/drawing.h"
#include "colour/bitmapfit.h"
#include "colour/matching.h"
#include "fuzzsupport.h"
#include "sti/colourvalue.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t HeaderSize = 10;
// Small pictures and pages: every format, fit and stretch shows on them, and
// larger ones only make each execution slower (in a picture of many colours
// nearly every pixel costs a search of the whole palette, or a cell of the
// matching's search through cells). The matching's ways for larger pictures
// are reached by asking for them (see checkMatched).
constexpr std::int64_t MaxSourcePixels = 16 * 16;
constexpr std::int64_t MaxPagePixels = 32 * 32;
constexpr std::size_t PaletteBytes = 768;

int word(const std::uint8_t *bytes)
{
    return bytes[0] | bytes[1] << 8;
}

// A picture of raw pixels in any format; the indexed ones get the palette as
// their colour table. Missing bytes are zero.
QImage rawPicture(const std::uint8_t *header, const QList<QRgb> &palette,
                  const std::uint8_t *pixels, std::size_t available)
{
    const auto format = QImage::Format(1 + header[1] % (QImage::NImageFormats - 1));
    const int width = word(header + 6);
    const int height = word(header + 8);
    if (std::int64_t(width) * height > MaxSourcePixels)
        return QImage();
    QImage image(width, height, format);
    if (image.isNull())
        return image;
    const std::size_t bytes = std::size_t(image.sizeInBytes());
    std::memcpy(image.bits(), pixels, std::min(bytes, available));
    if (available < bytes)
        std::memset(image.bits() + available, 0, bytes - available);
    if (image.colorCount() > 0 || format == QImage::Format_Indexed8 ||
        format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
        image.setColorTable(format == QImage::Format_Indexed8 ? palette : palette.mid(0, 2));
    return image;
}

// A picture file as the editor reads one, told apart by its content. Only
// the platform's own readers take part; the pixel budget bounds its size.
QImage decodedPicture(const std::uint8_t *bytes, std::size_t count)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(bytes), qsizetype(count));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    static const QList<QByteArray> own = {"png", "bmp", "ppm", "pgm", "pbm", "xbm", "xpm"};
    if (!own.contains(reader.format()))
        return QImage();
    const QSize size = reader.size();
    if (!size.isValid() || std::int64_t(size.width()) * size.height() > MaxSourcePixels)
        return QImage();
    return reader.read();
}

// The rectangle lies on the page, is centred and never enlarges the source;
// a source that fits keeps its size.
void checkFit(QSize source, QSize page, const QRect &target)
{
    FUZZ_CHECK(target.width() >= 0 && target.height() >= 0);
    FUZZ_CHECK(target.width() <= source.width() && target.height() <= source.height());
    FUZZ_CHECK(target.x() >= 0 && target.x() + target.width() <= page.width());
    FUZZ_CHECK(target.y() >= 0 && target.y() + target.height() <= page.height());
    FUZZ_CHECK(target.x() == (page.width() - target.width()) / 2);
    FUZZ_CHECK(target.y() == (page.height() - target.height()) / 2);
    if (source.width() <= page.width() && source.height() <= page.height())
        FUZZ_CHECK(target.size() == source);
}

// Stretching onto the page covers the target and nothing else.
void checkPlacedOnPage(const QImage &trueColour, QSize pageSize, const QRect &target)
{
    if (std::int64_t(pageSize.width()) * pageSize.height() > MaxPagePixels)
        return;
    // Transparent, which no stretched pixel of a true-colour picture is.
    constexpr QRgb Untouched = 0x00ABCDEF;
    QImage page(pageSize, QImage::Format_ARGB32);
    page.fill(Untouched);
    drawing::stretch(page, target, trueColour, trueColour.rect());
    const bool covered = !target.isEmpty() && !trueColour.isNull() && !trueColour.rect().isEmpty();
    for (int y = 0; y < page.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const bool inside = covered && target.contains(x, y);
            FUZZ_CHECK(inside ? qAlpha(row[x]) == 0xFF : row[x] == Untouched);
        }
    }
}

// Every pixel gets the nearest palette entry. A sample of them is compared
// with the plain search over all 256 entries, and matched as well in the
// ways of larger pictures, through large and through small cells.
void checkMatched(const QImage &source, const StiHeader &header)
{
    const QImage matched = MatchToPalette(source, header);
    FUZZ_CHECK(matched.size() == source.size());
    if (source.isNull() || source.width() == 0 || source.height() == 0)
        return;
    FUZZ_CHECK(matched.format() == QImage::Format_Indexed8);
    FUZZ_CHECK(matched.colorTable() == header.PaletteHandle);
    const QImage rgb = source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    PaletteMatcher largeCells(header.Palette, PaletteMatcher::SmallPicture);
    PaletteMatcher smallCells(header.Palette, PaletteMatcher::LargePicture);
    const std::int64_t pixels = std::int64_t(source.width()) * source.height();
    const std::int64_t step = std::max<std::int64_t>(1, pixels / 7);
    for (std::int64_t i = 0; i < pixels; i += step) {
        const int x = int(i % source.width());
        const int y = int(i / source.width());
        const QRgb pixel = reinterpret_cast<const QRgb *>(rgb.constScanLine(y))[x];
        const int nearest = nearestPaletteIndex(header, fromQRgb(pixel));
        FUZZ_CHECK(matched.constScanLine(y)[x] == nearest);
        FUZZ_CHECK(largeCells.indexOf(pixel) == nearest);
        FUZZ_CHECK(smallCells.indexOf(pixel) == nearest);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QImageReader::setAllocationLimit(int(MaxSourcePixels * 8 >> 20) + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < HeaderSize + PaletteBytes || size > Fuzz::MaxInput)
        return 0;
    Sti document;
    document.New(MultiPage);
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t *rgb = data + HeaderSize + 3 * i;
        colours[i] = colourValue(rgb[0], rgb[1], rgb[2]);
    }
    document.SetPalette(colours);

    const std::uint8_t *rest = data + HeaderSize + PaletteBytes;
    const std::size_t restSize = size - HeaderSize - PaletteBytes;
    const QImage source = (data[0] & 1)
                              ? decodedPicture(rest, restSize)
                              : rawPicture(data, document.Header.PaletteHandle, rest, restSize);
    if (source.isNull())
        return 0;

    const QImage trueColour = CopyAsTrueColor(source);
    FUZZ_CHECK(trueColour.size() == source.size() && trueColour.format() == QImage::Format_RGB32);
    const QSize page(word(data + 2) & 0x7FFF, word(data + 4) & 0x7FFF);
    const QRect target = fitToPage(trueColour.size(), page);
    checkFit(trueColour.size(), page, target);
    checkPlacedOnPage(trueColour, page, target);
    checkMatched(source, document.Header);
    return 0;
}
