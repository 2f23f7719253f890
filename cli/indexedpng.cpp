#include "indexedpng.h"

#include "sti/stipicture.h"

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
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
// window still covers all of it). One state per window size and thread is
// kept and reset for the next picture, so that pictures cost no allocation.
constexpr int SmallestWindowBits = 9;
constexpr int LargestWindowBits = 15;

int windowBitsFor(qsizetype bytes)
{
    int windowBits = SmallestWindowBits;
    while (windowBits < LargestWindowBits && (qsizetype(1) << windowBits) < bytes)
        ++windowBits;
    return windowBits;
}

class Deflaters
{
public:
    Deflaters() = default;
    Deflaters(const Deflaters &) = delete;
    Deflaters &operator=(const Deflaters &) = delete;
    ~Deflaters()
    {
        for (State &state : m_states)
            if (state.open)
                deflateEnd(&state.stream);
    }

    // A stream ready for new data at level for data of the given size;
    // nullptr when zlib cannot set one up.
    z_stream *forData(qsizetype bytes, int level)
    {
        const int windowBits = windowBitsFor(bytes);
        State &state = m_states[std::size_t(windowBits - SmallestWindowBits)];
        if (state.open && state.level == level)
            return deflateReset(&state.stream) == Z_OK ? &state.stream : nullptr;
        if (state.open)
            deflateEnd(&state.stream);
        state = State{};
        if (deflateInit2(&state.stream, level, Z_DEFLATED, windowBits,
                         std::max(1, windowBits - 7), Z_DEFAULT_STRATEGY) != Z_OK)
            return nullptr;
        state.open = true;
        state.level = level;
        return &state.stream;
    }

private:
    struct State
    {
        z_stream stream{};
        int level = 0;
        bool open = false;
    };
    std::array<State, LargestWindowBits - SmallestWindowBits + 1> m_states;
};

struct Inflater
{
    z_stream stream{};
    bool open = false;
    ~Inflater()
    {
        if (open)
            inflateEnd(&stream);
    }
};

// One chunk of a PNG file, its CRC checked.
struct Chunk
{
    std::uint32_t type = 0;
    const std::uint8_t *data = nullptr;
    std::uint32_t size = 0;
};

constexpr std::uint32_t chunkType(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// Splits the file into its chunks, up to and with IEND; false when it is no
// PNG, a chunk runs past the end, fails its CRC or has no proper name, or
// IEND is missing.
bool splitChunks(QByteArrayView png, std::vector<Chunk> &chunks)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(png.data());
    const std::size_t size = std::size_t(png.size());
    if (size < SignatureSize || std::memcmp(bytes, Signature, SignatureSize) != 0)
        return false;
    std::size_t at = SignatureSize;
    while (size - at >= ChunkFrame) {
        Chunk chunk;
        chunk.size = qFromBigEndian<std::uint32_t>(bytes + at);
        chunk.type = qFromBigEndian<std::uint32_t>(bytes + at + 4);
        if (chunk.size > size - at - ChunkFrame)
            return false;
        // Chunk names are four ASCII letters; the image library refuses any other.
        for (int i = 4; i < 8; ++i) {
            const std::uint8_t letter = bytes[at + std::size_t(i)] & ~0x20u;
            if (letter < 'A' || letter > 'Z')
                return false;
        }
        chunk.data = bytes + at + 8;
        const uLong crc = crc32(crc32(0, nullptr, 0), bytes + at + 4, uInt(chunk.size) + 4);
        if (qFromBigEndian<std::uint32_t>(chunk.data + chunk.size) != std::uint32_t(crc))
            return false;
        chunks.push_back(chunk);
        if (chunk.type == chunkType("IEND"))
            return chunk.size == 0;
        at += ChunkFrame + chunk.size;
    }
    return false;
}

