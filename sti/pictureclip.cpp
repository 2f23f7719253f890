/*
 * Turns a clip of pictures and their palette into a self-contained little-endian byte block, and
 * reads such a block back. write works out the block's size first so that the buffer is reserved
 * once, then appends the head, the palette and each picture's head, record and rows. read walks
 * the bytes through a Reader, and before every take it checks that enough bytes are left. On the
 * first fault it sets an error text and returns nothing, so no partly read clip ever escapes.
 */
#include "pictureclip.h"

#include "sti.h"

#include <QtEndian>

#include <cstring>

namespace PictureClip {

namespace {

// "VPIC", a version, the picture count, the palette as 256 times red, green,
// blue; then per picture its width, height, offsets, flags and record,
// followed by its indices row by row. Little-endian throughout.
constexpr char Magic[4] = {'V', 'P', 'I', 'C'};
constexpr std::uint16_t Version = 1;
// 780 bytes: magic, version, a reserved word and the count, then 768 bytes of palette.
constexpr std::size_t HeadSize = 4 + 2 + 2 + 4 + 256 * 3;
// 25 bytes: width, height, the two offsets, the flags byte and a 16-byte record.
constexpr std::size_t PictureHeadSize = 2 + 2 + 2 + 2 + 1 + 16;
constexpr std::uint8_t KeyFrameFlag = 0x01;
constexpr std::uint8_t RecordFlag = 0x02;

// Appends value's bytes with the lowest byte first, whatever the host's byte order.
template <typename T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, qsizetype(sizeof(T)));
}

// Reads from a byte range that it never leaves.
class Reader
{
public:
    // Reader itself does no bounds checks: skip and take trust the caller to have checked left()
    // first, as read does.
    explicit Reader(const QByteArray &bytes)
        : m_at(reinterpret_cast<const uchar *>(bytes.constData())),
          m_left(std::size_t(bytes.size()))
    {
    }
    std::size_t left() const { return m_left; }
    template <typename T> T take()
    {
        const T value = qFromLittleEndian<T>(m_at);
        skip(sizeof(T));
        return value;
    }
    const uchar *skip(std::size_t count)
    {
        const uchar *start = m_at;
        m_at += count;
        m_left -= count;
        return start;
    }

private:
    const uchar *m_at;
    std::size_t m_left;
};

} // namespace

QByteArray write(const Clip &clip)
{
    QByteArray out;
    std::size_t size = HeadSize;
    for (const Picture &p : clip.pictures)
        size += PictureHeadSize + std::size_t(p.width) * std::size_t(p.height);
    out.reserve(qsizetype(size));
    out.append(Magic, 4);
    put<std::uint16_t>(out, Version);
    // The reserved word is always written as 0, and read turns away any other value.
    put<std::uint16_t>(out, 0);
    put<std::uint32_t>(out, std::uint32_t(clip.pictures.size()));
    for (const ColourValue colour : clip.palette) {
        out.append(char(redOf(colour)));
        out.append(char(greenOf(colour)));
        out.append(char(blueOf(colour)));
    }
    for (const Picture &p : clip.pictures) {
        const bool pixels = p.width > 0 && p.height > 0;
        put<std::uint16_t>(out, std::uint16_t(p.width));
        put<std::uint16_t>(out, std::uint16_t(p.height));
        put<std::int16_t>(out, p.offsetX);
        put<std::int16_t>(out, p.offsetY);
        out.append(char((p.keyFrame ? KeyFrameFlag : 0) | (p.hasRecord ? RecordFlag : 0)));
        // The record is written even when a picture has no pixels; hasRecord only tells the reader
        // whether it means anything.
        out.append(reinterpret_cast<const char *>(p.record.data()), qsizetype(p.record.size()));
        if (!pixels)
            continue;
        // Rows go out one scan line at a time, width bytes each, so QImage's 32-bit line padding
        // never reaches the output. For example, a width of 3 writes 3 bytes per row, not 4.
        for (int y = 0; y < p.height; ++y)
            out.append(reinterpret_cast<const char *>(p.indices.constScanLine(y)), p.width);
    }
    return out;
}

