// Frame list editing, key frames and new documents.

#include "app/paths.h"
#include "app/tfnew.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"

#include <QCheckBox>

void TSTIMain::TBNewStiClick()
{
    FNew->PaletteFileName = DirectoryPart(Edit.State.FileName);
    Modal().exec(*FNew);
    if (!FNew->Accepted || !QuerySaveChanges())
        return;
    // A collection that cannot find its palette file falls back to the
    // palette of the file that was open.
    const EditorChanges changes = Edit.newDocument(
        std::uint32_t(FNew->NewFileType), FNew->PaletteFileName, FNew->NewPictureSize);
    Edit.State.FileName = DirectoryPart(Edit.State.FileName);
    P1->scrollToTopLeft();
    RefreshFor(changes);
}

void TSTIMain::TBAddLClick(bool after)
{
    RefreshFor(Edit.insertPicture(after));
}

void TSTIMain::TBDelPicClick()
{
    RefreshFor(Edit.deletePicture());
}

void TSTIMain::CBKeyFrameClick()
{
    RefreshFor(Edit.setKeyFrame(CBKeyFrame->isChecked()));
}
