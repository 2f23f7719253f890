// Undo history.

#include "app/tstimain.h"

void TSTIMain::TBUndoClick()
{
    if (!State.documentOpen())
        return;
    RestoreUndo();
}

void TSTIMain::PushUndo()
{
    State.Modified = true;
    // TODO: record the view, offsets, key frame and palette as the newest entry.
}

void TSTIMain::RestoreUndo()
{
    if (State.UndoTop < 0)
        return;
    // TODO: bring the newest entry back.
}
