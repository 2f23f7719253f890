// The current picture to and from the clipboard and BMP files.

#include "app/tstimain.h"

void TSTIMain::TBBmToClipClick()
{
    if (!State.documentOpen())
        return;
    // TODO: copy the picture to the clipboard.
}

void TSTIMain::TBBmToFileClick()
{
    if (!State.documentOpen())
        return;
    // TODO: save the picture as a BMP file.
}

void TSTIMain::TBBmFromClipClick()
{
    if (!State.documentOpen())
        return;
    // TODO: replace the picture by the clipboard's.
}

void TSTIMain::TBBmFromFileClick()
{
    if (!State.documentOpen())
        return;
    // TODO: replace the picture by a BMP file.
}
