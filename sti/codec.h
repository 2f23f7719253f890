#pragma once
// Pixel codec of STI pictures. Indexed pictures are stored as a run-length
// stream (per row: 0x01-0x7F = that many literal indices follow, 0x81-0xFF =
// that many transparent pixels, 0x80 = an empty transparent run, 0x00 = end of
// row); a single page as little-endian 5-6-5 words. Stateless free functions
// over rows, usable without a document (for instance by a command-line tool).

#include "literalzeros.h"
#include <QByteArray>
#include <QImage>
#include <QList>

#include <QRgb>
#include <cstdint>

namespace StiCodec {

// A row of width w never needs more than 2 * (w + 1) bytes of stream.
constexpr std::int64_t rleBound(int width, int height)
{
    return 2 * (std::int64_t(width) + 1) * height;
}

// Encodes one row of width palette indices into out, which must have room for
// 2 * (width + 1) bytes. Returns the number of bytes written (the row always
// ends with 0x00; runs are cut at 127 pixels; index 0 is always transparent).
std::size_t encodeRleRow(const std::uint8_t *pixels, int width, std::uint8_t *out);

// Encodes height rows of width palette indices, row r at bits + r *
// bytesPerLine, into out, which must have room for rleBound(width, height)
// + 16 bytes. Returns the number of bytes written.
std::size_t encodeRle(const std::uint8_t *bits, std::ptrdiff_t bytesPerLine, int width, int height,
                      std::uint8_t *out);

// Encodes every row of an 8-bit image (each byte read as a palette index).
// Other formats give an empty stream. A pixel that holds index 0 at one of
// literalZeros (row-major order) is written as a literal 0.
QByteArray encodeRle(const QImage &image, const LiteralZeros &literalZeros = {});

// What decodeRle noticed on its way, as flags: each may be set where there
// is nothing (findLiteralZeros and findDamage then tell), but is never
// missing where there is something.
enum DecodeNote : unsigned
{
    NothingNoted = 0,
    MayHoldLiteralZero = 1,
    MayBeDamaged = 2,
};

// Decodes a stream into height rows of width pixels, row r starting at
// bits + r * bytesPerLine (bytesPerLine >= width). Every pixel of the rows is
// written: pixels the stream does not reach are 0. A row that has received
// width pixels ends even without its 0x00; bytes beyond size are never read,
// and bytes left after the last row are ignored. Nothing past the last row's
// last pixel is written, except the slack bytes the caller allows there
// (more slack lets whole blocks be written up to the picture's end); bytes
// between rows (padding) may be written. Returns DecodeNote flags.
unsigned decodeRle(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                   std::ptrdiff_t bytesPerLine, int width, int height, std::size_t slack = 0);

// Where a stream does not describe its picture of width x height exactly, so
// that the decoder had to make pixels up or leave them out. Rows count from
// 0. A row that ends at its width without its 0x00 is no damage: its pixels
// are all there.
struct StreamDamage
{
    // The row the data ends in before the picture's last pixel (the rest
    // stays transparent), also in the middle of a literal run; -1 when the
    // data reaches the end.
    int endsInRow = -1;
    // Rows given more pixels than the width (the rest is cut off): how many,
    // and the first with its number of pixels.
    int longRows = 0;
    int firstLongRow = -1;
    int firstLongPixels = 0;
    // Rows ended by 0x00 before the width (the rest stays transparent).
    int shortRows = 0;
    int firstShortRow = -1;
    int firstShortPixels = 0;
    // Bytes after the last row.
    std::size_t leftOver = 0;

    bool any() const { return endsInRow >= 0 || longRows || shortRows || leftOver; }
    bool operator==(const StreamDamage &) const = default;
};

// The damage of a stream, by the decoding rules one control byte at a time
// (literal pixels are stepped over, not read).
StreamDamage findDamage(const std::uint8_t *data, std::size_t size, int width, int height);
StreamDamage findDamage(const QByteArray &data, int width, int height);

// Every pixel of index from in a picture of width x height becomes to,
// written into the stream in place: only literal runs hold indices other
// than 0, so the transparent runs and the stream's length stay. Neither index
// may be 0. Bytes the decoder never shows (beyond the width, after the last
// row) are left alone. Returns whether a pixel changed.
bool replaceLiteralIndex(std::uint8_t *data, std::size_t size, int width, int height,
                         std::uint8_t from, std::uint8_t to);
// Whether a pixel of the picture has index from (not 0); nothing is written.
bool holdsLiteralIndex(const std::uint8_t *data, std::size_t size, int width, int height,
                       std::uint8_t from);

// Where a stream places a literal 0 in a picture of width x height.
LiteralZeros findLiteralZeros(const std::uint8_t *data, std::size_t size, int width, int height);
LiteralZeros findLiteralZeros(const QByteArray &data, int width, int height);

// Decodes into a new 8-bit image with the given colour table. Returns a null
// image when width or height is not positive or the image cannot be allocated.
// literalZeros, when given, receives the places of literal zeros; damage, when
// given, what the stream fails to describe (found only where the decoder
// noticed something, so undamaged pictures cost nothing more).
QImage decodeRle(const QByteArray &data, int width, int height, const QList<QRgb> &colourTable,
                 LiteralZeros *literalZeros = nullptr, StreamDamage *damage = nullptr);

// One 5-6-5 word from 8-bit channels: the top 5, 6 and 5 bits.
constexpr std::uint16_t toWord565(int r, int g, int b)
{
    return std::uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Encodes an image as 2 * width * height bytes of little-endian 5-6-5 words,
// rows top to bottom. Format_RGB16 rows are taken as they are; any other format
// goes through 32-bit colour first.
QByteArray encodeHighColour(const QImage &image);

// Decodes little-endian 5-6-5 words into height rows of width native-endian
// words (Format_RGB16 rows). Pixels beyond the data are black.
void decodeHighColour(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                      std::ptrdiff_t bytesPerLine, int width, int height);

// Decodes into a new Format_RGB16 image; null when the size is not positive or
// the image cannot be allocated.
QImage decodeHighColour(const QByteArray &data, int width, int height);

} // namespace StiCodec
