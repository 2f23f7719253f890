// File commands: open, save, save as and the recent-file list.

#include "app/documentsource.h"
#include "app/librarybrowser.h"
#include "app/messages.h"
#include "app/modalseam.h"
#include "app/paths.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "slf/entryreference.h"
#include "sti/damage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStatusBar>

namespace {

// The hourglass for the length of a load; restored however the load ends.
class WaitCursor
{
public:
    WaitCursor()
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Let the cursor show before the work starts.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (m_active) {
            QGuiApplication::restoreOverrideCursor();
            m_active = false;
        }
    }

private:
    bool m_active = true;
};

const QString StiSuffix = QStringLiteral("sti");

// How long the notice of damaged pictures stays in the status bar.
constexpr int DamageNoticeMs = 15000;

} // namespace

void TSTIMain::OpenFile(const QString &path, bool addToRecent)
{
    if (Slf::isLibraryPath(path) && QFileInfo(path).isFile()) {
        ShowLibrary(path);
        return;
    }
    DocumentSource source(path);
    if (!source.open()) {
        // The open document stays as it was.
        Modal().message(this, Message(MsgErrorCaption), Message(MsgCannotOpenFile),
                        source.errorDetails());
        Edit.State.AnimDirection = 0;
        return;
    }

    try {
        WaitCursor wait;
        Edit.open(source.device());
        if (Edit.State.documentOpen()) {
            Edit.State.FileName = source.fileName();
            if (addToRecent) {
                LMDMRUList1.add(Edit.State.FileName);
                saveRecentFiles();
            }
            P1->scrollToTopLeft();
            // Damaged pictures are shown as they decode; the user hears of it
            // once, without a dialog to click away.
            if (StiDamage::holdsDamage(Edit.State.Document))
                statusBar()->showMessage(
                    QCoreApplication::translate(
                        "StatusBar", "Die Datei enthält beschädigte Bilder; sie werden gezeigt, "
                                     "wie sie sich lesen lassen."),
                    DamageNoticeMs);
            else
                statusBar()->clearMessage();
            // An entry opened from the recent list brings its library's list;
            // a document from elsewhere empties it.
            QString library, entry;
            if (Slf::splitEntryReference(Edit.State.FileName, library, entry))
                ShowLibrary(library);
            else if (LibraryList)
                LibraryList->clear();
        } else {
            Edit.State.FileName = DirectoryPart(Edit.State.FileName);
            wait.restore();
            // A read error has a reason; a damaged file only its name.
            Modal().message(this, Message(MsgErrorCaption), Message(MsgLoadStiFailed),
                            source.errorDetails());
        }
    } catch (...) {
        // Any other failure ends the load quietly.
    }
    Edit.State.AnimDirection = 0;
    PaintPaletteBar(-1, -1);
}

void TSTIMain::TBOpenClick()
{
    if (!QuerySaveChanges())
        return;
    const QString path = Modal().openFileName(
        this, fileRequestBeside(Edit.State.FileName, tr("Datei Laden"), documentOpenFilter(), StiSuffix));
    if (!path.isEmpty())
        OpenFile(path, true);
    RefreshMainWindow();
}

bool TSTIMain::TBSaveClick()
{
    // Also reached by Ctrl+S while the button is disabled.
    if (!Edit.State.documentOpen() || FileNamePart(Edit.State.FileName).isEmpty())
        return false;
    bool saved = false;
    if (Slf::isEntryReference(Edit.State.FileName)) {
        saved = SaveIntoLibrary();
    } else {
        // A failed save leaves the previous file as it was.
        QString reason;
        saved = Edit.save(Edit.State.FileName, &reason);
        if (!saved)
            Modal().message(this, Message(MsgErrorCaption), Message(MsgSaveStiFailed),
                            fileErrorDetails(Edit.State.FileName, reason));
    }
    // The mark of unsaved changes goes at once, not at the next mouse move.
    RefreshMainWindow();
    return saved;
}

bool TSTIMain::TBSaveAsClick()
{
    if (!Edit.State.documentOpen())
        return false;
    FileDialogRequest request =
        fileRequestBeside(Edit.State.FileName, tr("Datei Speichern"), Message(MsgStiFilter), StiSuffix);
    request.reuseLastName = true;
    const QString path = Modal().saveFileName(this, request);
    if (path.isEmpty())
        return false;

    Edit.CommitView(-1);
    // The new name stays, in Edit.State.FileName and in the list, also when writing fails.
    Edit.State.FileName = QFileInfo(path).absoluteFilePath();
    LMDMRUList1.add(Edit.State.FileName);
    saveRecentFiles();
    return TBSaveClick();
}

void TSTIMain::LMDMRUList1Click(const QString &path)
{
    try {
        if (!QuerySaveChanges())
            return;
        OpenFile(path, false); // the entry is listed already
        RefreshMainWindow();
    } catch (...) {
    }
}
