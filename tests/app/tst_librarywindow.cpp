// Game libraries in the real main window, offscreen: a library opened through
// the open button lists its STI entries (searchable, headers read on demand),
// an entry opens as a document, is painted and saved back into the library
// with every other entry kept, comes back from the recent list, and a broken
// library leaves the open document alone.

#include "app/librarybrowser.h"
#include "app/libraryentriesmodel.h"
#include "app/picturestrip.h"
#include "app/tstimain.h"
#include "canvas/viewimage.h"
#include "fixturefiles.h"
#include "slf/library.h"
#include "slf/slffixtures.h"
#include "windowtest.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QImage pictureOf(Sti &document, int index)
{
    const QImage *bitmap = document.picture(index).GetBitmap();
    return bitmap ? bitmap->convertToFormat(QImage::Format_RGB32) : QImage();
}

// The bytes of entry path of the library at file.
QByteArray entryBytes(const QString &file, const QString &path)
{
    Slf::Library library;
    QByteArray bytes;
    if (!library.open(file) || !library.read(library.index().find(path), bytes))
        return {};
    return QByteArray(bytes.constData(), bytes.size());
}

// The STI file of entry path of the library at file, loaded into document.
bool loadEntry(const QString &file, const QString &path, Sti &document)
{
    QByteArray bytes = entryBytes(file, path);
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::ReadOnly) && document.Load(buffer);
}

} // namespace

class TestLibraryWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listSearchAndLazyHeaders();
    void paintSaveIntoLibraryAndReload();
    void saveAsWritesLooseFile();
    void regionEditsSaveIntoLibrary();
    void stripCommandsSaveIntoLibrary();
    void entryOnCommandLine();
    void brokenLibraryKeepsDocument_data();
    void brokenLibraryKeepsDocument();
    void unreadableEntryKeepsDocument_data();
    void unreadableEntryKeepsDocument();
    void failedSaveIntoLibraryKeepsBoth_data();
    void failedSaveIntoLibraryKeepsBoth();
    void entryFromFile_data();
    void entryFromFile();
    void listEmptiesForOtherDocuments();
    void animationEntryGrowsAndShrinks();

private:
    // Opens the library through the open button; its list must show.
    void openLibrary(const QString &file);
    // Chooses entry in the list as a user does: search, select, Enter.
    void chooseEntry(const QString &entry);
    // A pen stroke across picture 0; returns the picture as painted.
    QImage paint();

    QString m_library;
};

void TestLibraryWindow::initTestCase()
{
    QVERIFY(useOwnFolder());
}

