/*
 * Converts between the 64-byte little-endian STI header and StiHeader and writes the palette as
 * packed colour bytes. It also reads and sets the record-size field inside the stored header tail,
 * and decides the picture size of a single page.
 */
#include "stiformat.h"

#include "stiheader.h"

#include <cstring>

namespace StiFormat {

bool parseHeader(const std::uint8_t *bytes, StiHeader &header)
{
    // On a magic mismatch the header is left untouched; any other 64 bytes are accepted.
    if (std::memcmp(bytes, Magic, sizeof Magic) != 0)
        return false;
    header.Preserved4 = qFromLittleEndian<std::uint32_t>(bytes + 4);
    header.TotalDataSize = qFromLittleEndian<std::uint32_t>(bytes + 8);
    header.Preserved12 = qFromLittleEndian<std::uint32_t>(bytes + 12);
    header.TypeCode = qFromLittleEndian<std::uint32_t>(bytes + 16);
    header.FileHeight = qFromLittleEndian<std::int16_t>(bytes + 20);
    header.FileWidth = qFromLittleEndian<std::int16_t>(bytes + 22);
    header.ColourInfo = qFromLittleEndian<std::uint32_t>(bytes + 24);
    header.PictureCount = qFromLittleEndian<std::int16_t>(bytes + 28);
    // The tail keeps header bytes 30 to 63 as they are, so fields not parsed here survive a later
    // save.
    std::memcpy(header.HeaderTail.data(), bytes + HeaderTailOffset, HeaderTailSize);
    return true;
}

// The count goes in separately because a single page stores part of its green mask at offset 28
// instead of a count.
void serialiseHeader(const StiHeader &header, std::int16_t countField, std::uint8_t *bytes)
{
    std::memcpy(bytes, Magic, sizeof Magic);
    qToLittleEndian(header.Preserved4, bytes + 4);
    qToLittleEndian(header.TotalDataSize, bytes + 8);
    qToLittleEndian(header.Preserved12, bytes + 12);
    qToLittleEndian(header.TypeCode, bytes + 16);
    qToLittleEndian(header.FileHeight, bytes + 20);
    qToLittleEndian(header.FileWidth, bytes + 22);
    qToLittleEndian(header.ColourInfo, bytes + 24);
    qToLittleEndian(countField, bytes + 28);
    std::memcpy(bytes + HeaderTailOffset, header.HeaderTail.data(), HeaderTailSize);
}

void serialisePalette(const StiPalette &palette, std::uint8_t *bytes)
{
    for (int i = 0; i < PaletteColours; ++i) {
        const StiPaletteEntry &e = palette.palPalEntry[std::size_t(i)];
        // Three bytes per entry in red, green, blue order; the flags byte is not stored.
        bytes[3 * i] = e.peRed;
        bytes[3 * i + 1] = e.peGreen;
        bytes[3 * i + 2] = e.peBlue;
    }
}

std::uint32_t announcedRecordBytes(const StiHeader &header)
{
    // The tail begins at file offset 30, so the field at offset 48 sits at index 18 of the tail.
    return qFromLittleEndian<std::uint32_t>(header.HeaderTail.data() + RecordBytesOffset -
                                            HeaderTailOffset);
}

void setAnnouncedRecordBytes(StiHeader &header, std::uint32_t bytes)
{
    qToLittleEndian(bytes, header.HeaderTail.data() + RecordBytesOffset - HeaderTailOffset);
}

QSize singlePageSize(const StiHeader &header)
{
    const std::int64_t w = header.FileWidth;
    const std::int64_t h = header.FileHeight;
    // Two bytes per pixel: 320 x 240 with 153600 data bytes gives 320 x 240; any mismatch, zero or
    // negative side falls back to 640 x 480. The 64-bit values keep 2 * w * h from overflowing.
    if (w > 0 && h > 0 && std::int64_t(header.TotalDataSize) == 2 * w * h)
        return QSize(int(w), int(h));
    return QSize(SinglePageWidth, SinglePageHeight);
}

} // namespace StiFormat
