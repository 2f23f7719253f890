// The canvas view: zoom, commit, transparency, display offsets, layout.

#include "app/tstimain.h"

#include "canvas/canvasview.h"

#include <QToolButton>

void TSTIMain::TBMagClick()
{
    if (!State.documentOpen())
        return;
    // TODO: ChangeZoom(1).
}

void TSTIMain::TBTransparentppClick()
{
    RefreshMainWindow();
}

void TSTIMain::CBShowPosClick()
{
    P1Resize();
    RefreshMainWindow();
}

void TSTIMain::CSEOxChange()
{
    if (!State.documentOpen())
        return;
    // TODO: filter the text and set the current picture's OffsetX.
}

void TSTIMain::CSEOyChange()
{
    if (!State.documentOpen())
        return;
    // TODO: filter the text and set the current picture's OffsetY.
}

void TSTIMain::P1Resize()
{
    P1->P1Resize();
}

void TSTIMain::CommitView(int pictureIndex)
{
    P1->CommitView(pictureIndex);
}

void TSTIMain::ChangeZoom(int step)
{
    P1->ChangeZoom(step);
}

void TSTIMain::RenderView(const QImage &bitmap, int factor)
{
    P1->RenderView(bitmap, factor);
}

void TSTIMain::UpdateView()
{
    if (State.documentOpen())
        P1->UpdateView(TBTransparent->isChecked());
}

void TSTIMain::ComputeDisplayOrigin()
{
    P1->ComputeDisplayOrigin();
}
