// What a user meets first in the main window, offscreen: the caption, the
// keyboard focus, where a document starts scrolled, the start-up file's error
// box, the details of every error box about a file, the file dialogs' start
// folder and listing, and the empty panel.

#include "app/application.h"
#include "app/modalseam.h"
#include "app/tfnew.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "colour/palettebar.h"
#include "fixturefiles.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using Box = ScriptedDialogs::Box;

namespace {

// Chooses which system message systemReason returns: on Windows a missing file and a missing
// folder on its path have different error codes, while elsewhere both come from ENOENT.
enum class Missing
{
    File,
    Folder
};

// The system's own words for a file that is not there, or for a folder on
// the way to it that is not.
QString systemReason(Missing what)
{
#ifdef Q_OS_WIN
    return qt_error_string(what == Missing::File ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
#else
    Q_UNUSED(what);
    // The message from strerror is in the locale's 8-bit encoding, so it is decoded with
    // fromLocal8Bit to compare equal with the text the program puts in its boxes.
    return QString::fromLocal8Bit(std::strerror(ENOENT));
#endif
}

QString home()
{
    // The trailing slash matches the form in which safeStartFolder returns folders, so the rows
    // can compare them as plain strings.
    return QDir::homePath() + QLatin1Char('/');
}

// The bytes of a PNG file's signature and header: a content sniffer calls
// them a PNG picture whatever the file's name says.
QByteArray pngStart()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108020000009077"
                               "53de");
}

} // namespace

// Each test gets a fresh main window from init, and cleanup closes it; m_dialogs scripts the modal
// dialogs and hands back, through takeMessages and takeFileRequests, the message boxes and file
// requests that came up meanwhile.
class TestFirstUse : public WindowTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void captionIsTheProgramsOwn();
    void spaceNeverPressesABarControl();
    void documentsStartAtTopLeft_data();
    void documentsStartAtTopLeft();
    void startupErrorStandsOverTheWindow();
    void errorBoxesNameTheFile_data();
    void errorBoxesNameTheFile();
    void startFolder_data();
    void startFolder();
    void failedSaveUnderProcLeavesDialogsAtHome();
    void fileDialogNeverReadsContents();
    void emptyPanelShowsNoScrollBox();
    void saveDialogsAskBeforeReplacing_data();
    void saveDialogsAskBeforeReplacing();

private:
    // Opens through the toolbar's open button with m_dialogs answering the file dialog, so a test
    // takes the same path as a user's click.
    void open(const QString &file) { openThroughButton(w(), m_dialogs, file); }
    void scrollToEnd();
    void newSinglePage();
};

// The fixtures are written once into the test's own folder and are shared by every test in the
// class.
void TestFirstUse::initTestCase()
{
    QVERIFY(useOwnFolder());
    // At 800 by 600 the page is large enough that the view has room to scroll.
    QVERIFY(writeSinglePage(path("large.sti"), 800, 600));
    QVERIFY(writeIndexedSti(path("anim.sti"), Animation, {{5, 4}, {5, 4}}));
    QByteArray bytes = fileBytes(path("anim.sti"));
    // Replacing the first four bytes of a good file gives one the loader refuses, as the rows for
    // the damaged file expect.
    bytes.replace(0, 4, "STCX");
    QVERIFY(writeBytes(path("damaged.sti"), bytes));
    // Text under a picture's extension: the name promises an image the content does not hold.
    QVERIFY(writeBytes(path("notapicture.png"), "plain text"));
    QVERIFY(QDir(m_dir.path()).mkpath("folder.sti"));
#ifdef Q_OS_UNIX
    // A pipe without a writer: reading it would wait for ever.
    QVERIFY(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600) == 0);
#endif
}

void TestFirstUse::init()
{
    // A failing QVERIFY here fails the test before its body runs.
    QVERIFY(startWindow());
}

void TestFirstUse::cleanup()
{
    // QtTest calls cleanup after failed tests too, so no window is carried into the next test.
    closeWindow(true);
}

// Both bars are moved to their maximum so that a later start can be seen to reset them; the check
// proves the document was tall enough to scroll at all.
void TestFirstUse::scrollToEnd()
{
    for (QScrollBar *bar : {w().SB1->horizontalScrollBar(), w().SB1->verticalScrollBar()})
        bar->setValue(bar->maximum());
    QVERIFY(w().SB1->verticalScrollBar()->value() > 0);
}