void TestLibraryWindow::init()
{
    const QString sample = SlfFixture::sampleLibrary();
    if (sample.isEmpty())
        QSKIP("the sample library editor.slf is not there");
    m_library = path("editor.slf");
    QFile::remove(m_library);
    QVERIFY(QFile::copy(sample, m_library));
    QFile::setPermissions(m_library, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(startWindow());
}

void TestLibraryWindow::cleanup()
{
    closeWindow(true);
}

void TestLibraryWindow::openLibrary(const QString &file)
{
    openThroughButton(w(), m_dialogs, file);
    const QList<FileDialogRequest> requests = m_dialogs.takeFileRequests();
    QCOMPARE(requests.size(), 1);
    QVERIFY2(requests[0].filter.contains("*.slf"), qPrintable(requests[0].filter));
    QVERIFY(w().LibraryList);
    QVERIFY(w().LibraryList->isVisible());
}

void TestLibraryWindow::chooseEntry(const QString &entry)
{
    LibraryBrowser &list = *w().LibraryList;
    list.Filter->setText(entry);
    QTableView &view = *list.Entries;
    QCOMPARE(view.model()->rowCount(), 1);
    view.setFocus();
    view.setCurrentIndex(view.model()->index(0, 0));
    QTest::keyClick(&view, Qt::Key_Return);
}

QImage TestLibraryWindow::paint()
{
    w().TBPen->click();
    const QImage before = pictureOf(w().Edit.State.Document, 0);
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(w().I1, QPoint(before.width() - 2, before.height() - 2));
    QTest::mouseRelease(w().I1, Qt::LeftButton, {},
                        QPoint(before.width() - 2, before.height() - 2));
    w().Edit.CommitView(w().Edit.State.ShownPicture);
    const QImage after = pictureOf(w().Edit.State.Document, 0);
    if (after == before)
        qWarning("the stroke changed nothing");
    return after;
}

void TestLibraryWindow::listSearchAndLazyHeaders()
{
    openLibrary(m_library);
    // Opening a library opens no document.
    QVERIFY(!w().Edit.State.documentOpen());
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo"));

    LibraryBrowser &list = *w().LibraryList;
    QCOMPARE(list.Model->rowCount(), 79);
    // Only the rows on show had their headers read.
    QVERIFY2(list.Model->headersRead() < 79,
             qPrintable(QString::number(list.Model->headersRead())));

    list.Filter->setText("arrow");
    QTableView &view = *list.Entries;
    QCOMPARE(view.model()->rowCount(), 8);
    QStringList shown;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        shown << view.model()->index(row, LibraryEntriesModel::PathColumn).data().toString();
    QVERIFY(shown.contains("LGUPARROW.STI") && shown.contains("ARROWSOFF.STI"));

    // Kind and picture count, as the entry itself says.
    list.Filter->setText("ADDROOM");
    QCOMPARE(view.model()->rowCount(), 1);
    Sti document;
    QByteArray bytes = entryBytes(m_library, "ADDROOM.STI");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly) && document.Load(buffer));
    QCOMPARE(view.model()->index(0, LibraryEntriesModel::KindColumn).data().toString(),
             QStringLiteral("multi page"));
    QCOMPARE(view.model()->index(0, LibraryEntriesModel::PicturesColumn).data().toInt(),
             document.count());
    QCOMPARE(view.model()->index(0, LibraryEntriesModel::SizeColumn).data().toLongLong(),
             qint64(bytes.size()));
}

void TestLibraryWindow::paintSaveIntoLibraryAndReload()
{
    const QByteArray original = fileBytes(m_library);
    openLibrary(m_library);
    chooseEntry("addroom");
    QVERIFY(w().Edit.State.documentOpen());
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo: EDITOR.SLF\\ADDROOM.STI [multi page]"));
    QVERIFY(w().TBSave->isEnabled());

    const QImage painted = paint();
    QVERIFY(w().Edit.State.Modified);
    w().TBSave->click();
    QVERIFY(!w().Edit.State.Modified);
    QCOMPARE(m_dialogs.takeMessages(), {});

    // Only ADDROOM.STI changed: every other entry keeps its bytes and fields.
    Slf::Library before;
    Slf::Library after;
    QVERIFY(writeBytes(path("original.slf"), original));
    QVERIFY(before.open(path("original.slf")));
    QVERIFY(after.open(m_library));
    QCOMPARE(after.count(), before.count());
    QCOMPARE(after.index().headerBytes(), before.index().headerBytes());
    for (int i = 0; i < before.count(); ++i) {
        Slf::EntryRecord a = before.index().entry(i);
        Slf::EntryRecord b = after.index().entry(i);
        QByteArray dataA;
        QByteArray dataB;
        QVERIFY(before.read(i, dataA) && after.read(i, dataB));
        QCOMPARE(b.path, a.path);
        QCOMPARE(b.state, a.state);
        if (a.path == "ADDROOM.STI") {
            QVERIFY(dataB != dataA);
            continue;
        }
        QCOMPARE(b.time, a.time);
        QVERIFY2(dataB == dataA, a.path.constData());
    }

    // The list shows the entry's new size at once.
    w().LibraryList->Filter->setText("ADDROOM");
    QCOMPARE(w().LibraryList->Entries->model()
                 ->index(0, LibraryEntriesModel::SizeColumn)
                 .data()
                 .toLongLong(),
             qint64(entryBytes(m_library, "ADDROOM.STI").size()));

    // Another entry is one choice away; the painted one comes back from the
    // recent list as a library entry.
    chooseEntry("leftarrow");
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo: EDITOR.SLF\\LEFTARROW.STI [multi page]"));
    const QString reference = m_library + ":ADDROOM.STI";
    QVERIFY(w().LMDMRUList1.entries().contains(reference));
    QAction *recent = nullptr;
    for (QAction *a : w().MRUMenu->actions())
        if (a->text().contains("editor.slf:ADDROOM.STI"))
            recent = a;
    QVERIFY(recent);
    recent->trigger();
    QCOMPARE(w().Edit.State.FileName, reference);
    QCOMPARE(pictureOf(w().Edit.State.Document, 0), painted);
}

