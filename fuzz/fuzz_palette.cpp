// Reads arbitrary bytes as a palette file. The first byte chooses the kind
// (as the extension does when the editor loads a file): ".stp", ".col",
// ".act", ".bmp" or a name the editor does not know. A short file leaves the
// palette as it was; a bitmap's palette is cut from its own colours.

#include "colour/palettefiles.h"
#include "fuzzsupport.h"
#include "sti/colourvalue.h"
#include "sti/picturefile.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <vector>

namespace {

const std::array<QString, 5> Extensions = {
    QStringLiteral(".stp"), QStringLiteral(".col"), QStringLiteral(".act"),
    QStringLiteral(".bmp"), QStringLiteral(".pal"),
};

std::array<std::uint32_t, 256> paletteOf(Sti &document)
{
    std::array<std::uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = std::uint32_t(document.PaletteEntry(i));
    return colours;
}

// The colours a median cut of image may produce: every one lies inside the
// box spanned by the image's colours (a mean rounded down may fall one below
// it), and every colour of an image with at most 256 of them keeps a place
// of its own.
void checkCutPalette(const QImage &image, const std::array<std::uint32_t, 256> &palette)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Sorted without duplicates in one array: a set would allocate a node
    // for every colour, which under the sanitizers costs more than the cut.
    std::vector<std::uint32_t> colours;
    colours.reserve(std::size_t(rgb.width()) * std::size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.push_back(fromQRgb(row[x]));
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    for (const std::uint32_t c : colours)
        for (int channel = 0; channel < 3; ++channel) {
            const int v = int(c >> (8 * channel) & 0xFF);
            low[std::size_t(channel)] = std::min(low[std::size_t(channel)], v);
            high[std::size_t(channel)] = std::max(high[std::size_t(channel)], v);
        }
    const std::size_t made = std::min<std::size_t>(colours.size(), 256);
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t c = palette[i];
        FUZZ_CHECK(c <= 0xFFFFFF);
        if (i >= made) {
            FUZZ_CHECK(c == 0); // entries the cut did not produce are black
            continue;
        }
        for (int channel = 0; channel < 3; ++channel) {
            const int v = int(c >> (8 * channel) & 0xFF);
            FUZZ_CHECK(v + 1 >= low[std::size_t(channel)] && v <= high[std::size_t(channel)]);
        }
    }
    if (colours.size() > 256)
        return;
    for (const std::uint32_t c : colours) {
        const bool kept = std::any_of(palette.begin(), palette.begin() + std::ptrdiff_t(made),
                                      [&](std::uint32_t p) {
                                          for (int channel = 0; channel < 3; ++channel) {
                                              const int a = int(c >> (8 * channel) & 0xFF);
                                              const int b = int(p >> (8 * channel) & 0xFF);
                                              if (b > a || b + 1 < a)
                                                  return false;
                                          }
                                          return true;
                                      });
        FUZZ_CHECK(kept);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Bitmaps beyond the pixel budget are refused by the reader, as a
    // picture too large for memory would be.
    QImageReader::setAllocationLimit(int(Fuzz::MaxPixels * 4 >> 20) + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > Fuzz::MaxInput)
        return 0;
    const QString &extension = Extensions[data[0] % Extensions.size()];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    Sti document;
    document.New(MultiPage);
    std::array<std::uint32_t, 256> start{};
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = std::uint32_t(i * 0x010101);
    document.SetPalette(start);

    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    QString error;
    const PaletteFileResult result = readPaletteFile(document, file, extension, &error);
    const std::array<std::uint32_t, 256> palette = paletteOf(document);
    FUZZ_CHECK(document.Header.PaletteHandle.size() == 256);

    if (extension == QLatin1String(".bmp")) {
        // The pixel budget, from the header: the reader's allocation limit
        // counts whole MiB of bytes, which lets an 8-bit bitmap of a million
        // pixels through, sixteen times the budget, and the median cut of
        // such a picture made the slowest executions.
        QBuffer header;
        header.setData(bytes);
        header.open(QIODevice::ReadOnly);
        const QSize size = QImageReader(&header, "bmp").size();
        if (size.isValid() && std::int64_t(size.width()) * size.height() > Fuzz::MaxPixels)
            return 0;
    }
    if (extension == QLatin1String(".bmp")) {
        FUZZ_CHECK(result == PaletteFileResult::Ok || result == PaletteFileResult::NotABitmap);
        if (result == PaletteFileResult::NotABitmap) {
            FUZZ_CHECK(palette == start && !error.isEmpty());
            return 0;
        }
        QBuffer again;
        again.setData(bytes);
        again.open(QIODevice::ReadOnly);
        QString reason;
        const QImage image = PictureFile::readBmp(again, reason);
        FUZZ_CHECK(!image.isNull() && reason.isEmpty());
        checkCutPalette(image, palette);
        return 0;
    }

    // Entry data starts after the two-byte prefix of ".col", at byte 0 otherwise.
    const qsizetype skip =
        extension == QLatin1String(".col") ? std::min<qsizetype>(2, bytes.size()) : 0;
    const QByteArray entries = bytes.mid(skip);
    if (entries.size() < 768) {
        FUZZ_CHECK(result == PaletteFileResult::ShortRead && palette == start);
        return 0;
    }
    FUZZ_CHECK(result == PaletteFileResult::Ok);
    for (int i = 0; i < 256; ++i) {
        const auto *rgb = reinterpret_cast<const std::uint8_t *>(entries.constData()) + 3 * i;
        FUZZ_CHECK(palette[std::size_t(i)] == (std::uint32_t(rgb[0]) | rgb[1] << 8 | rgb[2] << 16));
        FUZZ_CHECK(document.Header.PaletteHandle[i] == qRgb(rgb[0], rgb[1], rgb[2]));
    }
    return 0;
}
