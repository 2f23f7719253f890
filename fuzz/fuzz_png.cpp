// Reads arbitrary bytes as a PNG picture the way an import does, through
// libspng: a picture it takes has the size its header gives, palette indices
// the palette holds, and pixels that are the same on every read (a pixel the
// file did not fill would show as memory that differs from read to read).
// The chunks' checksums are set right before reading, so that mutations get
// past them into the chunks' contents.

#include "fuzzsupport.h"
#include "sti/pngfile.h"

#include <QBuffer>

#include <QImage>
#include <QtEndian>
#include <cstdlib>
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
    const auto read = [&](std::uint8_t scribble) {
        // The heap a read may take its memory from is scribbled over first.
        std::free(std::memset(std::malloc(std::size_t(Fuzz::MaxPixels) * 4), scribble,
                              std::size_t(Fuzz::MaxPixels) * 4));
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QString reason;
        const QImage image = PngFile::read(buffer, reason, [](QSize size) {
            return std::int64_t(size.width()) * size.height() > Fuzz::MaxPixels
                       ? QStringLiteral("too large")
                       : QString();
        });
        FUZZ_CHECK(image.isNull() != reason.isEmpty());
        return image;
    };
    const QImage image = read(0x00);
    if (image.isNull())
        return 0;
    const std::uint32_t width = qFromBigEndian<std::uint32_t>(data + 16);
    const std::uint32_t height = qFromBigEndian<std::uint32_t>(data + 20);
    FUZZ_CHECK(image.width() == int(width) && image.height() == int(height));
    FUZZ_CHECK(image.format() == QImage::Format_Indexed8 ||
               image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32);
    if (image.format() == QImage::Format_Indexed8)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                FUZZ_CHECK(image.constScanLine(y)[x] < image.colorCount());
    FUZZ_CHECK(read(0xA5) == image);
    return 0;
}