// The selection works on an entry as on a file: a mirrored picture with
// its mirrored offsets and pixels still floating reach the library.
// The strip's commands on two pictures of an animation inside a library:
// mirrored and moved one place later, saved back into the library with
// their offsets and groups; the other entry stays as it was.
void TestLibraryWindow::stripCommandsSaveIntoLibrary()
{
    const QString loose = path("walk.sti");
    QVERIFY(writeIndexedSti(loose, Animation,
                            {{3, 2, 0, 0, true}, {3, 2, 1, 0}, {3, 2, 2, 0}, {3, 2, 3, 0, true}}));
    const QByteArray other("other entry's bytes");
    const QString library = path("walk.slf");
    QVERIFY(writeBytes(
        library, SlfFixture::library({{"WALK.STI", fileBytes(loose)}, {"OTHER.STI", other}})));
    openLibrary(library);
    chooseEntry("walk");
    QCOMPARE(w().Edit.State.Document.count(), 4);

    w().DStrip->selectPictures(QList<int>{1, 2}, 2);
    w().AFlipPictures->trigger();
    w().AMoveLater->trigger();
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({2, 3}));
    w().TBSave->click();
    QCOMPARE(m_dialogs.takeMessages(), {});
    QVERIFY(!w().Edit.State.Modified);

    Sti saved;
    QVERIFY(loadEntry(library, "WALK.STI", saved));
    QList<int> fills, offsets, groupLengths;
    for (int i = 0; i < saved.count(); ++i) {
        fills << saved.picture(i).GetBitmap()->constScanLine(0)[0];
        offsets << saved.picture(i).OffsetX;
        groupLengths << saved.picture(i).AnimationRecord[8];
    }
    // Pictures 1 and 2, mirrored about the ground point (x becomes -(x + 3)),
    // now follow the key frame of the second group and belong to it.
    QCOMPARE(fills, QList<int>({1, 4, 2, 3}));
    QCOMPARE(offsets, QList<int>({0, 3, -4, -5}));
    QCOMPARE(groupLengths, QList<int>({1, 3, 0, 0}));
    QCOMPARE(entryBytes(library, "OTHER.STI"), other);
}

void TestLibraryWindow::regionEditsSaveIntoLibrary()
{
    openLibrary(m_library);
    chooseEntry("addroom");
    StiPicture &shown = w().Edit.State.Document.picture(0);
    const QImage original = pictureOf(w().Edit.State.Document, 0);
    const QPoint offset(shown.OffsetX, shown.OffsetY);
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::SHIFT | Qt::Key_H)));
    QVERIFY(w().Edit.State.Modified);
    // A strip of the mirrored picture lifted and moved down by one pixel.
    w().Edit.select(QRect(0, 0, original.width(), 1));
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::Key_M)));
    // The arrows are the list's while it has the keyboard.
    w().GiveKeysToPicture();
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::Key_Down)));
    QVERIFY(w().Edit.State.Selection.Floating);
    w().TBSave->click();
    QCOMPARE(m_dialogs.takeMessages(), {});
    QVERIFY(!w().Edit.State.Modified);
    QVERIFY(!w().Edit.State.Selection.Floating);

    Sti saved;
    QVERIFY(loadEntry(m_library, "ADDROOM.STI", saved));
    QCOMPARE(QPoint(saved.picture(0).OffsetX, saved.picture(0).OffsetY),
             QPoint(-(offset.x() + original.width()), offset.y()));
    const QImage mirrored = original.mirrored(true, false);
    const QImage written = pictureOf(saved, 0);
    QCOMPARE(written.size(), original.size());
    // Row 1 is the mirrored row 0; row 0 is left see-through; below, as mirrored.
    const QRgb transparent = toQRgb(ColourValue(saved.PaletteEntry(0))) | 0xFF000000u;
    for (int x = 0; x < original.width(); ++x) {
        QCOMPARE(written.pixel(x, 0), transparent);
        QCOMPARE(written.pixel(x, 1),
                 mirrored.pixel(x, 0) == transparent ? mirrored.pixel(x, 1) : mirrored.pixel(x, 0));
    }
    QCOMPARE(written.copy(0, 2, written.width(), written.height() - 2),
             mirrored.copy(0, 2, mirrored.width(), mirrored.height() - 2));
}

