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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>

namespace {

// Windows replaces no file that is open: while another object rewrites the
// library, the list lets go of it, and shows it again (with its filter) when
// the rewrite is over, whatever came of it. Elsewhere it keeps it open.
class ListLetsGoOfLibrary
{
public:
    ListLetsGoOfLibrary(LibraryBrowser *list, const QString &libraryPath)
    {
#ifdef Q_OS_WIN
        if (list && list->libraryPath() == libraryPath) {
            m_list = list;
            m_path = libraryPath;
            m_filter = list->Filter->text();
            list->clear();
        }
#else
        Q_UNUSED(list);
        Q_UNUSED(libraryPath);
#endif
    }
    ~ListLetsGoOfLibrary()
    {
        if (!m_list)
            return;
        m_list->setLibrary(m_path);
        m_list->Filter->setText(m_filter);
    }
    ListLetsGoOfLibrary(const ListLetsGoOfLibrary &) = delete;
    ListLetsGoOfLibrary &operator=(const ListLetsGoOfLibrary &) = delete;

private:
    LibraryBrowser *m_list = nullptr;
    QString m_path;
    QString m_filter;
};

} // namespace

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
        connect(LibraryList, &LibraryBrowser::entryFromFileRequested, this,
                &TSTIMain::LibraryEntryFromFile);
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
    Slf::splitEntryReference(Edit.State.FileName, libraryPath, entry);
    Edit.CommitView(-1);
    QBuffer buffer;
    Slf::Library library;
    int index = -1;
    bool saved = false;
    {
        const ListLetsGoOfLibrary released(LibraryList, libraryPath);
        saved = buffer.open(QIODevice::WriteOnly) && Edit.State.Document.Save(buffer) &&
                library.open(libraryPath) && (index = library.index().find(entry)) >= 0 &&
                library.replace(index, buffer.data());
    }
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

namespace {

// The folder part of an entry path, with its closing backslash.
QString entryFolder(const QString &entry)
{
    return entry.left(entry.lastIndexOf(QLatin1Char('\\')) + 1);
}

// The whole of a regular file; false with the reason otherwise (a pipe or a
// device would be read for ever).
bool readWholeFile(const QString &path, QByteArray &bytes, QString &reason)
{
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        reason = openErrorDetails(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = fileErrorDetails(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = fileErrorDetails(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

void TSTIMain::LibraryEntryFromFile(const QString &entry)
{
    if (!LibraryList || LibraryList->libraryPath().isEmpty())
        return;
    const QString libraryPath = LibraryList->libraryPath();
    FileDialogRequest request =
        fileRequestBeside(Edit.State.FileName, QCoreApplication::translate("GameLibrary", "Eintrag aus Datei"),
                          Message(MsgStiFilter), QStringLiteral("sti"));
    request.mustExist = true;
    const QString file = Modal().openFileName(this, request);
    if (file.isEmpty())
        return;

    // The file keeps its name in the entry's folder; a file of another name
    // than the entry either replaces the entry or joins it.
    QString target = entryFolder(entry) + QFileInfo(file).fileName();
    if (target.compare(entry, Qt::CaseInsensitive) == 0) {
        target = entry; // the library's own spelling
    } else if (!entry.isEmpty()) {
        switch (Modal().askYesNoCancel(
            this, Message(MsgAttentionCaption),
            QCoreApplication::translate(
                "GameLibrary", "Soll der Eintrag „%1“ durch die Datei „%2“ ersetzt werden?\n"
                               "Nein: die Datei als „%3“ hinzufügen.")
                .arg(entry, QDir::toNativeSeparators(file), target))) {
        case ModalSeam::Answer::Yes:
            target = entry;
            break;
        case ModalSeam::Answer::No:
            break;
        case ModalSeam::Answer::Cancel:
            return;
        }
    }

    QByteArray bytes;
    QString reason;
    Slf::Library library;
    bool written = readWholeFile(file, bytes, reason);
    if (written) {
        const ListLetsGoOfLibrary released(LibraryList, libraryPath);
        const int index = library.open(libraryPath) ? library.index().find(target) : -1;
        written = library.isOpen() &&
                  (index >= 0 ? library.replace(index, bytes) : library.add(target, bytes));
        if (!written)
            reason = library.errorString();
    }
    if (!written) {
        Modal().message(this, Message(MsgErrorCaption),
                        QCoreApplication::translate(
                            "GameLibrary", "Der Eintrag „%1“ konnte nicht geschrieben werden.")
                            .arg(target),
                        reason);
        return;
    }
    library.close();
    // The list shows the new entry and size, and lets go of the replaced file.
    LibraryList->setLibrary(libraryPath);
    statusBar()->showMessage(
        QCoreApplication::translate("GameLibrary", "„%1“ steht jetzt in der Bibliothek.")
            .arg(target),
        5000);
}
