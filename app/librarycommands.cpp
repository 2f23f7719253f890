// Game libraries in the window: the docked list of a library's entries,
// entries opened as documents, and Save writing the entry back into its
// library (the library file is replaced as a whole, atomically).

#include "app/documentsource.h"
#include "app/librarybrowser.h"
#include "app/messages.h"
#include "app/modalseam.h"
#include "app/tstimain.h"
#include "slf/entryreference.h"
#include "slf/library.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>

QString documentOpenFilter()
{
    const QLatin1Char separator('|');
    return QCoreApplication::translate("GameLibrary",
                                       "STI-Datei oder Spielbibliothek|*.sti;*.slf") +
           separator + Message(MsgStiFilter) + separator +
           QCoreApplication::translate("GameLibrary", "Spielbibliothek|*.slf");
}

bool TSTIMain::ShowLibrary(const QString &path)
{
    if (!LibraryList) {
        LibraryList = new LibraryBrowser(this);
        addDockWidget(Qt::RightDockWidgetArea, LibraryList);
        connect(LibraryList, &LibraryBrowser::entryChosen, this, &TSTIMain::LibraryEntryChosen);
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (LibraryList->libraryPath() != absolute && !LibraryList->setLibrary(absolute)) {
        // The open document and the list stay as they were.
        Modal().message(this, Message(MsgErrorCaption), Message(MsgCannotOpenFile),
                        LibraryList->errorString());
        return false;
    }
    LibraryList->show();
    resizeDocks({LibraryList}, {LibraryList->preferredWidth()}, Qt::Horizontal);
    return true;
}

void TSTIMain::LibraryEntryChosen(const QString &reference)
{
    if (!QuerySaveChanges())
        return;
    OpenFile(reference, true);
    RefreshMainWindow();
}

bool TSTIMain::SaveIntoLibrary()
{
    QString libraryPath;
    QString entry;
    Slf::splitEntryReference(FileName, libraryPath, entry);
    Edit.CommitView(-1);
    QBuffer buffer;
    Slf::Library library;
    int index = -1;
    const bool saved = buffer.open(QIODevice::WriteOnly) && Edit.State.Document.Save(buffer) &&
                       library.open(libraryPath) && (index = library.index().find(entry)) >= 0 &&
                       library.replace(index, buffer.data());
    if (!saved) {
        const QString reason = library.isOpen() && index < 0
                                   ? missingEntryReason(libraryPath, entry)
                                   : library.errorString();
        Modal().message(this, Message(MsgErrorCaption), Message(MsgSaveStiFailed), reason);
        return false;
    }
    Edit.saved();
    // The list shows the new sizes and lets go of the replaced file.
    if (LibraryList && LibraryList->libraryPath() == libraryPath)
        LibraryList->setLibrary(libraryPath);
    return true;
}