void TestLibraryWindow::saveAsWritesLooseFile()
{
    const QByteArray original = fileBytes(m_library);
    openLibrary(m_library);
    chooseEntry("ok.sti");
    const QImage painted = paint();
    const QString loose = path("ok-edited.sti");
    m_dialogs.saveFile(loose);
    w().TBSaveAs->click();
    QCOMPARE(m_dialogs.takeFileRequests().size(), 1);
    QCOMPARE(fileBytes(m_library), original);
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo: ok-edited.sti [multi page]"));

    Sti saved;
    QFile file(loose);
    QVERIFY(file.open(QIODevice::ReadOnly) && saved.Load(file));
    QCOMPARE(pictureOf(saved, 0), painted);
}

// "varnelo LIB.slf:ENTRY" opens the entry and lists its library beside it.
void TestLibraryWindow::entryOnCommandLine()
{
    QVERIFY(startWindow(m_library + ":arrowson.sti"));
    QTRY_VERIFY(w().Edit.State.documentOpen());
    // The entry goes by the library's spelling of its path.
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo: EDITOR.SLF\\ARROWSON.STI [multi page]"));
    QCOMPARE(w().Edit.State.FileName, m_library + ":ARROWSON.STI");
    QVERIFY(w().LibraryList && w().LibraryList->isVisible());
}

void TestLibraryWindow::brokenLibraryKeepsDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << QByteArray(300, '\0') << "cut short";
    QByteArray wrongCount = SlfFixture::library(SlfFixture::threeEntries());
    SlfFixture::put32(wrongCount, 512, 1000);
    QTest::newRow("table does not fit") << wrongCount << "does not fit";
}

void TestLibraryWindow::brokenLibraryKeepsDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString loose = path("single.sti");
    QVERIFY(writeSinglePage(loose, 40, 30));
    openThroughButton(w(), m_dialogs, loose);
    QVERIFY(w().Edit.State.documentOpen());
    const QString bad = path("broken.slf");
    QVERIFY(writeBytes(bad, bytes));
    openThroughButton(w(), m_dialogs, bad);
    m_dialogs.takeFileRequests();

    const QList<ScriptedDialogs::Box> boxes = m_dialogs.takeMessages();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].informative.contains("broken.slf") && boxes[0].informative.contains(reason),
             qPrintable(boxes[0].informative));
    QCOMPARE(w().Edit.State.FileName, QFileInfo(loose).absoluteFilePath());
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo: single.sti [single page]"));
}

// An entry named from the recent list or the command line whose library
// cannot give it: a message naming the library and why; the open document
// stays, and nothing waits for ever on a pipe.
void TestLibraryWindow::unreadableEntryKeepsDocument_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such entry") << "editor.slf"
                                   << "NOPE.STI";
    QTest::newRow("library gone") << "gone.slf"
                                  << "gone.slf";
#ifdef Q_OS_UNIX
    QTest::newRow("pipe") << "pipe.slf"
                          << "not a regular file";
#endif
}

