#pragma once
// The picture codec's rules as plainly as they can be written. Decoding:
// pre-zero the picture, then one control byte and one pixel at a time.
// Encoding: one pixel at a time, keeping the place of the open control byte.
// The codec tests compare the real codec with them, and the codec benchmark
// measures them as references.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace PlainRle {

inline void decode(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                   std::ptrdiff_t bytesPerLine, int width, int height)
{
    for (int r = 0; r < height; ++r)
        std::memset(bits + r * bytesPerLine, 0, std::size_t(width));
    std::size_t pos = 0;
    int row = 0;
    int col = 0;
    while (pos < size && row < height) {
        const std::uint8_t c = data[pos];
        if (col >= width || c == 0) {
            ++row;
            col = 0;
            if (c == 0)
                ++pos;
        } else if (c >= 0x80) {
            col += c - 0x80;
            ++pos;
        } else {
            ++pos;
            for (int i = 0; i < c && pos < size; ++i, ++pos, ++col)
                if (col < width)
                    bits[row * bytesPerLine + col] = data[pos];
        }
    }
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