std::optional<Clip> read(const QByteArray &bytes, QString &error)
{
    Reader in(bytes);
    // The magic is compared only after the size check, so memcmp never reads past a short block.
    if (in.left() < HeadSize || std::memcmp(bytes.constData(), Magic, 4) != 0) {
        error = QStringLiteral("no pictures of this program");
        return std::nullopt;
    }
    in.skip(4);
    const auto version = in.take<std::uint16_t>();
    const auto reserved = in.take<std::uint16_t>();
    if (version != Version || reserved != 0) {
        error = QStringLiteral("pictures of another version (%1)").arg(version);
        return std::nullopt;
    }
    const auto count = in.take<std::uint32_t>();
    // Every picture takes at least its head, so the bytes bound the count
    // before anything is reserved for it.
    if (count == 0 || count > std::uint32_t(MaxPictureCount) ||
        std::size_t(count) * PictureHeadSize > in.left() - 256 * 3) {
        error = QStringLiteral("a count of %1 pictures that the data cannot hold").arg(count);
        return std::nullopt;
    }
    Clip clip;
    for (ColourValue &colour : clip.palette) {
        const uchar *rgb = in.skip(3);
        colour = colourValue(rgb[0], rgb[1], rgb[2]);
    }
    clip.pictures.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (in.left() < PictureHeadSize) {
            error = QStringLiteral("picture %1: the data ends in its head").arg(i);
            return std::nullopt;
        }
        Picture p;
        p.width = in.take<std::uint16_t>();
        p.height = in.take<std::uint16_t>();
        p.offsetX = in.take<std::int16_t>();
        p.offsetY = in.take<std::int16_t>();
        const auto flags = in.take<std::uint8_t>();
        std::memcpy(p.record.data(), in.skip(16), 16);
        // The product is widened because 65535 x 65535 would overflow int.
        const std::int64_t pixels = std::int64_t(p.width) * p.height;
        if (p.width > MaxPictureSide || p.height > MaxPictureSide || pixels > MaxPicturePixels ||
            (flags & ~(KeyFrameFlag | RecordFlag)) != 0) {
            error = QStringLiteral("picture %1: a size of %2 x %3 or flags %4 that no picture has")
                        .arg(i)
                        .arg(p.width)
                        .arg(p.height)
                        .arg(flags);
            return std::nullopt;
        }
        // pixels is never negative, since both sides were read unsigned, so the cast keeps its
        // value.
        if (std::uint64_t(pixels) > in.left()) {
            error = QStringLiteral("picture %1: the data ends in its pixels").arg(i);
            return std::nullopt;
        }
        p.keyFrame = flags & KeyFrameFlag;
        p.hasRecord = flags & RecordFlag;
        // A picture with a zero side keeps a null QImage and reads no pixel bytes, matching what
        // write does.
        if (pixels > 0) {
            p.indices = QImage(p.width, p.height, QImage::Format_Indexed8);
            if (p.indices.isNull()) {
                error = QStringLiteral("picture %1: no memory for its pixels").arg(i);
                return std::nullopt;
            }
            // Rows are copied one by one into scanLine, since QImage may pad each line beyond
            // width.
            for (int y = 0; y < p.height; ++y)
                std::memcpy(p.indices.scanLine(y), in.skip(std::size_t(p.width)),
                            std::size_t(p.width));
        }
        clip.pictures.push_back(std::move(p));
    }
    // Bytes left over after the last picture make the whole clip fail, not just get ignored.
    if (in.left() != 0) {
        error = QStringLiteral("%1 bytes after the last picture").arg(in.left());
        return std::nullopt;
    }
    return clip;
}

} // namespace PictureClip
