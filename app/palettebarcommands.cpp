// The palette bar and the two chosen colours under it: painting, editing an
// entry in the colour picker, exchanging the two chosen entries, and why a
// choice was refused.

#include "app/tstimain.h"
#include "colour/colourswatches.h"
#include "colour/palettebar.h"
#include "colour/tfcolselect.h"

#include <QStatusBar>

namespace {

// Long enough to be read, short enough not to hide the bar's fields for long.
constexpr int RefusalShownFor = 5000; // ms

} // namespace

void TSTIMain::PaintPaletteBar(int column, int row)
{
    PBPal->PaintPaletteBar(column, row);
    PBColours->update();
}

void TSTIMain::ShowChosenColours()
{
    PBPal->update();
    PBColours->update();
}

void TSTIMain::PaletteChoiceRefused(int entry, bool foreground)
{
    const QString text =
        foreground
            ? tr("Eintrag %1 ist die Hintergrundfarbe; X tauscht Vorder- und Hintergrundfarbe.")
            : tr("Eintrag %1 ist die Vordergrundfarbe; X tauscht Vorder- und Hintergrundfarbe.");
    statusBar()->showMessage(text.arg(entry), RefusalShownFor);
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
