// The palette bar: painting, editing an entry in the colour picker,
// exchanging the two chosen entries.

#include "app/tstimain.h"
#include "colour/palettebar.h"
#include "colour/tfcolselect.h"

void TSTIMain::PaintPaletteBar(int column, int row)
{
    PBPal->PaintPaletteBar(column, row);
}

void TSTIMain::PaletteEntryEdit(int entry)
{
    if (!Edit.State.documentOpen() || entry < 0 || entry > 255)
        return;
    FColSelect->ChosenColor = ColourValue(Edit.State.Document.PaletteEntry(entry));
    Modal().exec(*FColSelect);
    RefreshFor(Edit.setPaletteEntry(entry, FColSelect->ChosenColor));
}

void TSTIMain::TBExchangeClick()
{
    RefreshFor(Edit.exchangeColours());
}