void TestFirstUse::newSinglePage()
{
    // The lambda runs in place of the next dialog's exec: it shows the new-document dialog, picks
    // the single-page option, accepts, and returns the result exec would have returned.
    m_dialogs.exec([](QDialog &dialog) {
        auto &f = static_cast<TFNew &>(dialog);
        f.show();
        f.RBSingle->click();
        f.Ok->click();
        return f.result();
    });
    // The script must be in place before the click, since the click is what brings up the dialog.
    w().TBNewSti->click();
}

void TestFirstUse::captionIsTheProgramsOwn()
{
    nameApplication();
    // The platform appends a display name of the program's own to every
    // caption; without one the display name follows the program's name.
    const QString name = QCoreApplication::applicationName();
    // The probe tests the premise of the caption check: with a different program name, the display
    // name must follow it.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    const QString shownName = QGuiApplication::applicationDisplayName();
    // The name is restored before the comparison, because a failing QCOMPARE returns at once and
    // would leave the probe name for the tests that follow.
    QCoreApplication::setApplicationName(name);
    QCOMPARE(shownName, QStringLiteral("probe"));

    open(path("anim.sti"));
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo: anim.sti [animation]"));
    // The native window's title is checked as well, because the widget's title alone does not show
    // what reaches the window system.
    QCOMPARE(w().windowHandle()->title(), QStringLiteral("Varnelo: anim.sti [animation]"));
}

void TestFirstUse::spaceNeverPressesABarControl()
{
    // An unscripted dialog (new document, save as) fails the test at once.
    const auto pressSpace = [this] {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w(), Qt::Key_Space);
    };
    // The check walks up the parents: a widget counts only if a toolbar is among its ancestors and
    // the widget is itself a button or the palette.
    const auto onABar = [this](QWidget *widget) {
        for (QWidget *p = widget; p; p = p->parentWidget())
            if (qobject_cast<QToolBar *>(p))
                return qobject_cast<QAbstractButton *>(widget) || widget == w().PBPal;
        return false;
    };
    // The window must be active, or the key events below would not reach its focus widget.
    QVERIFY(activateForKeys(w()));
    // Space with no document open: if it pressed a bar button, a dialog would open and fail the
    // test.
    pressSpace();

    open(path("anim.sti"));
    // A mouse click on a bar control must not leave the keyboard focus on that control.
    QTest::mouseClick(w().TBTransparent, Qt::LeftButton);
    QVERIFY(!onABar(QApplication::focusWidget()));
    // The click point (5, 5) lies inside the palette.
    QTest::mouseClick(w().PBPal, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!onABar(QApplication::focusWidget()));

    // Tab runs through every control that takes the focus; none on a bar
    // is a button or the palette.
    QWidget *first = nullptr;
    // Sixty presses are only a cap; the loop stops once the focus comes back to the first widget
    // it saw.
    for (int i = 0; i < 60; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(!onABar(focus), focus ? qPrintable(focus->objectName()) : "");
        if (focus == first)
            break;
        if (!first)
            first = focus;
        QTest::keyClick(focus ? focus : &w(), Qt::Key_Tab);
    }
    // None of the key presses may have changed the document.
    QCOMPARE(w().Edit.State.Modified, false);
}

void TestFirstUse::documentsStartAtTopLeft_data()
{
    // Each row is a way to bring up a document; the function takes the test object so it can reach
    // the private helpers.
    QTest::addColumn<std::function<void(TestFirstUse &)>>("start");
    QTest::newRow("open") << std::function<void(TestFirstUse &)>(
        [](TestFirstUse &t) { t.open(t.path("large.sti")); });
    QTest::newRow("new") << std::function<void(TestFirstUse &)>(
        [](TestFirstUse &t) { t.newSinglePage(); });
}

void TestFirstUse::documentsStartAtTopLeft()
{
    QFETCH(std::function<void(TestFirstUse &)>, start);
    // A large document is opened and scrolled to its end first, so the start under test has a
    // position to reset.
    open(path("large.sti"));
    scrollToEnd();

    start(*this);

    // Without this, a zero position could only mean that there is nothing to scroll.
    QVERIFY(w().SB1->verticalScrollBar()->maximum() > 0); // there is somewhere to scroll to
    QCOMPARE(w().SB1->horizontalScrollBar()->value(), 0);
    QCOMPARE(w().SB1->verticalScrollBar()->value(), 0);
}

