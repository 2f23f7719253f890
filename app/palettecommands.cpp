// Palette files and the palette bar.

#include "app/tstimain.h"

void TSTIMain::TBSavePalClick()
{
    if (!State.documentOpen())
        return;
    // TODO: save the palette as .stp, .col or .act.
}

void TSTIMain::TBLoadPalClick()
{
    if (!State.documentOpen())
        return;
    // TODO: choose a palette file and LoadPaletteFile it.
}

void TSTIMain::LoadPaletteFile(const QString &path)
{
    Q_UNUSED(path);
    // TODO: load the document palette from a palette or BMP file.
}

void TSTIMain::TBDefPalClick()
{
    // TODO: back to the document's own palette or "pals.bin".
}