void TestLibraryWindow::unreadableEntryKeepsDocument()
{
    QFETCH(QString, library);
    QFETCH(QString, reason);
    const QString lib = path(library);
#ifdef Q_OS_UNIX
    if (library == "pipe.slf") {
        QFile::remove(lib);
        QVERIFY(::mkfifo(QFile::encodeName(lib).constData(), 0600) == 0);
    }
#endif
    const QString loose = path("single.sti");
    QVERIFY(writeSinglePage(loose, 40, 30));
    openThroughButton(w(), m_dialogs, loose);
    m_dialogs.takeFileRequests();

    w().OpenFile(lib + ":NOPE.STI", true);
    const QList<ScriptedDialogs::Box> boxes = m_dialogs.takeMessages();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].informative.contains(library) && boxes[0].informative.contains(reason),
             qPrintable(boxes[0].informative));
    QCOMPARE(w().Edit.State.FileName, QFileInfo(loose).absoluteFilePath());
    QVERIFY(w().Edit.State.documentOpen());
}

// Save into a library that changed under the open entry: a message, the
// library file exactly as it was, and the edit still unsaved.
void TestLibraryWindow::failedSaveIntoLibraryKeepsBoth_data()
{
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QString>("reason");
    QTest::newRow("entry gone") << SlfFixture::library(SlfFixture::threeEntries()) << "ADDROOM.STI";
    QTest::newRow("cut short") << QByteArray(300, '\0') << "cut short";
}

void TestLibraryWindow::failedSaveIntoLibraryKeepsBoth()
{
#ifdef Q_OS_WIN
    QSKIP("Windows lets no other program rewrite a library that the list holds open");
#endif
    QFETCH(QByteArray, replacement);
    QFETCH(QString, reason);
    openLibrary(m_library);
    chooseEntry("addroom");
    const QImage painted = paint();
    QVERIFY(writeBytes(m_library, replacement));

    w().TBSave->click();
    const QList<ScriptedDialogs::Box> boxes = m_dialogs.takeMessages();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].informative.contains("editor.slf") && boxes[0].informative.contains(reason),
             qPrintable(boxes[0].informative));
    QCOMPARE(fileBytes(m_library), replacement);
    QVERIFY(w().Edit.State.Modified);
    QCOMPARE(pictureOf(w().Edit.State.Document, 0), painted);
}

void TestLibraryWindow::entryFromFile_data()
{
    QTest::addColumn<QString>("entry"); // the row the menu opens on; "" none
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("answer");      // to the question; -1: none is asked
    QTest::addColumn<QString>("written"); // the entry that gets the file; "" none
    QTest::addColumn<bool>("added");
    const int yes = int(ModalSeam::Answer::Yes);
    const int no = int(ModalSeam::Answer::No);
    const int cancel = int(ModalSeam::Answer::Cancel);
    QTest::newRow("same name replaces") << "ADDROOM.STI"
                                        << "addroom.sti" << -1 << "ADDROOM.STI" << false;
    QTest::newRow("other name, replaced") << "ADDROOM.STI"
                                          << "mine.sti" << yes << "ADDROOM.STI" << false;
    QTest::newRow("other name, added beside") << "ADDROOM.STI"
                                              << "mine.sti" << no << "mine.sti" << true;
    QTest::newRow("other name, cancelled") << "ADDROOM.STI"
                                           << "mine.sti" << cancel << "" << false;
    QTest::newRow("no row, added") << ""
                                   << "mine.sti" << -1 << "mine.sti" << true;
}

