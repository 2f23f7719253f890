#pragma once
// The picture decoding rules as plainly as they can be written: pre-zero the
// picture, then one control byte and one pixel at a time. The codec tests
// compare the real decoder with it, and the codec benchmark measures it as a
// reference.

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

} // namespace PlainRle
