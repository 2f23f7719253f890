#include "indexedpng.h"

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace Cli {

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr int SignatureSize = 8;
// Length, type and CRC around a chunk's data.
constexpr int ChunkFrame = 12;
constexpr int HeaderDataSize = 13;

// Appends chunks to a buffer sized for all of them in advance.
class ChunkWriter
{
public:
    explicit ChunkWriter(QByteArray &out) : m_out(out) {}

    // Starts a chunk of type; its data goes to data() until end(size).
    std::uint8_t *begin(const char (&type)[5])
    {
        m_start = m_size;
        std::memcpy(at(m_start + 4), type, 4);
        return at(m_start + 8);
    }
    void end(qsizetype dataSize)
    {
        qToBigEndian(std::uint32_t(dataSize), at(m_start));
        const uLong crc = crc32(crc32(0, nullptr, 0), at(m_start + 4), uInt(dataSize + 4));
        qToBigEndian(std::uint32_t(crc), at(m_start + 8 + dataSize));
        m_size = m_start + ChunkFrame + dataSize;
    }
    void raw(const void *bytes, qsizetype size)
    {
        std::memcpy(at(m_size), bytes, std::size_t(size));
        m_size += size;
    }
    qsizetype size() const { return m_size; }

private:
    std::uint8_t *at(qsizetype offset)
    {
        return reinterpret_cast<std::uint8_t *>(m_out.data()) + offset;
    }
    QByteArray &m_out;
    qsizetype m_size = 0;
    qsizetype m_start = 0;
};

// zlib's window and hash sized to the data: a small sprite then sets up and
// clears a few KiB instead of a quarter MiB, with the same result (the
// window still covers all of it).
struct DeflateSizes
{
    int windowBits;
    int memLevel;
};

DeflateSizes deflateSizesFor(qsizetype bytes)
{
    int windowBits = 9;
    while (windowBits < 15 && (qsizetype(1) << windowBits) < bytes)
        ++windowBits;
    return {windowBits, std::max(1, windowBits - 7)};
}

// Frees zlib's state however the writing ends.
struct Deflater
{
    z_stream stream{};
    bool open = false;
    ~Deflater()
    {
        if (open)
            deflateEnd(&stream);
    }
};

} // namespace

bool writeIndexedPng(const QImage &image, int level, QByteArray &out)
{
    const int colours = int(image.colorCount());
    if (image.format() != QImage::Format_Indexed8 || image.isNull() || colours <= 0 ||
        colours > 256)
        return false;
    const int width = image.width();
    const int height = image.height();

    // Each row behind its filter byte (0: none).
    const qsizetype rowBytes = qsizetype(width) + 1;
    const qsizetype rawSize = rowBytes * height;
    QByteArray raw(rawSize, Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        char *row = raw.data() + y * rowBytes;
        row[0] = 0;
        std::memcpy(row + 1, image.constScanLine(y), std::size_t(width));
    }

    Deflater deflater;
    const DeflateSizes sizes = deflateSizesFor(rawSize);
    if (deflateInit2(&deflater.stream, level < 0 ? Z_DEFAULT_COMPRESSION : std::min(level, 9),
                     Z_DEFLATED, sizes.windowBits, sizes.memLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    deflater.open = true;

    const QList<QRgb> table = image.colorTable();
    int transparent = 0; // entries up to the last one that is not opaque
    for (int i = 0; i < colours; ++i)
        if (qAlpha(table[i]) != 255)
            transparent = i + 1;
    const qsizetype bound = qsizetype(deflateBound(&deflater.stream, uLong(rawSize)));
    QByteArray png(SignatureSize + 4 * ChunkFrame + HeaderDataSize + 3 * colours + transparent +
                       bound + (transparent ? ChunkFrame : 0),
                   Qt::Uninitialized);
    ChunkWriter chunks(png);
    chunks.raw(Signature, SignatureSize);

    std::uint8_t *header = chunks.begin("IHDR");
    qToBigEndian(std::uint32_t(width), header);
    qToBigEndian(std::uint32_t(height), header + 4);
    header[8] = 8; // bits per index
    header[9] = 3; // colour type: palette
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filters, no interlace
    chunks.end(HeaderDataSize);

    std::uint8_t *palette = chunks.begin("PLTE");
    for (int i = 0; i < colours; ++i) {
        palette[3 * i] = std::uint8_t(qRed(table[i]));
        palette[3 * i + 1] = std::uint8_t(qGreen(table[i]));
        palette[3 * i + 2] = std::uint8_t(qBlue(table[i]));
    }
    chunks.end(3 * colours);

    if (transparent) {
        std::uint8_t *alpha = chunks.begin("tRNS");
        for (int i = 0; i < transparent; ++i)
            alpha[i] = std::uint8_t(qAlpha(table[i]));
        chunks.end(transparent);
    }

    z_stream &z = deflater.stream;
    z.next_in = reinterpret_cast<Bytef *>(raw.data());
    z.avail_in = uInt(rawSize);
    z.next_out = chunks.begin("IDAT");
    z.avail_out = uInt(bound);
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        return false;
    chunks.end(qsizetype(z.total_out));

    chunks.begin("IEND");
    chunks.end(0);
    png.truncate(chunks.size());
    out = std::move(png);
    return true;
}

} // namespace Cli
