#pragma once
// Where a picture keeps index 0 as a literal pixel instead of a transparent
// run: shared by the codec, which finds and writes them, and the picture,
// which carries them across edits.

#include <cstdint>
#include <vector>

namespace StiCodec {

// Places where a stream stores index 0 as a literal byte instead of a
// transparent run. The game draws such a pixel in palette colour 0, not see-
// through, so they are kept across a re-encode. Each place is packed as
// (row << 16) | column; lists are in row-major order.
using LiteralZeros = std::vector<std::uint32_t>;

constexpr std::uint32_t packPlace(int column, int row)
{
    return (std::uint32_t(row) << 16) | std::uint32_t(column);
}
constexpr int placeColumn(std::uint32_t place)
{
    return int(place & 0xFFFF);
}
constexpr int placeRow(std::uint32_t place)
{
    return int(place >> 16);
}

} // namespace StiCodec
