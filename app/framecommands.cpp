// Frame list editing, key frames and new documents.

#include "app/tstimain.h"

void TSTIMain::TBNewStiClick()
{
    // TODO: new-file dialog, then a new single page or collection.
}

void TSTIMain::TBAddLClick(bool after)
{
    if (!State.documentOpen() || State.Document.Header.TypeCode != MultiPage)
        return;
    Q_UNUSED(after);
    // TODO: insert an empty picture before or after the current one.
}

void TSTIMain::TBDelPicClick()
{
    if (!State.documentOpen() || State.Document.Header.TypeCode != MultiPage)
        return;
    // TODO: delete (or clear the only) picture.
}

void TSTIMain::CBKeyFrameClick()
{
    if (!State.documentOpen() || State.Document.Header.TypeCode != Animation)
        return;
    // TODO: record an undo entry and set the current picture's key frame.
}
