// Undo history: recording before each change, restoring the newest entry.

#include "app/tstimain.h"
#include "canvas/canvasview.h"

void TSTIMain::TBUndoClick()
{
    if (!State.documentOpen())
        return;
    RestoreUndo();
}

void TSTIMain::PushUndo()
{
    Undo.PushUndo(State, *P1);
    RefreshUndoButton();
}

void TSTIMain::RestoreUndo()
{
    if (Undo.RestoreUndo(State, *P1)) {
        RefreshMainWindow();
        PaintPaletteBar(-1, -1);
    }
}
