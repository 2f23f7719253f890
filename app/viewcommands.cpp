// The canvas view: zoom, commit, transparency, display offsets, layout.

#include "app/tstimain.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>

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
    // TODO: the full scroll-box layout (scroll bars, display offsets). For now
    // the box is centred and no larger than the panel.
    const QSize view = I1->size();
    const int width = qMin(P1->width(), qMin(view.width() + 4, SB1->maximumWidth()));
    const int height = qMin(P1->height(), qMin(view.height() + 4, SB1->maximumHeight()));
    SB1->setGeometry((P1->width() - width) / 2, (P1->height() - height) / 2, width, height);
}

void TSTIMain::CommitView(int pictureIndex)
{
    Q_UNUSED(pictureIndex);
    // TODO: write the view back into the picture (nothing can be edited yet).
}

void TSTIMain::ChangeZoom(int step)
{
    Q_UNUSED(step);
    // TODO: rescale the view to the next zoom.
}

void TSTIMain::RenderView(const QImage &bitmap, int factor)
{
    Q_UNUSED(factor);
    // TODO: enlarge by factor; for now the picture is shown as it is.
    I1->setPixmap(QPixmap::fromImage(bitmap));
    I1->resize(bitmap.size());
    P1Resize();
}

void TSTIMain::UpdateView()
{
    if (!State.documentOpen())
        return;
    if (State.ReloadView || State.ShownPicture != State.CurrentPicture) {
        if (const QImage *bitmap = State.Document.picture(State.CurrentPicture).GetBitmap())
            RenderView(*bitmap, 1);
        State.ReloadView = false;
        State.ViewDirty = false;
        State.ShownPicture = State.CurrentPicture;
    }
    // TODO: transparency display.
}

void TSTIMain::ComputeDisplayOrigin()
{
    // TODO: common origin of the display offsets.
}
