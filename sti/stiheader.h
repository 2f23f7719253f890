#pragma once
// The 64-byte STI header as the document keeps it, with the palette of the
// indexed kinds and the colour table built from it.

#include <QList>
#include <QRgb>
#include <array>
#include <cstdint>

enum StiTypeCode : std::uint32_t
{
    SinglePage = 4,
    MultiPage = 40,
    Animation = 41,
};

// One palette entry in the layout of a logical palette.
struct StiPaletteEntry
{
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
};

struct StiPalette
{
    std::uint16_t palVersion = 0;
    std::uint16_t palNumEntries = 0;
    std::array<StiPaletteEntry, 256> palPalEntry{};
};

class StiHeader
{
public:
    std::int32_t DataStart = 0;
    // The colour table handed to indexed bitmaps; empty while there is none
    // (a single page, or before a palette was read).
    QList<QRgb> PaletteHandle;
    StiPalette Palette;
    std::int16_t PictureCount = 0;
    std::uint32_t TotalDataSize = 0;
    std::uint32_t Preserved4 = 0;
    std::uint32_t Preserved12 = 0;
    std::uint32_t TypeCode = 0;
    std::int16_t FileHeight = 0;
    std::int16_t FileWidth = 0;
    std::uint32_t ColourInfo = 0;
    std::array<std::uint8_t, 34> HeaderTail{};

    bool isSinglePage() const { return TypeCode == SinglePage; }
    bool isAnimation() const { return TypeCode == Animation; }

    // Rebuilds PaletteHandle from Palette; clears it for a single page.
    void RebuildPaletteHandle();
};
