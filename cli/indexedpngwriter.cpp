#include "indexedpng.h"
#include "pngchunks.h"

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <zlib.h>

namespace Cli {

using namespace Png;

namespace {

// Appends chunks to a buffer sized for all of them in advance.
class ChunkWriter
{
public:
    explicit ChunkWriter(QByteArray &out) : m_out(out) {}

    // Starts a chunk of type; its data goes where this points, and
    // end(size) closes it.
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
        if (deflateInit2(&state.stream, level, Z_DEFLATED, windowBits, std::max(1, windowBits - 7),
                         Z_DEFAULT_STRATEGY) != Z_OK)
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
    header[9] = PaletteColourType;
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

} // namespace Cli
