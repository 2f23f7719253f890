// Reads arbitrary bytes as a PNG picture the way an import does: whatever the
// own reader of exported pictures takes must be exactly what the image
// library reads from the same bytes. The chunks' checksums are set right
// before reading, so that mutations get past them into the chunks' contents.

#include "cli/indexedpng.h"
#include "fuzzsupport.h"

#include <QImage>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace {

constexpr std::size_t SignatureSize = 8;
constexpr std::size_t ChunkFrame = 12;

// Sets the CRC of every whole chunk; false when the header declares more
// pixels than one execution should decode.
bool prepare(QByteArray &png)
{
    auto *bytes = reinterpret_cast<std::uint8_t *>(png.data());
    const std::size_t size = std::size_t(png.size());
    std::size_t at = SignatureSize;
    while (size >= at + ChunkFrame) {
        const std::uint32_t length = qFromBigEndian<std::uint32_t>(bytes + at);
        if (length > size - at - ChunkFrame)
            break;
        if (std::memcmp(bytes + at + 4, "IHDR", 4) == 0 && length >= 8) {
            const std::uint64_t width = qFromBigEndian<std::uint32_t>(bytes + at + 8);
            const std::uint64_t height = qFromBigEndian<std::uint32_t>(bytes + at + 12);
            if (width * height > std::uint64_t(Fuzz::MaxPixels))
                return false;
        }
        const uLong crc = crc32(crc32(0, nullptr, 0), bytes + at + 4, uInt(length) + 4);
        qToBigEndian(std::uint32_t(crc), bytes + at + 8 + length);
        at += ChunkFrame + length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    (void)Fuzz::QtMessagesDropped;
    if (size > Fuzz::MaxInput)
        return 0;
    QByteArray png(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!prepare(png))
        return 0;
    QImage image;
    if (!Cli::readIndexedPng(png, image)) {
        FUZZ_CHECK(image.isNull());
        return 0;
    }
    const QImage library = QImage::fromData(png, "PNG");
    FUZZ_CHECK(!library.isNull());
    FUZZ_CHECK(image.format() == QImage::Format_Indexed8 && library.format() == image.format());
    FUZZ_CHECK(image.size() == library.size());
    FUZZ_CHECK(image.colorTable() == library.colorTable());
    for (int y = 0; y < image.height(); ++y)
        FUZZ_CHECK(std::memcmp(image.constScanLine(y), library.constScanLine(y),
                               std::size_t(image.width())) == 0);
    return 0;
}
