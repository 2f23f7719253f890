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

void TSTIMain::PaintPaletteBar(int column, int row)
{
    Q_UNUSED(column);
    Q_UNUSED(row);
    // TODO: paint the swatches into PBPal.
}

void TSTIMain::PBPalClick(const QPoint &position)
{
    if (!State.documentOpen())
        return;
    Q_UNUSED(position);
    // TODO: choose the foreground colour.
}

void TSTIMain::PBPalMouseUp(Qt::MouseButton button, const QPoint &position)
{
    if (!State.documentOpen() || button != Qt::RightButton)
        return;
    Q_UNUSED(position);
    // TODO: choose the background colour.
}

void TSTIMain::PBPalDblClick(const QPoint &position)
{
    if (!State.documentOpen())
        return;
    Q_UNUSED(position);
    // TODO: edit the colour in the colour picker.
}

void TSTIMain::TBExchangeClick()
{
    if (!State.documentOpen() || State.isSinglePage())
        return;
    // TODO: exchange the foreground and background entries.
}