void TestFirstUse::startupErrorStandsOverTheWindow()
{
    m_window = std::make_unique<TSTIMain>(path("damaged.sti"), &m_dialogs);
    // The constructor must not show the error yet, since there is no shown window for it to stand
    // over.
    QVERIFY(m_dialogs.takeMessages().isEmpty()); // nothing before the window shows
    w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w()));
    // Lets work queued for after the window is shown run, which is where the start-up box is
    // expected to come from.
    QCoreApplication::processEvents();

    const QList<Box> boxes = m_dialogs.takeMessages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Fehler beim Laden der STI-Datei."));
    QVERIFY(boxes[0].overShownWindow);
    // The file is named in native separators on the box's second text.
    QCOMPARE(boxes[0].informative, QDir::toNativeSeparators(path("damaged.sti")));
}

void TestFirstUse::errorBoxesNameTheFile_data()
{
    using Act = std::function<void(TestFirstUse &)>;
    QTest::addColumn<Act>("act");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    // The second line; "-" checks that the box names the file alone, empty
    // leaves the line to the writer that knows the reason.
    QTest::addColumn<QString>("reason");

    // This reason is the system's own words, from systemReason, for a file that does not exist.
    const QString missing = path("missing.sti");
    QTest::newRow("open a missing file")
        << Act([missing](TestFirstUse &t) { t.open(missing); })
        << "Datei konnte nicht geöffnet werden." << missing << systemReason(Missing::File);
#ifdef Q_OS_UNIX
    // This row can only finish if opening the pipe does not wait for a writer.
    QTest::newRow("open a pipe") << Act([](TestFirstUse &t) { t.open(t.path("pipe")); })
                                 << "Datei konnte nicht geöffnet werden." << path("pipe") << "-";
#endif
    QTest::newRow("open a damaged file")
        << Act([](TestFirstUse &t) { t.open(t.path("damaged.sti")); })
        << "Fehler beim Laden der STI-Datei." << path("damaged.sti") << "-";

    // The folder on the way to the target does not exist, so the reason is the system's words for
    // a missing folder.
    const QString noFolder = path("no such folder/x.sti");
    QTest::newRow("save as into a missing folder") << Act([noFolder](TestFirstUse &t) {
        t.open(t.path("anim.sti"));
        t.m_dialogs.saveFile(noFolder);
        t.w().TBSaveAs->click();
    }) << "Fehler beim Speichern der STI-Datei." << noFolder
                                                   << systemReason(Missing::Folder);

    const QString missingPalette = path("missing.stp");
    QTest::newRow("load a missing palette") << Act([missingPalette](TestFirstUse &t) {
        t.open(t.path("anim.sti"));
        t.m_dialogs.openFile(missingPalette);
        t.w().TBLoadPal->click();
    }) << "Datei konnte nicht geöffnet werden."
                                            << missingPalette << systemReason(Missing::File);

#ifdef Q_OS_UNIX
    QTest::newRow("load a palette from a pipe") << Act([](TestFirstUse &t) {
        t.open(t.path("anim.sti"));
        t.m_dialogs.openFile(t.path("pipe"));
        t.w().TBLoadPal->click();
    }) << "Datei konnte nicht geöffnet werden." << path("pipe")
                                                << "-";
#endif

    const QString paletteTarget = path("no such folder/x.stp");
    QTest::newRow("save a palette into a missing folder") << Act([paletteTarget](TestFirstUse &t) {
        t.open(t.path("anim.sti"));
        t.m_dialogs.saveFile(paletteTarget);
        t.w().TBSavePal->click();
    }) << "Fehler beim Speichern der Palette." << paletteTarget
                                                          << QString();

    const QString notAPicture = path("notapicture.png");
    // For pictures the file is named in the main text as well as on the informative line, and the
    // reason is the image reader's own wording.
    QTest::newRow("picture from a file that holds none") << Act([notAPicture](TestFirstUse &t) {
        t.open(t.path("anim.sti"));
        t.m_dialogs.openFile(notAPicture);
        t.w().TBBmFromFile->click();
    }) << "Die Datei „" + QDir::toNativeSeparators(notAPicture) + "“ enthält kein lesbares Bild."
                                                         << notAPicture
                                                         << "Unsupported image format";

#ifdef Q_OS_UNIX
    QTest::newRow("picture from a pipe") << Act([](TestFirstUse &t) {
        t.open(t.path("anim.sti"));
        t.m_dialogs.openFile(t.path("pipe"));
        t.w().TBBmFromFile->click();
    }) << "Die Datei „" + QDir::toNativeSeparators(path("pipe")) + "“ enthält kein lesbares Bild."
                                         << path("pipe") << "-";
#endif

    const QString pictureTarget = path("no such folder/x.png");
    QTest::newRow("picture into a missing folder")
        << Act([pictureTarget](TestFirstUse &t) {
               t.open(t.path("anim.sti"));
               t.m_dialogs.saveFile(pictureTarget);
               t.w().TBBmToFile->click();
           })
        << "Das Bild konnte nicht in die Datei „" + QDir::toNativeSeparators(pictureTarget) +
               "“ geschrieben werden."
        << pictureTarget << QString();
}

