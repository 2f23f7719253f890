// Previews to share, in the menu of the picture-to-file button: the
// pictures as one sprite sheet (PNG and JSON) and the animation as an
// animated GIF, both written as the document shows them, pending edits
// included.

#include "app/messages.h"
#include "app/picturestrip.h"
#include "app/spinedit.h"
#include "app/tstimain.h"
#include "sti/animatedgif.h"
#include "sti/atomicfile.h"
#include "sti/picturegroups.h"
#include "sti/spritesheet.h"
#include "sti/sti.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

void TSTIMain::buildPreviewMenu()
{
    PMBmToFile = new QMenu(TBBmToFile);
    PMBmToFile->setObjectName(QStringLiteral("PMBmToFile"));
    const auto entry = [this](const char *name, const QString &text, auto handler) {
        auto *action = new QAction(text, PMBmToFile);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        PMBmToFile->addAction(action);
        return action;
    };
    ASaveBitmap = entry("ASaveBitmap", tr("Als Bitmap speichern…"), &TSTIMain::TBBmToFileClick);
    ASaveSheet = entry("ASaveSheet", tr("Als Bogen speichern…"), &TSTIMain::SaveSheetClick);
    ASaveGif = entry("ASaveGif", tr("Als GIF speichern…"), &TSTIMain::SaveGifClick);
    // The button's click still saves the current picture.
    TBBmToFile->setMenu(PMBmToFile);
    TBBmToFile->setPopupMode(QToolButton::MenuButtonPopup);
    TBBmToFile->setFixedSize(34, 22); // room for the drop-down arrow
}

QString TSTIMain::PreviewPath(const QString &caption, const QString &filter, const QString &suffix)
{
    if (!Edit.State.documentOpen() || Edit.State.isSinglePage())
        return {};
    const QString path =
        Modal().saveFileName(this, fileRequestBeside(Edit.State.FileName, caption, filter, suffix));
    if (!path.isEmpty())
        Edit.commitPendingView();
    return path;
}

void TSTIMain::SaveSheetClick()
{
    const QString path = PreviewPath(tr("Als Bogen speichern"), tr("Bogen (PNG und JSON)|*.png"),
                                     QStringLiteral("png"));
    if (path.isEmpty())
        return;
    // The selected pictures when there are several, otherwise all of them;
    // an animation gets a row per group.
    const QList<int> selected = DStrip->selectedPictures();
    const std::vector<int> pictures = selected.size() > 1
                                          ? std::vector<int>(selected.begin(), selected.end())
                                          : std::vector<int>();
    const Sti &document = Edit.State.Document;
    const SpriteSheet::Layout layout = document.Header.isAnimation()
                                           ? SpriteSheet::Layout::RowsPerGroup
                                           : SpriteSheet::Layout::Grid;
    SpriteSheet::Sheet sheet;
    QString error;
    if (!SpriteSheet::build(document, pictures, layout, QFileInfo(path).fileName(), sheet, error)) {
        Modal().message(this, Message(MsgErrorCaption), tr("Der Bogen kann nicht erstellt werden."),
                        error);
        return;
    }
    QString failedPath, reason;
    if (!SpriteSheet::write(sheet, path, failedPath, reason))
        ReportPictureNotWritten(failedPath, reason);
}

void TSTIMain::SaveGifClick()
{
    const QString path =
        PreviewPath(tr("Als GIF speichern"), QStringLiteral("GIF|*.gif"), QStringLiteral("gif"));
    if (path.isEmpty())
        return;
    // What the playback shows: with "Richtung abspielen" the current
    // picture's direction, as the game shows it, otherwise every picture; at
    // the playback's delay.
    const Sti &document = Edit.State.Document;
    AnimatedGif::Options options;
    if (document.Header.isAnimation() && Edit.State.PlayDirectionOnly)
        options.group = pictureGroups(document)[std::size_t(Edit.State.CurrentPicture)];
    options.delayMs = CSEDelay->value();
    QString error;
    const QByteArray gif = AnimatedGif::encode(document, options, error);
    if (gif.isEmpty()) {
        Modal().message(this, Message(MsgErrorCaption), tr("Das GIF kann nicht erstellt werden."),
                        error);
        return;
    }
    QString reason;
    if (!AtomicFile::write(path, gif, &reason))
        ReportPictureNotWritten(path, reason);
}
