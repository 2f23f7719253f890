#include "bmprle.h"

#include <QtEndian>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uint32_t Rle8 = 1, Rle4 = 2;

struct RunLengthHead
{
    std::int64_t pixelsAt = 0;
    std::int64_t width = 0, height = 0;
    bool fourBits = false;
};

// The fields of a run-length coded BMP's headers; false for anything else.
// Only the info headers of 40, 64, 108 and 124 bytes have a compression
// field; the platform's reader takes a header of any other size for the old
// one without it.
bool readHead(const QByteArray &head, RunLengthHead &out)
{
    if (head.size() < 34 || !head.startsWith("BM"))
        return false;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(head.constData());
    const std::uint32_t infoSize = qFromLittleEndian<std::uint32_t>(bytes + 14);
    if (infoSize != 40 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        return false;
    const std::uint16_t bits = qFromLittleEndian<std::uint16_t>(bytes + 28);
    const std::uint32_t compression = qFromLittleEndian<std::uint32_t>(bytes + 30);
    if (!((compression == Rle8 && bits == 8) || (compression == Rle4 && bits == 4)))
        return false;
    out.pixelsAt = qFromLittleEndian<std::uint32_t>(bytes + 10);
    out.width = qFromLittleEndian<std::int32_t>(bytes + 18);
    out.height = qFromLittleEndian<std::int32_t>(bytes + 22);
    out.fourBits = compression == Rle4;
    return true;
}

} // namespace

namespace BmpRle {

Result decode(const QByteArray &file, QImage &image)
{
    RunLengthHead head;
    if (!readHead(file, head))
        return Result::NotRunLength;
    const int width = image.width(), height = image.height();
    if (image.format() != QImage::Format_Indexed8 || head.width != width ||
        std::abs(head.height) != height)
        return Result::Unexpected;

    image.fill(0u);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(file.constData());
    const std::int64_t end = file.size();
    std::int64_t at = head.pixelsAt;
    // Rows run bottom-up, whatever the sign of the height (a top-down
    // picture cannot be run-length coded; the platform's reader takes such a
    // file bottom-up too). x and y count in the stream's order and may run
    // past the picture, whose pixels are then left alone.
    std::int64_t x = 0, y = 0;
    uchar *row = nullptr;
    const auto seekRow = [&] { row = y < height ? image.scanLine(int(height - 1 - y)) : nullptr; };
    const auto put = [&](std::uint8_t index) {
        if (row && x < width)
            row[x] = index;
        ++x;
    };
    const auto reachedAll = [&] { return y >= height || (y == height - 1 && x >= width); };

    seekRow();
    while (y < height) {
        if (at + 2 > end)
            return reachedAll() ? Result::Decoded : Result::CutShort;
        const std::uint8_t count = bytes[at], value = bytes[at + 1];
        at += 2;
        if (count > 0) {
            // A run: one index, or two alternating ones in 4-bit pictures.
            for (int i = 0; i < count; ++i)
                put(head.fourBits ? std::uint8_t(i & 1 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            seekRow();
            break;
        case 1: // end of picture
            return Result::Decoded;
        case 2: // jump right and up
            if (at + 2 > end)
                return reachedAll() ? Result::Decoded : Result::CutShort;
            x += bytes[at];
            y += bytes[at + 1];
            at += 2;
            seekRow();
            break;
        default: { // value indices as they are, padded to a whole 16-bit word
            const std::int64_t size = head.fourBits ? (value + 1) / 2 : value;
            if (at + size > end)
                return Result::CutShort;
            for (int i = 0; i < value; ++i) {
                const std::uint8_t byte = bytes[at + (head.fourBits ? i / 2 : i)];
                put(head.fourBits ? std::uint8_t(i & 1 ? byte & 0x0F : byte >> 4) : byte);
            }
            at += (size + 1) & ~std::int64_t(1);
            break;
        }
        }
    }
    return Result::Decoded;
}

} // namespace BmpRle