int paeth(int left, int up, int upLeft)
{
    const int p = left + up - upLeft;
    const int toLeft = std::abs(p - left);
    const int toUp = std::abs(p - up);
    const int toUpLeft = std::abs(p - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// Undoes the filter of one row of one byte per pixel into out; above is the
// row before, unfiltered (zeros for the first). False for an unknown filter.
bool unfilterRow(int filter, const std::uint8_t *in, const std::uint8_t *above,
                 std::uint8_t *out, int width)
{
    switch (filter) {
    case 0:
        std::memcpy(out, in, std::size_t(width));
        return true;
    case 1:
        out[0] = in[0];
        for (int x = 1; x < width; ++x)
            out[x] = std::uint8_t(in[x] + out[x - 1]);
        return true;
    case 2:
        for (int x = 0; x < width; ++x)
            out[x] = std::uint8_t(in[x] + above[x]);
        return true;
    case 3:
        out[0] = std::uint8_t(in[0] + above[0] / 2);
        for (int x = 1; x < width; ++x)
            out[x] = std::uint8_t(in[x] + (out[x - 1] + above[x]) / 2);
        return true;
    case 4:
        out[0] = std::uint8_t(in[0] + above[0]);
        for (int x = 1; x < width; ++x)
            out[x] = std::uint8_t(in[x] + paeth(out[x - 1], above[x], above[x - 1]));
        return true;
    default:
        return false;
    }
}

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

    thread_local Deflaters deflaters;
    z_stream *const deflater =
        deflaters.forData(rawSize, level < 0 ? Z_DEFAULT_COMPRESSION : std::min(level, 9));
    if (!deflater)
        return false;

    const QList<QRgb> table = image.colorTable();
    int transparent = 0; // entries up to the last one that is not opaque
    for (int i = 0; i < colours; ++i)
        if (qAlpha(table[i]) != 255)
            transparent = i + 1;
    const qsizetype bound = qsizetype(deflateBound(deflater, uLong(rawSize)));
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

    z_stream &z = *deflater;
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

bool readIndexedPng(QByteArrayView png, QImage &image)
{
    std::vector<Chunk> chunks;
    if (!splitChunks(png, chunks) || chunks.front().type != chunkType("IHDR") ||
        chunks.front().size != HeaderDataSize)
        return false;
    const std::uint8_t *header = chunks.front().data;
    const std::uint32_t width = qFromBigEndian<std::uint32_t>(header);
    const std::uint32_t height = qFromBigEndian<std::uint32_t>(header + 4);
    if (header[8] != 8 || header[9] != 3 || header[10] != 0 || header[11] != 0 ||
        header[12] != 0)
        return false;
    if (width == 0 || height == 0 || width > std::uint32_t(MaxPictureSide) ||
        height > std::uint32_t(MaxPictureSide) ||
        std::int64_t(width) * height > MaxPicturePixels)
        return false;

    // Palette, transparency and the pixel data, in the order PNG wants them:
    // palette before transparency and data, data in consecutive chunks.
    const Chunk *palette = nullptr;
    const Chunk *alpha = nullptr;
    std::vector<const Chunk *> data;
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        const Chunk &chunk = chunks[i];
        if (chunk.type == chunkType("PLTE")) {
            if (palette || !data.empty() || alpha || chunk.size == 0 || chunk.size % 3 != 0 ||
                chunk.size > 3 * 256)
                return false;
            palette = &chunk;
        } else if (chunk.type == chunkType("tRNS")) {
            if (!palette || alpha || !data.empty() || chunk.size > palette->size / 3)
                return false;
            alpha = &chunk;
        } else if (chunk.type == chunkType("IDAT")) {
            if (!palette || (!data.empty() && chunks[i - 1].type != chunkType("IDAT")))
                return false;
            data.push_back(&chunk);
        } else if (chunk.type == chunkType("IEND")) {
            break;
        } else if (!(chunk.type & 0x20000000u)) {
            return false; // a critical chunk of another kind
        }
    }
    if (!palette || data.empty())
        return false;

    // The filtered rows, each behind its filter byte, must fill exactly.
    const std::size_t rowBytes = std::size_t(width) + 1;
    const std::size_t rawSize = rowBytes * height;
    // Not cleared: the checks below refuse the file unless all of it is written.
    const std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[rawSize]);
    Inflater inflater;
    if (inflateInit(&inflater.stream) != Z_OK)
        return false;
    inflater.open = true;
    z_stream &z = inflater.stream;
    z.next_out = raw.get();
    z.avail_out = uInt(rawSize);
    int status = Z_OK;
    for (const Chunk *chunk : data) {
        z.next_in = const_cast<Bytef *>(chunk->data);
        z.avail_in = chunk->size;
        status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            break;
        // Either more data is needed, or the rows are full before the
        // stream ends.
        if ((status != Z_OK && status != Z_BUF_ERROR) || z.avail_in != 0)
            return false;
    }
    // The stream ends with the last data chunk, right after the last row.
    const Chunk &last = *data.back();
    if (status != Z_STREAM_END || z.avail_out != 0 || z.avail_in != 0 ||
        z.next_in != last.data + last.size)
        return false;

    QImage result(int(width), int(height), QImage::Format_Indexed8);
    if (result.isNull())
        return false;
    const int colours = int(palette->size / 3);
    QList<QRgb> table(colours);
    for (int i = 0; i < colours; ++i) {
        const std::uint8_t *rgb = palette->data + 3 * i;
        const int a = alpha && std::uint32_t(i) < alpha->size ? alpha->data[i] : 255;
        table[i] = qRgba(rgb[0], rgb[1], rgb[2], a);
    }
    result.setColorTable(table);
    const std::vector<std::uint8_t> zeros(width, 0);
    const std::uint8_t *above = zeros.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t *in = raw.get() + y * rowBytes;
        std::uint8_t *out = result.scanLine(int(y));
        if (!unfilterRow(in[0], in + 1, above, out, int(width)))
            return false;
        above = out;
    }
    // Only once every row is unfiltered: filters work on the indices as stored.
    if (colours < 256)
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t *row = result.scanLine(int(y));
            std::replace_if(row, row + width, [&](std::uint8_t index) { return index >= colours; },
                            std::uint8_t(0));
        }
    image = std::move(result);
    return true;
}

} // namespace Cli
