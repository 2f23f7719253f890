// Frame list editing, key frames and new documents.

#include "app/paths.h"
#include "app/tfnew.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"

#include "app/picturestrip.h"

#include <QAction>
#include <QCheckBox>
#include <QListView>

void TSTIMain::TBNewStiClick()
{
    // Hands the dialog the current document's folder as the starting place for its palette file.
    FNew->PaletteFileName = DirectoryPart(Edit.State.FileName);
    Modal().exec(*FNew);
    // Nothing changes if the dialog was cancelled or the user kept unsaved changes. The question
    // comes after the dialog, so a cancelled dialog asks nothing.
    if (!FNew->Accepted || !QuerySaveChanges())
        return;
    // A collection that cannot find its palette file falls back to the
    // palette of the file that was open.
    const EditorChanges changes = Edit.newDocument(std::uint32_t(FNew->NewFileType),
                                                   FNew->PaletteFileName, FNew->NewPictureSize);
    // A new document has no name, only its folder. TBSaveClick then finds an empty file name and
    // does nothing, and Save As starts in that folder.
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
    const QList<int> chosen = ChosenPictures();
    // With more than one picture chosen, the command acts on all of them; with one or none, only
    // on the current picture.
    RefreshForList(chosen.size() > 1 ? Edit.deletePictures(chosen) : Edit.deletePicture());
}

void TSTIMain::DuplicatePictureClick()
{
    const QList<int> chosen = ChosenPictures();
    // Follows the same rule as deletion: the chosen set when it holds more than one picture.
    RefreshForList(chosen.size() > 1 ? Edit.duplicatePictures(chosen) : Edit.duplicatePicture());
}

// The strip's context menu: the picture list commands, on the selected
// pictures where they take several.
void TSTIMain::buildStripMenu()
{
    // With ActionsContextMenu, the list's right-click menu is exactly the actions added to it, in
    // the order they were added.
    DStrip->list()->setContextMenuPolicy(Qt::ActionsContextMenu);
    AInsertBefore = addStripAction("AInsertBefore", tr("Vor diesem Bild ein neues einfügen"),
                                   [this] { TBAddLClick(false); });
    AInsertAfter = addStripAction("AInsertAfter", tr("Nach diesem Bild ein neues einfügen"),
                                  [this] { TBAddLClick(true); });
    ADuplicatePicture = addStripAction("ADuplicatePicture", tr("Bild verdoppeln"),
                                       [this] { DuplicatePictureClick(); });
    ADeletePicture = addStripAction("ADeletePicture", tr("Die gewählten Bilder löschen"),
                                    [this] { TBDelPicClick(); });
    buildStripCommands();
}

QAction *TSTIMain::addStripAction(const char *name, const QString &text,
                                  std::function<void()> handler)
{
    QListView *list = DStrip->list();
    // The list owns the action, so the action lives as long as the strip.
    auto *action = new QAction(text, list);
    action->setObjectName(QLatin1String(name));
    // The window is the connection's context, so the handler is no longer called once the window
    // is destroyed.
    connect(action, &QAction::triggered, this, std::move(handler));
    list->addAction(action);
    return action;
}

void TSTIMain::CBKeyFrameClick()
{
    RefreshFor(Edit.setKeyFrame(CBKeyFrame->isChecked()));
}

void TSTIMain::CBPlayDirectionClick()
{
    // Stored straight into the editor state with no EditorChanges, so the whole window is
    // refreshed instead.
    Edit.State.PlayDirectionOnly = CBPlayDirection->isChecked();
    RefreshMainWindow();
}
