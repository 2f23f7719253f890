/*
 * Builds the colour table of indexed bitmaps from the palette; a single page keeps none.
 */
#include "stiheader.h"

void StiHeader::RebuildPaletteHandle()
{
    PaletteHandle.clear();
    if (isSinglePage())
        return;
    PaletteHandle.reserve(int(Palette.palPalEntry.size()));
    for (const StiPaletteEntry &e : Palette.palPalEntry)
        PaletteHandle.append(qRgb(e.peRed, e.peGreen, e.peBlue));
}
