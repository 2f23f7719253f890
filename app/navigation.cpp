// Frame navigation and animation playback.

#include "app/tstimain.h"

void TSTIMain::TBPrivPicClick()
{
    if (!State.documentOpen())
        return;
    // TODO: one picture back with wrap-around, stop playback, refresh.
}

void TSTIMain::TBNextPicClick()
{
    if (!State.documentOpen())
        return;
    // TODO: one picture forward with wrap-around, stop playback, refresh.
}

void TSTIMain::TBPrivPicMouseDown(Qt::MouseButton button)
{
    if (!State.documentOpen() || button != Qt::RightButton)
        return;
    // TODO: play backwards.
}

void TSTIMain::TBNextPicMouseDown(Qt::MouseButton button)
{
    if (!State.documentOpen() || button != Qt::RightButton)
        return;
    // TODO: play forwards.
}

void TSTIMain::TBSelPicChange()
{
    if (!State.documentOpen())
        return;
    // TODO: go to the track bar's position.
}

void TSTIMain::CSENrPicChange()
{
    if (!State.documentOpen())
        return;
    // TODO: go to the typed picture number.
}

void TSTIMain::CSEDelayChange()
{
    if (!State.documentOpen())
        return;
    // TODO: apply the new delay at once.
}

void TSTIMain::TAniTimer()
{
    if (!State.documentOpen())
        return;
    // TODO: one step in the playback direction.
}