void TestFirstUse::errorBoxesNameTheFile()
{
    QFETCH(std::function<void(TestFirstUse &)>, act);
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QString, reason);

    act(*this);

    // Every row must bring exactly one box, with the same caption throughout.
    const QList<Box> boxes = m_dialogs.takeMessages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Fehler!"));
    QCOMPARE(boxes[0].text, text);
    // lines.value(1) yields an empty string instead of failing when there is no second line, so a
    // missing reason shows up as a mismatch.
    const QStringList lines = boxes[0].informative.split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QDir::toNativeSeparators(file));
    if (reason == QLatin1String("-"))
        QCOMPARE(lines.size(), 1);
    else if (!reason.isEmpty())
        QCOMPARE(lines.value(1), reason);
}

void TestFirstUse::startFolder_data()
{
    // Any folder but an existing ordinary one falls back to the home folder, including a file, an
    // empty string and, on Linux, the kernel's virtual file systems.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("start");

    // The ordinary folder is given with a trailing slash, the form in which safeStartFolder
    // returns it.
    const QString temporary = m_dir.path() + QLatin1Char('/');
    QTest::newRow("ordinary folder") << temporary << temporary;
    QTest::newRow("missing folder") << path("gone/") << home();
    QTest::newRow("a file") << path("anim.sti") << home();
    QTest::newRow("nothing") << QString() << home();
#ifdef Q_OS_LINUX
    QTest::newRow("/proc") << "/proc/" << home();
    QTest::newRow("below /proc") << "/proc/self/" << home();
    QTest::newRow("/sys") << "/sys/kernel/" << home();
#endif
}

void TestFirstUse::startFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, start);
    QCOMPARE(safeStartFolder(folder), start);
}

void TestFirstUse::failedSaveUnderProcLeavesDialogsAtHome()
{
#ifndef Q_OS_LINUX
    QSKIP("/proc is Linux's");
#endif
    open(path("anim.sti"));
    m_dialogs.saveFile(QStringLiteral("/proc/varnelo-test.sti"));
    w().TBSaveAs->click();
    QCOMPARE(m_dialogs.takeMessages().size(), 1);
    // The save's request is dropped, so that the one request counted below is the open dialog's.
    m_dialogs.takeFileRequests();

    // An empty name is the scripted answer; only the request the click records is checked.
    m_dialogs.openFile(QString());
    w().TBOpen->click();
    const QList<FileDialogRequest> requests = m_dialogs.takeFileRequests();
    QCOMPARE(requests.size(), 1);
    // The failed target under /proc must not become the next dialog's start folder.
    QCOMPARE(requests[0].directory, home());
}

void TestFirstUse::fileDialogNeverReadsContents()
{
    // A file whose name says nothing but whose content is a PNG picture.
    const QString blob = path("blob");
    QVERIFY(writeBytes(blob, pngStart()));
    QMimeDatabase types;
    // Without content sniffing the file's listed type could not differ from the name-based one, so
    // the test cannot tell anything.
    if (types.mimeTypeForFile(blob).name() != QLatin1String("image/png"))
        QSKIP("the MIME database here does not tell files by their content");
    // The type that a default icon provider, which reads contents, reports for the file; the
    // dialog's provider must report something else.
    const QString sniffed = QFileIconProvider().type(QFileInfo(blob));

    FileDialogRequest request;
    // Starting under /proc also checks that setUpFileDialog moves the dialog to the home folder on
    // Linux.
    request.directory = QStringLiteral("/proc/");
    request.filter = QStringLiteral("STI-Datei|*.sti");
    QFileDialog dialog;
    setUpFileDialog(dialog, request, false);

    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog.testOption(QFileDialog::DontResolveSymlinks));
