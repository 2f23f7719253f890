// Whole pictures on the clipboard, between documents as within one. Within
// the program they travel in a private form (sti/pictureclip.h) that
// rebuilds them exactly; other programs get the current picture as an image.

#include "app/messages.h"
#include "app/picturestrip.h"
#include "app/tstimain.h"
#include "app/windowshortcut.h"
#include "sti/sti.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

// Creates the Ctrl+Shift+C and Ctrl+Shift+V actions, also adds them to the strip's list, and hangs
// each on a drop-down menu of the matching clipboard button.
void TSTIMain::buildPictureClipboard()
{
    ACopyPictures =
        addWindowShortcut(this, "ACopyPictures", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
    ACopyPictures->setText(tr("Bilder kopieren"));
    APastePictures =
        addWindowShortcut(this, "APastePictures", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)});
    APastePictures->setText(tr("Bilder einfügen"));
    connect(ACopyPictures, &QAction::triggered, this, &TSTIMain::CopyPicturesClick);
    connect(APastePictures, &QAction::triggered, this, &TSTIMain::PastePicturesClick);

    QListView *list = DStrip->list();
    list->addAction(ACopyPictures);
    list->addAction(APastePictures);

    // The clipboard buttons keep their click and offer the whole pictures
    // beside it.
    const auto menuOf = [](QToolButton *button, const char *name, QAction *action) {
        auto *menu = new QMenu(button);
        menu->setObjectName(QLatin1String(name));
        menu->addAction(action);
        button->setMenu(menu);
        // MenuButtonPopup keeps the button's own click separate from the arrow that opens the
        // menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setFixedSize(34, 22); // room for the drop-down arrow
        return menu;
    };
    PMBmToClip = menuOf(TBBmToClip, "PMBmToClip", ACopyPictures);
    PMBmFromClip = menuOf(TBBmFromClip, "PMBmFromClip", APastePictures);
}

void TSTIMain::CopyPicturesClick()
{
    // Nothing is copied without a document or from a single-page file.
    if (!Edit.State.documentOpen() || Edit.State.isSinglePage())
        return;
    QList<int> pictures = DStrip->selectedPictures();
    // The selection is copied only when it includes the current picture; otherwise the current
    // picture alone is, e.g. selection {2, 3} with current picture 5 copies {5}.
    if (!pictures.contains(Edit.State.CurrentPicture))
        pictures = {Edit.State.CurrentPicture};
    const PictureClip::Clip clip = Edit.copyPictures(pictures);
    if (clip.pictures.empty())
        return;
    auto *data = new QMimeData;
    data->setData(QLatin1String(PictureClip::MimeType), PictureClip::write(clip));
    // The image set beside the private format comes from realSizeView and is the only form other
    // programs can read.
    data->setImageData(Edit.realSizeView());
    QGuiApplication::clipboard()->setMimeData(data);
    ShowNote(clip.pictures.size() == 1
                 ? tr("1 Bild kopiert.")
                 : tr("%1 Bilder kopiert.").arg(qsizetype(clip.pictures.size())));
}

void TSTIMain::PastePicturesClick()
{
    // A single page holds one picture, as for insert.
    if (!Edit.pictureListEditable())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Only the private PictureClip format is accepted; a plain image on the clipboard gets this
    // note instead of being pasted.
    if (!data || !data->hasFormat(QLatin1String(PictureClip::MimeType))) {
        ShowNote(tr("Die Zwischenablage enthält keine Bilder von Varnelo."));
        return;
    }
    QString reason;
    const std::optional<PictureClip::Clip> clip =
        PictureClip::read(data->data(QLatin1String(PictureClip::MimeType)), reason);
    if (!clip) {
        Modal().message(this, Message(MsgErrorCaption),
                        tr("Die Bilder in der Zwischenablage sind beschädigt und werden nicht "
                           "eingefügt."),
                        reason);
        return;
    }
    Editor::PastedPictures pasted;
    const EditorChanges changes = Edit.pastePictures(*clip, &pasted);
    // When the pictures do not fit under MaxPictureCount, an error is shown and the returned
    // changes are not refreshed.
    if (pasted.tooMany) {
        Modal().message(
            this, Message(MsgErrorCaption),
            tr("Die Datei kann nicht mehr als %1 Bilder aufnehmen.").arg(MaxPictureCount));
        return;
    }
    RefreshFor(changes);
    // After the refresh the pasted range is selected in the strip; a count of zero selects
    // nothing.
    if (pasted.count <= 0)
        return;
    DStrip->selectPictures(pasted.first, pasted.count);
    if (pasted.matched)
        ShowNote(tr("Die eingefügten Bilder wurden an die Palette dieser Datei angepasst."));
}