// The context menu of the list puts a file into the library through the
// same writer as Save, without opening it as a document.
void TestLibraryWindow::entryFromFile()
{
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(int, answer);
    QFETCH(QString, written);
    QFETCH(bool, added);

    QTemporaryDir folder;
    const QString source = folder.filePath(file);
    QVERIFY(writeIndexedSti(source, MultiPage, {{5, 4}, {3, 2}}));
    const QByteArray before = fileBytes(m_library);
    openLibrary(m_library);
    LibraryBrowser &list = *w().LibraryList;
    const int rows = list.Model->rowCount();
    const int count = [&] {
        Slf::Library library;
        return library.open(m_library) ? library.count() : -1;
    }();
    if (!entry.isEmpty()) {
        list.Filter->setText(entry);
        QCOMPARE(list.Entries->model()->rowCount(), 1);
        list.Entries->setCurrentIndex(list.Entries->model()->index(0, 0));
        list.Filter->clear();
    }
    QCOMPARE(list.currentEntry(), entry);

    m_dialogs.openFile(source);
    if (answer >= 0)
        m_dialogs.answer(ModalSeam::Answer(answer));
    list.AEntryFromFile->trigger();
    QCOMPARE(m_dialogs.takeQuestions().size(), answer >= 0 ? 1 : 0);
    QCOMPARE(m_dialogs.takeFileRequests().size(), 1);
    QVERIFY(!w().Edit.State.documentOpen()); // nothing opened as a document

    if (written.isEmpty()) {
        QCOMPARE(fileBytes(m_library), before);
        return;
    }
    QCOMPARE(entryBytes(m_library, written), fileBytes(source));
    Slf::Library library;
    QVERIFY(library.open(m_library));
    QCOMPARE(library.count(), count + (added ? 1 : 0));
    QCOMPARE(list.Model->rowCount(), rows + (added ? 1 : 0));
    QVERIFY(w().statusBar()->currentMessage().contains(written));
}

void TestLibraryWindow::listEmptiesForOtherDocuments()
{
    QVERIFY(writeIndexedSti(path("loose.sti"), MultiPage, {{4, 4}}));
    openLibrary(m_library);
    chooseEntry("addroom");
    QVERIFY(w().LibraryList->Model->rowCount() > 0);
    openThroughButton(w(), m_dialogs, path("loose.sti"));
    m_dialogs.takeFileRequests();
    QCOMPARE(w().Edit.State.FileName, path("loose.sti"));
    QCOMPARE(w().LibraryList->Model->rowCount(), 0);
    QVERIFY(w().LibraryList->libraryPath().isEmpty());
    // Nothing to put a file into.
    w().LibraryList->AEntryFromFile->trigger();
    QCOMPARE(m_dialogs.takeFileRequests().size(), 0);
    // An entry brings the list back.
    openLibrary(m_library);
    QVERIFY(w().LibraryList->Model->rowCount() > 0);
}

QTEST_MAIN(TestLibraryWindow)
// An animation inside a library loses its first picture and gains one at
// its end; saved into the library, the entry records the groups the pictures
// form now, and the other entry keeps its bytes.
void TestLibraryWindow::animationEntryGrowsAndShrinks()
{
    const QString loose = path("walk.sti");
    QVERIFY(writeIndexedSti(loose, Animation,
                            {{3, 2, 0, 0, true}, {3, 2}, {3, 2}, {3, 2, 0, 0, true}, {3, 2}}));
    const QByteArray other("other entry's bytes");
    const QString library = path("anim.slf");
    QVERIFY(writeBytes(
        library, SlfFixture::library({{"WALK.STI", fileBytes(loose)}, {"OTHER.STI", other}})));
    openLibrary(library);
    chooseEntry("walk");
    QVERIFY(w().windowTitle().endsWith(QStringLiteral("WALK.STI [animation]")));

    QVERIFY(w().TBDelPic->isEnabled());
    w().TBDelPic->click(); // picture 0, the first key frame
    QVERIFY(w().CBKeyFrame->isChecked());
    for (int i = 0; i < 3; ++i)
        w().TBNextPic->click();
    QCOMPARE(w().Edit.State.CurrentPicture, 3);
    w().TBAddR->click();
    QCOMPARE(w().Edit.State.Document.count(), 5);
    w().TBSave->click();
    QCOMPARE(m_dialogs.takeMessages(), {});
    QVERIFY(!w().Edit.State.Modified);

    Sti saved;
    QVERIFY(loadEntry(library, "WALK.STI", saved));
    QList<int> groupLengths;
    for (int i = 0; i < saved.count(); ++i)
        groupLengths << saved.picture(i).AnimationRecord[8];
    QCOMPARE(groupLengths, QList<int>({2, 0, 3, 0, 0}));
    QCOMPARE(entryBytes(library, "OTHER.STI"), other);
}

#include "tst_librarywindow.moc"
