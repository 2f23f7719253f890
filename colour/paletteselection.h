#pragma once
// The foreground and background choice of the palette bar. The main window's
// editor state holds it; the drawing tools read the cached colours.

#include "sti/colourvalue.h"

struct PaletteSelection
{
    int ForeColorIndex = 1;
    int BackColorIndex = 0;
    // Colours of the two chosen entries; refreshed whenever the palette bar
    // paints their cells.
    ColourValue ForeColor = 0;
    ColourValue BackColor = 0;
};
