#pragma once
// The picture codec's rules as plainly as they can be written. Decoding:
// pre-zero the picture, then one control byte and one pixel at a time.
// Encoding: one pixel at a time, keeping the place of the open control byte.
// The codec tests compare the real codec with them, and the codec benchmark
// measures them as references.

#include "sti/codec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace PlainRle {

// damage, when given, receives where the stream does not describe the
// picture exactly: the rows of each kind are counted as they end.
inline void decode(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                   std::ptrdiff_t bytesPerLine, int width, int height,
                   StiCodec::StreamDamage *damage = nullptr)
{
    for (int r = 0; r < height; ++r)
        std::memset(bits + r * bytesPerLine, 0, std::size_t(width));
    StiCodec::StreamDamage found;
    const auto rowEnds = [&](int row, long long pixels, bool byZero) {
        const int counted = int(std::min<long long>(pixels, std::numeric_limits<int>::max()));
        if (pixels > width && found.longRows++ == 0) {
            found.firstLongRow = row;
            found.firstLongPixels = counted;
        }
        if (byZero && pixels < width && found.shortRows++ == 0) {
            found.firstShortRow = row;
            found.firstShortPixels = counted;
        }
    };
    std::size_t pos = 0;
    int row = 0;
    long long col = 0;
    bool cutRun = false;
    while (pos < size && row < height) {
        const std::uint8_t c = data[pos];
        if (col >= width || c == 0) {
            rowEnds(row, col, c == 0);
            ++row;
            col = 0;
            if (c == 0)
                ++pos;
        } else if (c >= 0x80) {
            col += c - 0x80;
            ++pos;
        } else {
            ++pos;
            int i = 0;
            for (; i < c && pos < size; ++i, ++pos, ++col)
                if (col < width)
                    bits[row * bytesPerLine + col] = data[pos];
            cutRun = i < c;
        }
    }
    if (row == height) {
        found.leftOver = size - pos;
    } else {
        // The data ran out in this row: whole only when it is the last row
        // and it got all of its pixels from runs that were all there.
        if (col > width)
            rowEnds(row, col, false);
        const bool rowWhole = col >= width && !cutRun;
        if (!rowWhole)
            found.endsInRow = row;
        else if (row + 1 < height)
            found.endsInRow = row + 1;
    }
    if (damage)
        *damage = found;
}

// Writes the stream of height rows of width indices into out (room for
// 2 * (width + 1) * height bytes); returns the number of bytes written.
inline std::size_t encode(const std::uint8_t *bits, std::ptrdiff_t bytesPerLine, int width,
                          int height, std::uint8_t *out)
{
    std::size_t pos = 0;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t *row = bits + r * bytesPerLine;
        std::size_t control = 0;
        bool open = false;
        bool transparent = false;
        for (int c = 0; c < width; ++c) {
            const bool zero = row[c] == 0;
            if (!open || zero != transparent || out[control] == (zero ? 0xFF : 0x7F)) {
                control = pos++;
                out[control] = zero ? 0x80 : 0x00;
                open = true;
                transparent = zero;
            }
            ++out[control];
            if (!zero)
                out[pos++] = row[c];
        }
        out[pos++] = 0x00;
    }
    return pos;
}

} // namespace PlainRle
