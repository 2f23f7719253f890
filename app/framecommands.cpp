// Frame list editing, key frames and new documents.

#include "app/paths.h"
#include "app/tfnew.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"

#include <QCheckBox>
#include <QColor>

namespace {

constexpr int NewSinglePageWidth = 640;
constexpr int NewSinglePageHeight = 480;
constexpr int NewCollectionSide = 100;

// An indexed bitmap of the given size in the document's palette, every pixel
// palette index 0.
QImage blankIndexed(const StiHeader &header, int width, int height)
{
    QImage bitmap(width, height, QImage::Format_Indexed8);
    if (bitmap.isNull())
        return bitmap;
    bitmap.setColorTable(header.PaletteHandle);
    bitmap.fill(0u);
    return bitmap;
}

} // namespace

void TSTIMain::TBNewStiClick()
{
    FNew->PaletteFileName = DirectoryPart(State.FileName);
    Modal().exec(*FNew);
    if (!FNew->Accepted)
        return;
    if (!QuerySaveChanges())
        return;

    // The old document's pending edits go with it; the refreshes that the
    // palette load runs show an empty canvas rather than the old picture.
    State.CurrentPicture = -1;
    State.ViewDirty = false;
    P1->replaceView(QImage(), 0, 0);

    const int type = FNew->NewFileType;
    State.Document.New(std::uint32_t(type));
    if (type == MultiPage)
        LoadPaletteFile(FNew->PaletteFileName);

    State.FileName = DirectoryPart(State.FileName);
    State.CurrentPicture = 0;
    Undo.Reset(State);
    PaintPaletteBar(-1, -1);
    State.Zoom = 1; // the rebuild below renders at this zoom
    State.ViewDirty = false;
    State.ReloadView = true;
    State.Modified = true;

    if (type == SinglePage) {
        QImage page(NewSinglePageWidth, NewSinglePageHeight, QImage::Format_RGB16);
        page.fill(QColor(toQRgb(ColourValue(State.Document.PaletteEntry(0)))));
        State.Document.append(StiPicture(&State.Document.Header, page));
        TBDefPalClick();
    } else {
        State.Document.append(
            StiPicture(&State.Document.Header,
                       blankIndexed(State.Document.Header, NewCollectionSide, NewCollectionSide)));
    }

    ComputeDisplayOrigin();
    P1->scrollToTopLeft();
    State.OffsetRunRecorded = false;
    RefreshMainWindow();
}

void TSTIMain::TBAddLClick(bool after)
{
    if (!State.documentOpen() || State.Document.Header.TypeCode != MultiPage)
        return;
    // The file's picture count is a signed 16-bit field.
    if (State.Document.count() >= MaxPictureCount)
        return;

    const int index = State.CurrentPicture + (after ? 1 : 0);
    const QImage *bitmap = State.Document.picture(State.CurrentPicture).GetBitmap();
    const StiPicture blank =
        bitmap ? StiPicture(&State.Document.Header,
                            blankIndexed(State.Document.Header, bitmap->width(), bitmap->height()))
               : StiPicture(&State.Document.Header);
    State.Document.insert(index, blank);

    // Pending view edits and undo entries stay with the picture they were
    // made on, which may just have moved up.
    if (State.ShownPicture >= index)
        ++State.ShownPicture;
    Undo.pictureInserted(State, index);

    State.CurrentPicture = index;
    State.ReloadView = true;
    State.Modified = true;
    State.OffsetRunRecorded = false;
    RefreshMainWindow();
}

void TSTIMain::TBDelPicClick()
{
    if (!State.documentOpen() || State.Document.Header.TypeCode != MultiPage)
        return;

    const int index = State.CurrentPicture;
    if (State.Document.count() >= 2) {
        State.Document.remove(index);
        Undo.pictureRemoved(State, index);
        // Edits pending for the deleted picture go with it; those of another
        // picture follow it to its new place.
        if (State.ShownPicture == index) {
            State.ViewDirty = false;
            State.ShownPicture = -1;
        } else if (State.ShownPicture > index) {
            --State.ShownPicture;
        }
        if (State.CurrentPicture >= State.Document.count())
            State.CurrentPicture = State.Document.count() - 1;
    } else {
        // The only picture is cleared instead, keeping its size and offsets.
        if (QImage *bitmap = State.Document.picture(index).GetBitmap())
            bitmap->fill(0u);
        if (State.ShownPicture == index)
            State.ViewDirty = false;
    }

    // A deletion changes the file as much as an insertion does: closing must
    // not lose it without the save question.
    State.Modified = true;
    State.ReloadView = true;
    State.OffsetRunRecorded = false;
    RefreshMainWindow();
}

void TSTIMain::CBKeyFrameClick()
{
    if (!State.documentOpen() || State.Document.Header.TypeCode != Animation)
        return;
    if (State.CurrentPicture >= State.Document.count())
        return;
    const bool checked = CBKeyFrame->isChecked();
    if (State.Document.picture(State.CurrentPicture).KeyFrame == checked)
        return;
    PushUndo();
    State.Document.picture(State.CurrentPicture).KeyFrame = checked;
    RefreshMainWindow();
}
