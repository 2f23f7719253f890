#pragma once
// What the PNG writer and reader of indexed pictures share: the file's
// signature and the frame around each chunk.

#include <cstdint>

namespace Cli::Png {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr int SignatureSize = 8;
// Length, type and CRC around a chunk's data.
constexpr int ChunkFrame = 12;
constexpr int HeaderDataSize = 13;
// The header's colour type of palette pictures.
constexpr std::uint8_t PaletteColourType = 3;

// A chunk's name as the big-endian number it is stored as.
constexpr std::uint32_t chunkType(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

} // namespace Cli::Png
