// Undo and redo: taking back the newest recorded change, and taking an
// undone one again.

#include "app/tstimain.h"

void TSTIMain::TBUndoClick()
{
    const EditorChanges changes = Edit.undo();
    // A list command undone selects the pictures it worked on again.
    if (Edit.chosenPictures().isEmpty())
        RefreshFor(changes);
    else
        RefreshForList(changes);
}

void TSTIMain::TBRedoClick()
{
    const EditorChanges changes = Edit.redo();
    if (Edit.chosenPictures().isEmpty())
        RefreshFor(changes);
    else
        RefreshForList(changes);
}
