// The palette bar: painting, choosing the two colours, editing an entry in
// the colour picker, exchanging the two chosen entries.

#include "app/tstimain.h"
#include "colour/palettebar.h"
#include "colour/tfcolselect.h"

void TSTIMain::PaintPaletteBar(int column, int row)
{
    PBPal->PaintPaletteBar(column, row);
}

void TSTIMain::PBPalClick(const QPoint &position)
{
    PBPal->PBPalClick(position);
}

void TSTIMain::PBPalMouseUp(Qt::MouseButton button, const QPoint &position)
{
    PBPal->PBPalMouseUp(button, position);
}

void TSTIMain::PBPalDblClick(const QPoint &position)
{
    PBPal->PBPalDblClick(position);
}

void TSTIMain::PaletteEntryEdit(int entry)
{
    if (!State.documentOpen() || entry < 0 || entry > 255)
        return;
    const int old = State.Document.PaletteEntry(entry);
    FColSelect->ChosenColor = ColourValue(old);
    Modal().exec(*FColSelect);
    if (int(FColSelect->ChosenColor) == old)
        return;
    PushUndo();
    State.Document.PaletteEntry(entry, int(FColSelect->ChosenColor));
    State.ReloadView = true;
    RefreshMainWindow();
    PaintPaletteBar(entry % 8, entry / 8);
}

void TSTIMain::TBExchangeClick()
{
    if (!State.documentOpen() || State.isSinglePage())
        return;
    // The pictures keep their looks but their indices change: that is a change
    // of the document that must not be lost without the save question.
    if (State.Document.SwapPaletteEntries(State.ForeColorIndex, State.BackColorIndex))
        State.Modified = true;
    PaintPaletteBar(-1, -1);
    State.ReloadView = true;
    RefreshMainWindow();
}
