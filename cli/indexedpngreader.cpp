#include "indexedpng.h"
#include "pngchunks.h"

#include "sti/stipicture.h"

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <zlib.h>

namespace Cli {

using namespace Png;

namespace {

// Frees zlib's state however the reading ends.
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

// The chunks a palette picture is made of.
struct PictureChunks
{
    const Chunk *palette = nullptr;
    const Chunk *alpha = nullptr;
    std::vector<const Chunk *> data;
};

// Palette, transparency and the pixel data, in the order PNG wants them:
// palette before transparency and data, data in consecutive chunks; false
// for anything else, and for a critical chunk of another kind.
bool findPictureChunks(const std::vector<Chunk> &chunks, PictureChunks &picture)
{
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        const Chunk &chunk = chunks[i];
        if (chunk.type == chunkType("PLTE")) {
            if (picture.palette || picture.alpha || !picture.data.empty() || chunk.size == 0 ||
                chunk.size % 3 != 0 || chunk.size > 3 * 256)
                return false;
            picture.palette = &chunk;
        } else if (chunk.type == chunkType("tRNS")) {
            if (!picture.palette || picture.alpha || !picture.data.empty() ||
                chunk.size > picture.palette->size / 3)
                return false;
            picture.alpha = &chunk;
        } else if (chunk.type == chunkType("IDAT")) {
            if (!picture.palette ||
                (!picture.data.empty() && chunks[i - 1].type != chunkType("IDAT")))
                return false;
            picture.data.push_back(&chunk);
        } else if (chunk.type == chunkType("IEND")) {
            break;
        } else if (!(chunk.type & 0x20000000u)) {
            return false;
        }
    }
    return picture.palette && !picture.data.empty();
}

// Inflates the data chunks into out, which they must fill exactly: the
// stream ends with the last chunk, right after the last row.
bool inflateRows(const std::vector<const Chunk *> &data, std::uint8_t *out, std::size_t size)
{
    Inflater inflater;
    if (inflateInit(&inflater.stream) != Z_OK)
        return false;
    inflater.open = true;
    z_stream &z = inflater.stream;
    z.next_out = out;
    z.avail_out = uInt(size);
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
    const Chunk &last = *data.back();
    return status == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0 &&
           z.next_in == last.data + last.size;
}

// One colour per palette entry, with the transparency given for it.
QList<QRgb> colourTable(const PictureChunks &picture)
{
    const int colours = int(picture.palette->size / 3);
    QList<QRgb> table(colours);
    for (int i = 0; i < colours; ++i) {
        const std::uint8_t *rgb = picture.palette->data + 3 * i;
        const Chunk *alpha = picture.alpha;
        table[i] = qRgba(rgb[0], rgb[1], rgb[2],
                         alpha && std::uint32_t(i) < alpha->size ? alpha->data[i] : 255);
    }
    return table;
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
bool unfilterRow(int filter, const std::uint8_t *in, const std::uint8_t *above, std::uint8_t *out,
                 int width)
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

bool readIndexedPng(QByteArrayView png, QImage &image)
{
    // The header comes first: a picture of another form (a true-colour PNG
    // edited by hand, a BMP) goes to the image library before any checksum.
    constexpr qsizetype HeaderEnd = SignatureSize + 8 + HeaderDataSize;
    if (png.size() < HeaderEnd)
        return false;
    const auto *header = reinterpret_cast<const std::uint8_t *>(png.data()) + SignatureSize + 8;
    if (qFromBigEndian<std::uint32_t>(header - 8) != HeaderDataSize ||
        qFromBigEndian<std::uint32_t>(header - 4) != chunkType("IHDR") || header[8] != 8 ||
        header[9] != PaletteColourType || header[10] != 0 || header[11] != 0 || header[12] != 0)
        return false;
    std::vector<Chunk> chunks;
    if (!splitChunks(png, chunks))
        return false;
    const std::uint32_t width = qFromBigEndian<std::uint32_t>(header);
    const std::uint32_t height = qFromBigEndian<std::uint32_t>(header + 4);
    if (width == 0 || height == 0 || width > std::uint32_t(MaxPictureSide) ||
        height > std::uint32_t(MaxPictureSide) || std::int64_t(width) * height > MaxPicturePixels)
        return false;
    PictureChunks picture;
    if (!findPictureChunks(chunks, picture))
        return false;

    const std::size_t rowBytes = std::size_t(width) + 1;
    const std::size_t rawSize = rowBytes * height;
    // Not cleared: inflateRows fails unless it writes all of it.
    const std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[rawSize]);
    if (!inflateRows(picture.data, raw.get(), rawSize))
        return false;

    QImage result(int(width), int(height), QImage::Format_Indexed8);
    if (result.isNull())
        return false;
    const QList<QRgb> table = colourTable(picture);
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
    const qsizetype colours = table.size();
    if (colours < 256)
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t *row = result.scanLine(int(y));
            std::replace_if(
                row, row + width, [&](std::uint8_t index) { return index >= colours; },
                std::uint8_t(0));
        }
    image = std::move(result);
    return true;
}

} // namespace Cli
