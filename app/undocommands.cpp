// Undo: taking back the newest recorded change.

#include "app/tstimain.h"

void TSTIMain::TBUndoClick()
{
    RefreshFor(Edit.undo());
}
