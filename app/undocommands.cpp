// Undo and redo: taking back the newest recorded change, and taking an
// undone one again.

#include "app/tstimain.h"

void TSTIMain::TBUndoClick()
{
    RefreshFor(Edit.undo());
}

void TSTIMain::TBRedoClick()
{
    RefreshFor(Edit.redo());
}
