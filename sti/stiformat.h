#pragma once
// Byte layout of STI files: section offsets and sizes, the header templates of
// new files, and (de)serialisation of the fixed-size header and table entries.
// All integers in the file are little-endian.

#include <QSize>
#include <QtEndian>
#include <array>
#include <cstdint>

class StiHeader;
struct StiPalette;

namespace StiFormat {

inline constexpr char Magic[4] = {'S', 'T', 'C', 'I'};
inline constexpr int HeaderSize = 64;
inline constexpr int PaletteOffset = 64;
inline constexpr int PaletteColours = 256;
inline constexpr int PaletteSize = 3 * PaletteColours;
inline constexpr int TableOffset = PaletteOffset + PaletteSize; // 832
inline constexpr int EntrySize = 16;
inline constexpr int AnimationRecordSize = 16;
inline constexpr int HeaderTailOffset = 30;
inline constexpr int HeaderTailSize = 34;

// A single page is 640 x 480 unless its header says otherwise (see singlePageSize).
inline constexpr int SinglePageWidth = 640;
inline constexpr int SinglePageHeight = 480;
// Offset 24 of a single page: the red mask; offsets 28-29: the low half of the
// green mask, written in place of the picture count.
inline constexpr std::uint32_t SinglePageRedMask = 0xF800;
inline constexpr std::int16_t SinglePageGreenMaskLow = 0x07E0;

// Offsets 30-63 of a new file.
inline constexpr std::array<std::uint8_t, HeaderTailSize> SinglePageTail = {
    0x00, 0x00,             // 30-31: upper half of the green mask
    0x1F, 0x00, 0x00, 0x00, // 32-35: blue mask
    0x00, 0x00, 0x00, 0x00, // 36-39: no alpha mask
    0x05, 0x06, 0x05, 0x00, // 40-43: bits of red, green, blue, alpha
    0x10,                   // 44: bits per pixel
};
inline constexpr std::array<std::uint8_t, HeaderTailSize> MultiPageTail = {
    0x08, 0x08,             // 30-31: red and green bits per palette entry
    0x08, 0x00, 0x00, 0x00, // 32-35: blue bits per palette entry
    0x00, 0x00, 0x00, 0x00, // 36-39
    0x00, 0x00, 0x00, 0x00, // 40-43
    0x08,                   // 44: bits per pixel
};

// Offset 48 (in the rest of the header): the size in bytes of the animation
// records that follow the pixel data. Animations carry them by their type
// code; some tools also give them to plain collections and announce them here.
inline constexpr int RecordBytesOffset = 48;
std::uint32_t announcedRecordBytes(const StiHeader &header);
void setAnnouncedRecordBytes(StiHeader &header, std::uint32_t bytes);

// File offset of the first pixel-data byte of an indexed file with count pictures.
constexpr std::int64_t dataStart(std::int64_t count)
{
    return TableOffset + EntrySize * count;
}

// One sub-image table entry. Height comes before width in the file.
struct SubImageEntry
{
    std::uint32_t position = 0; // counted from the data start
    std::uint32_t size = 0;
    std::int16_t offsetX = 0;
    std::int16_t offsetY = 0;
    std::int16_t height = 0;
    std::int16_t width = 0;
};

inline SubImageEntry parseEntry(const std::uint8_t *p)
{
    SubImageEntry e;
    e.position = qFromLittleEndian<std::uint32_t>(p);
    e.size = qFromLittleEndian<std::uint32_t>(p + 4);
    e.offsetX = qFromLittleEndian<std::int16_t>(p + 8);
    e.offsetY = qFromLittleEndian<std::int16_t>(p + 10);
    e.height = qFromLittleEndian<std::int16_t>(p + 12);
    e.width = qFromLittleEndian<std::int16_t>(p + 14);
    return e;
}

// Whether an entry may be read: a sane picture size, and data inside the
// region behind the data start with no more data in all (total, summed here)
// than the region holds; entries sharing bytes could otherwise multiply the
// memory a small file asks for.
inline bool entryFits(const SubImageEntry &e, std::int64_t region, std::int64_t maxPixels,
                      std::int64_t &total)
{
    if (e.width < 0 || e.height < 0 || std::int64_t(e.width) * e.height > maxPixels)
        return false;
    total += e.size;
    return std::int64_t(e.position) + e.size <= region && total <= region;
}

inline void serialiseEntry(const SubImageEntry &e, std::uint8_t *p)
{
    qToLittleEndian(e.position, p);
    qToLittleEndian(e.size, p + 4);
    qToLittleEndian(e.offsetX, p + 8);
    qToLittleEndian(e.offsetY, p + 10);
    qToLittleEndian(e.height, p + 12);
    qToLittleEndian(e.width, p + 14);
}

// Reads the 64 header bytes into header (magic not checked; the palette is
// separate). Returns false when the magic is not "STCI".
bool parseHeader(const std::uint8_t *bytes, StiHeader &header);
// Writes header as 64 bytes; countField goes to offset 28.
void serialiseHeader(const StiHeader &header, std::int16_t countField, std::uint8_t *bytes);
// Writes the palette's 256 entries as 768 bytes of red, green, blue.
void serialisePalette(const StiPalette &palette, std::uint8_t *bytes);

// The size of the one picture of a single page: the header's width and height
// (offsets 22 and 20) when the pixel data size at offset 8 is exactly two bytes
// for each of their pixels, 640 x 480 otherwise. Real files come in many sizes.
QSize singlePageSize(const StiHeader &header);

} // namespace StiFormat