#ifdef Q_OS_LINUX
    QCOMPARE(QDir(dialog.directory()).absolutePath(), QDir::homePath());
#endif
    QVERIFY(dialog.iconProvider());
    const QString listed = dialog.iconProvider()->type(QFileInfo(blob));
    QVERIFY2(listed != sniffed, qPrintable(listed));
    // The type the dialog lists must come from the file's name alone, as MatchExtension gives it.
    QCOMPARE(listed, types.mimeTypeForFile(blob, QMimeDatabase::MatchExtension).comment());
    // Going by the name alone must still give the file an icon.
    QVERIFY(!dialog.iconProvider()->icon(QFileInfo(blob)).isNull());
}

void TestFirstUse::emptyPanelShowsNoScrollBox()
{
    QVERIFY(!w().SB1->isVisible());
    open(path("anim.sti"));
    QVERIFY(w().SB1->isVisible());
    // A failed open leaves no document, and the scroll box hides again until the new page below.
    open(path("damaged.sti"));
    QCOMPARE(m_dialogs.takeMessages().size(), 1);
    QVERIFY(!w().SB1->isVisible());
    newSinglePage();
    QVERIFY(w().SB1->isVisible());
}

void TestFirstUse::saveDialogsAskBeforeReplacing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("filter"); // chosen in the dialog; empty: the first
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("replace"); // the answer to the question

    // A document is saved both ways, so that keeping and replacing the existing file are each
    // checked once.
    QTest::newRow("document, kept") << "TBSaveAs" << QString() << "old.sti" << false;
    QTest::newRow("document, replaced") << "TBSaveAs" << QString() << "old.sti" << true;
    // A filter other than the first, to show that the chosen filter's extension is the one added
    // to the typed name.
    QTest::newRow("picture as PNG") << "TBBmToFile"
                                    << "PNG mit Palette (*.png)"
                                    << "old.png" << false;
    QTest::newRow("picture as BMP") << "TBBmToFile" << QString() << "old.bmp" << false;
    QTest::newRow("palette") << "TBSavePal" << QString() << "old.stp" << false;
}

// The platform's own dialogs: a name typed without extension that names an
// existing file (once the chosen filter's extension is added) brings the
// question before anything is written.
void TestFirstUse::saveDialogsAskBeforeReplacing()
{
    QFETCH(QString, button);
    QFETCH(QString, filter);
    QFETCH(QString, existing);
    QFETCH(bool, replace);

    open(path("anim.sti"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(existing);
    const QByteArray before("not written by the test's save");
    // Known bytes in the existing file show afterwards whether the save wrote over it.
    QVERIFY(writeBytes(target, before));
    // The document's name points into the temporary folder, where the typed base name must meet
    // the existing file.
    w().Edit.State.FileName = folder.filePath(QStringLiteral("anim.sti"));

    // This test uses real dialogs; the scripted seam is put back after the click.
    PlatformModalSeam platform;
    w().setModalSeam(&platform);
    QStringList questions;
    int dialogs = 0;
    // A timer drives the modal dialogs, because the click returns only after they close; every 20
    // ms it answers the question or fills in the file dialog.
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions << box->text();
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (dialogs++ > 0) { // back after the question was answered "No"
                // Rejecting it ends the chain, so that the click returns.
                dialog->reject();
                return;
            }
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            // fileNameEdit is the object name of the name field in Qt's own widget-based file
            // dialog.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // completeBaseName strips the extension, so the dialog has to add the chosen filter's
            // extension to meet the existing file.
            name->setText(QFileInfo(existing).completeBaseName());
            // As the dialog's button does; queued, so that the driver runs
            // again while the question waits.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    driver.start();
    w().findChild<QToolButton *>(button)->click();
    driver.stop();
    // The scripted dialogs are back in place before any check, so that a failure leaves the window
    // as the other tests expect.
    w().setModalSeam(&m_dialogs);

    // Exactly one question is expected, and it must name the existing file.
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions[0].contains(existing), qPrintable(questions[0]));
    if (replace)
        QVERIFY(fileBytes(target) != before);
    else
        QCOMPARE(fileBytes(target), before);
    // Cleanup's close then meets a document that is not marked as modified.
    w().Edit.State.Modified = false;
}

QTEST_MAIN(TestFirstUse)
#include "tst_firstuse.moc"
