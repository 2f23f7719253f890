// File commands: open, save, save as and the recent-file list.

#include "app/documentsource.h"
#include "app/messages.h"
#include "app/modalseam.h"
#include "app/paths.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "slf/entryreference.h"
#include "sti/atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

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
        State.AnimDirection = 0;
        return;
    }

    try {
        WaitCursor wait;
        State.CurrentPicture = -1;
        // A file without pictures gives nothing to show or edit; it counts as
        // unreadable like a damaged one.
        const bool loaded = State.Document.Load(source.device()) && State.Document.count() > 0;
        if (loaded) {
            State.OffsetRunRecorded = false;
            State.FileName = source.fileName();
            State.CurrentPicture = 0;
            Undo.Reset(State);
            PaintPaletteBar(-1, -1);
            State.Zoom = 1;
            State.ViewDirty = false;
            if (State.isSinglePage())
                TBDefPalClick();
            State.ReloadView = true;
            State.Modified = false;
            if (addToRecent) {
                LMDMRUList1.add(State.FileName);
                saveRecentFiles();
            }
            ComputeDisplayOrigin();
            P1->scrollToTopLeft();
            // An entry opened from the recent list brings its library's list.
            QString library, entry;
            if (Slf::splitEntryReference(State.FileName, library, entry))
                ShowLibrary(library);
        } else {
            State.Document.ClearPictures();
            P1->replaceView(QImage(), 0, 0); // nothing of the old document stays on show
            State.FileName = DirectoryPart(State.FileName);
            wait.restore();
            // A read error has a reason; a damaged file only its name.
            Modal().message(this, Message(MsgErrorCaption), Message(MsgLoadStiFailed),
                            source.errorDetails());
        }
    } catch (...) {
        // Any other failure ends the load quietly.
    }
    State.AnimDirection = 0;
}

void TSTIMain::TBOpenClick()
{
    if (!QuerySaveChanges())
        return;
    const QString path =
        Modal().openFileName(this, fileRequestBeside(State.FileName, tr("Datei Laden"),
                                                     documentOpenFilter(), StiSuffix));
    if (!path.isEmpty())
        OpenFile(path, true);
    RefreshMainWindow();
}

bool TSTIMain::TBSaveClick()
{
    // Also reached by Ctrl+S while the button is disabled.
    if (!State.documentOpen() || FileNamePart(State.FileName).isEmpty())
        return false;
    if (Slf::isEntryReference(State.FileName))
        return SaveIntoLibrary();

    // A failed save leaves the previous file as it was.
    CommitView(-1);
    QString reason;
    if (!AtomicFile::write(
            State.FileName, [this](QIODevice &out) { return State.Document.Save(out); }, &reason)) {
        Modal().message(this, Message(MsgErrorCaption), Message(MsgSaveStiFailed),
                        fileErrorDetails(State.FileName, reason));
        return false;
    }
    State.Modified = false;
    return true;
}

bool TSTIMain::TBSaveAsClick()
{
    if (!State.documentOpen())
        return false;
    FileDialogRequest request =
        fileRequestBeside(State.FileName, tr("Datei Speichern"), Message(MsgStiFilter), StiSuffix);
    request.reuseLastName = true;
    const QString path = Modal().saveFileName(this, request);
    if (path.isEmpty())
        return false;

    CommitView(-1);
    // The new name stays, in FileName and in the list, also when writing fails.
    State.FileName = QFileInfo(path).absoluteFilePath();
    LMDMRUList1.add(State.FileName);
    saveRecentFiles();
    const bool saved = TBSaveClick();
    RefreshMainWindow();
    return saved;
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
