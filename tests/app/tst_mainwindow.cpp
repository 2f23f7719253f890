// The main window, offscreen: start-up, opening, saving, the recent-file
// list, the save-changes question, the control states and the settings.

#include "app/messages.h"
#include "app/paths.h"
#include "app/spinedit.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "fixturefiles.h"
#include "support/fullfilesystem.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using Box = ScriptedDialogs::Box;
using Answer = ModalSeam::Answer;

namespace {

// ScriptedDialogs records every message box as a caption and text pair, and the tests compare that
// record with these constants as a whole. If the window's wording changes, every test that expects
// one of these boxes fails.
const Box LoadFailed{QStringLiteral("Fehler!"), QStringLiteral("Fehler beim Laden der STI-Datei.")};
const Box CannotOpen{QStringLiteral("Fehler!"),
                     QStringLiteral("Datei konnte nicht geöffnet werden.")};
const Box SaveFailed{QStringLiteral("Fehler!"),
                     QStringLiteral("Fehler beim Speichern der STI-Datei.")};
const Box SaveQuestion{QStringLiteral("Achtung!"),
                       QStringLiteral("Die Änderungen an der aktuellen Datei wurden noch nicht "
                                      "gespeichert. Soll dies jetzt geschehen?")};

// Controls whose enabling the refresh decides, and the four always usable.
const QStringList AlwaysEnabled{"TBNewSti", "TBOpen", "TBAsso", "TBAbout"};
// These controls are enabled for any open document. documentState_data builds each row's expected
// set by adding lists together, and documentState checks every listed name both ways, so a control
// that moves to another group must move between these lists too.
const QStringList EnabledWhenOpen{
    "TBSave",       "TBSaveAs", "TBBmToClip", "TBBmToFile", "TBBmFromClip", "TBBmFromFile",
    "Label2",       "LESize",   "TBPalette",  "PBPal",      "TBDefPal",     "TBLoadPal",
    "TBSavePal",    "TBMag",    "TBErazor",   "TBFill",     "TBPen",        "TBText",
    "TPAirBrush",   "TBLine",   "TBBoxes",    "TBElipses",  "TBEmpty",      "TBNoBorder",
    "TBFillBorder", "TBLineMen"};
// These are added for the multi page, animation and type code 10 rows, but not for the single page
// row.
const QStringList EnabledWhenIndexed{
    "TBTransparent", "LPosX",     "CSEOx",  "LPosY",    "CSEOy",  "CBShowPos", "TBPrivPic",
    "TBSelPic",      "TBNextPic", "LPicNr", "CSENrPic", "LDelay", "CSEDelay",  "TBExchange"};
// Only the multi page and animation rows expect these; the type code 10 row gets the indexed set
// without them.
const QStringList EnabledWhenCollection{"TBAddL", "TBAddR", "TBDelPic"};
// Only the animation row expects these.
const QStringList EnabledWhenAnimation{"CBKeyFrame", "CBPlayDirection"};
// They are listed so that the loop in documentState looks them up. Since no row's expected set
// contains them, every row checks that they are disabled.
const QStringList NeverEnabledHere{"TBUndo", "TBRedo"}; // nothing recorded yet

} // namespace

// A data-driven Qt test of the main window. init gives each slot a fresh window with no settings
// file, and cleanup closes it. Each *_data slot feeds its rows to the slot of the same name. The
// fixtures written in initTestCase are shared by all slots.
class TestMainWindow : public WindowTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startWithoutSettings();
    void startup_data();
    void startup();
    void documentState_data();
    void documentState();
    void playbackTimer_data();
    void playbackTimer();
    void unreadableFile_data();
    void unreadableFile();
    void missingFileKeepsDocument();
    void damagedFileIsNoticed();
    void rightClickShowsNoMenu_data();
    void rightClickShowsNoMenu();
    void shortcutsWithoutDocument_data();
    void shortcutsWithoutDocument();
    void save_data();
    void save();
    void saveAs();
    void failedSaveKeepsPreviousFile();
    void failedSaveAsKeepsNewName();
    void fullDiskKeepsPreviousFile_data();
    void fullDiskKeepsPreviousFile();
    void recentFiles();
    void saveChangesQuestion_data();
    void saveChangesQuestion();
    void closeQuestion_data();
    void closeQuestion();
    void settingsRestoredOnNextStart();

private:
    // A copy of a fixture that the test may overwrite.
    QString copyOf(const QString &fixture, const QString &name);
    // Opens a file through the open button, with the file dialog scripted to answer with the given
    // file.
    void open(const QString &file);
    // Fails the current test through QVERIFY when pressShortcutOn reports false.
    void pressShortcut(const QKeySequence &keys);
    // Reads the recent-file list of whatever window m_window holds now.
    // settingsRestoredOnNextStart replaces that window, and this helper then reads from the new
    // one.
    QStringList recent() const { return m_window->LMDMRUList1.entries(); }
};

// Runs once before all slots. The values in these tuples are the ones documentState expects back:
// 7x5 with offsets (-3, 7) and three pictures for multi.sti, and 5x4 with offsets (1, -2), a key
// frame and two pictures for anim.sti.
void TestMainWindow::initTestCase()
{
    QVERIFY(useOwnFolder());

    QVERIFY(writeSinglePage(path("single.sti"), 32, 16));
    QVERIFY(writeIndexedSti(path("multi.sti"), MultiPage, {{7, 5, -3, 7}, {4, 3}, {9, 2}}));
    QVERIFY(writeIndexedSti(path("anim.sti"), Animation, {{5, 4, 1, -2, true}, {5, 4, 0, 0}}));
    // Type code 10 is neither of the named kinds. documentState expects it to be captioned as
    // multi page, with only the indexed controls enabled.
    QVERIFY(writeIndexedSti(path("other.sti"), 10, {{6, 6, 2, 3}}));

    // The startsWith check makes sure that replacing the first four bytes really overwrites the
    // magic. left(700) returns a copy, so bytes is still the whole file when the magic is
    // replaced.
    QByteArray bytes = fileBytes(path("multi.sti"));
    QVERIFY(bytes.startsWith("STCI"));
    QVERIFY(writeBytes(path("short.sti"), bytes.left(700)));
    bytes.replace(0, 4, "STCX");
    QVERIFY(writeBytes(path("badmagic.sti"), bytes));
}

// Removing the settings file makes every slot start from the defaults that startWithoutSettings
// checks, with no working folder, recent files or bar places carried over from an earlier slot.
void TestMainWindow::init()
{
    QFile::remove(settingsPath());
    QVERIFY(startWindow());
}

// The cursor check runs after every slot, including those whose load failed.
void TestMainWindow::cleanup()
{
    closeWindow(true);
    // However a load ends, the hourglass is gone.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Returns whatever copyFixture returns; startup treats an empty result as a failed copy.
QString TestMainWindow::copyOf(const QString &fixture, const QString &name)
{
    return copyFixture(path(fixture), path(name));
}

void TestMainWindow::open(const QString &file)
{
    openThroughButton(w(), m_dialogs, file);
}

void TestMainWindow::pressShortcut(const QKeySequence &keys)
{
    QVERIFY(pressShortcutOn(w(), keys));
}

// This relies on init having removed the settings file. The stored file name then defaults to the
// home folder with a trailing slash.
void TestMainWindow::startWithoutSettings()
{
    QCOMPARE(w().Edit.State.FileName, QDir::homePath() + "/");
    QCOMPARE(w().size(), QSize(768, 467));
    QCOMPARE(w().Edit.State.CurrentPicture, -1);
    QVERIFY(recent().isEmpty());
    QVERIFY(w().MRUMenu->actions().isEmpty());
    // Three bars share the first row, TB4 has the second.
    QCOMPARE(w().TB2->y(), w().TB1->y());
    QCOMPARE(w().TB3->y(), w().TB1->y());
    QVERIFY(w().TB1->x() < w().TB2->x() && w().TB2->x() < w().TB3->x());
    QVERIFY(w().TB4->y() > w().TB1->y());
    QCOMPARE(w().CSEDelay->text(), QStringLiteral("100"));
    QCOMPARE(w().TAni->interval(), 100);

    // The open dialog starts in the home folder.
    m_dialogs.openFile(QString());
    w().TBOpen->click();
    const QList<FileDialogRequest> requests = m_dialogs.takeFileRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, QStringLiteral("Datei Laden"));
    QCOMPARE(requests[0].directory, QDir::homePath() + "/");
    // STI files and game libraries, together first.
    QCOMPARE(requests[0].filter, QStringLiteral("STI-Datei oder Spielbibliothek|*.sti;*.slf|"
                                                "STI-Datei|*.sti|Spielbibliothek|*.slf"));
    QCOMPARE(requests[0].defaultSuffix, QStringLiteral("sti"));
    QCOMPARE(w().Edit.State.CurrentPicture, -1);
}

// The argument is passed to startWindow unchanged. The fixture is copied to the argument's file
// name with any quotes stripped, so the quoted row has a real file behind it and still expects
// nothing to open.
void TestMainWindow::startup_data()
{
    QTest::addColumn<QString>("fixture");  // copied under the name below first
    QTest::addColumn<QString>("argument"); // the whole command line
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QList<Box>>("messages");

    const QString blanks = path("with some blanks.sti");
    QTest::newRow("path with blanks") << "anim.sti" << blanks << true << QList<Box>();
    QTest::newRow("quoted path") << "anim.sti" << '"' + blanks + '"' << false << QList<Box>();
    // The missing, empty and folder rows all expect no message box at all, unlike the unreadable
    // file.
    QTest::newRow("missing file") << QString() << path("nothing here.sti") << false << QList<Box>();
    QTest::newRow("empty") << QString() << QString() << false << QList<Box>();
    QTest::newRow("folder") << QString() << m_dir.path() << false << QList<Box>();
    // The bad file is copied under a name containing a blank, so the failing path also goes
    // through the path-with-blanks handling.
    QTest::newRow("unreadable file")
        << "badmagic.sti" << path("bad start.sti") << false << QList<Box>{LoadFailed};
}

// For example, in the quoted row the target becomes "…/with some blanks.sti" and anim.sti is
// copied there. The window is still expected to open nothing, while StartupPath keeps the quotes.
void TestMainWindow::startup()
{
    QFETCH(QString, fixture);
    QFETCH(QString, argument);
    QFETCH(bool, opened);
    QFETCH(QList<Box>, messages);

    const QString target = QString(argument).remove('"');
    if (!fixture.isEmpty())
        QVERIFY(!copyOf(fixture, QFileInfo(target).fileName()).isEmpty());
    QVERIFY(startWindow(argument));

    const QList<Box> shown = m_dialogs.takeMessages();
    QCOMPARE(shown, messages);
    for (const Box &box : shown)
        QVERIFY(box.overShownWindow); // not alone on the desktop before the window
    QCOMPARE(w().StartupPath, argument);
    QCOMPARE(w().Edit.State.CurrentPicture, opened ? 0 : -1);
    // Only a file that really opened enters the recent list, under the path without quotes.
    QCOMPARE(recent(), opened ? QStringList{target} : QStringList());
    if (opened) {
        // Only the "path with blanks" row opens a file, and it uses anim.sti, so the caption
        // always ends in "[animation]".
        QCOMPARE(w().windowTitle(), "Varnelo: " + QFileInfo(target).fileName() + " [animation]");
        QCOMPARE(w().Edit.State.ShownPicture, 0);
    }
}

// lastPicture is the expected maximum of both picture selectors: the picture count minus one,
// which is 2 for the three pictures in multi.sti and 1 for the two in anim.sti, and 0 otherwise.
void TestMainWindow::documentState_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QPoint>("offsets");
    QTest::addColumn<bool>("keyFrame");
    QTest::addColumn<int>("lastPicture");

    // The sets grow cumulatively: open adds to AlwaysEnabled, and indexed adds to open.
    const QStringList open = AlwaysEnabled + EnabledWhenOpen;
    const QStringList indexed = open + EnabledWhenIndexed;
    // With no document the size field reads "-x-", and both selectors stay at maximum 0.
    QTest::newRow("no document") << QString() << "Varnelo" << AlwaysEnabled << "-x-" << QPoint()
                                 << false << 0;
    // A single page reports its real size, which need not be 640 x 480.
    QTest::newRow("single page (4)")
        << "single.sti"
        << "Varnelo: single.sti [single page]" << open << "32x16" << QPoint() << false << 0;
    QTest::newRow("multi page (40)")
        << "multi.sti"
        << "Varnelo: multi.sti [multi page]" << indexed + EnabledWhenCollection << "7x5"
        << QPoint(-3, 7) << false << 2;
    QTest::newRow("animation (41)")
        << "anim.sti"
        << "Varnelo: anim.sti [animation]" << indexed + EnabledWhenCollection + EnabledWhenAnimation
        << "5x4" << QPoint(1, -2) << true << 1;
    QTest::newRow("other type code (10)")
        << "other.sti"
        << "Varnelo: other.sti [multi page]" << indexed << "6x6" << QPoint(2, 3) << false << 0;
}

// For the empty-file row only the start-up state is checked. For the other rows the document is
// opened first, and the same checks apply afterwards.
void TestMainWindow::documentState()
{
    QFETCH(QString, file);
    QFETCH(QString, caption);
    QFETCH(QStringList, enabled);
    QFETCH(QString, size);
    QFETCH(QPoint, offsets);
    QFETCH(bool, keyFrame);
    QFETCH(int, lastPicture);

    if (!file.isEmpty()) {
        open(path(file));
        QCOMPARE(w().Edit.State.CurrentPicture, 0);
        QCOMPARE(w().Edit.State.FileName, path(file));
        QCOMPARE(w().Edit.State.Modified, false);
        QCOMPARE(w().Edit.State.AnimDirection, 0);
        QCOMPARE(recent(), QStringList{path(file)});
        // The view shows picture 0 at its own size.
        QCOMPARE(w().Edit.State.ShownPicture, 0);
        // The view must match the size of picture 0's own bitmap, not a fixed canvas size.
        QImage *picture = w().Edit.State.Document.picture(0).GetBitmap();
        QVERIFY(picture);
        QCOMPARE(w().Edit.view().size(), picture->size());
    }

    QCOMPARE(w().windowTitle(), caption);
    // Every name must exist as a child widget, and it must be enabled exactly when it is in the
    // row's set. This catches both a control that is wrongly enabled and one that is missing.
    const QStringList all = AlwaysEnabled + EnabledWhenOpen + EnabledWhenIndexed +
                            EnabledWhenCollection + EnabledWhenAnimation + NeverEnabledHere;
    for (const QString &name : all) {
        const QWidget *control = w().findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(control->isEnabled() == enabled.contains(name), qPrintable(name));
    }
    QCOMPARE(w().LESize->text(), size);
    QCOMPARE(w().CSEOx->text(), QString::number(offsets.x()));
    QCOMPARE(w().CSEOy->text(), QString::number(offsets.y()));
    QCOMPARE(w().CBKeyFrame->isChecked(), keyFrame);
    QCOMPARE(w().TBSelPic->maximum(), lastPicture);
    QCOMPARE(w().CSENrPic->maximum(), lastPicture);
    QCOMPARE(w().TBSelPic->value(), 0);
    QCOMPARE(w().CSENrPic->text(), QStringLiteral("0"));
    // Refreshing wrote into the controls; that is no edit.
    QCOMPARE(w().Edit.State.Modified, false);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
}

// The "abc" row expects the same as the "0" row: no running timer and an interval of 0. Delay text
// that is not a number therefore counts as zero.
void TestMainWindow::playbackTimer_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("delay");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("interval");

    QTest::newRow("stopped") << 0 << "100" << false << 100;
    QTest::newRow("forwards") << 1 << "100" << true << 100;
    QTest::newRow("backwards, slower") << -1 << "1000" << true << 1000;
    QTest::newRow("delay 0 runs no steps") << 1 << "0" << false << 0;
    QTest::newRow("delay not a number") << 1 << "abc" << false << 0;
}

// The direction is set directly and only RefreshMainWindow is called. The refresh alone must
// therefore derive the timer's state and the two direction buttons from AnimDirection and the
// delay text.
void TestMainWindow::playbackTimer()
{
    QFETCH(int, direction);
    QFETCH(QString, delay);
    QFETCH(bool, running);
    QFETCH(int, interval);

    open(path("multi.sti"));
    w().Edit.State.AnimDirection = direction;
    w().CSEDelay->setText(delay);
    w().RefreshMainWindow();
    QCOMPARE(w().TAni->isActive(), running);
    QCOMPARE(w().TAni->interval(), interval);
    QCOMPARE(w().TBPrivPic->isChecked(), direction < 0);
    QCOMPARE(w().TBNextPic->isChecked(), direction > 0);
}

void TestMainWindow::unreadableFile_data()
{
    QTest::addColumn<QString>("before"); // a document open before, or none
    QTest::addColumn<QString>("file");

    QTest::newRow("wrong magic") << QString() << "badmagic.sti";
    QTest::newRow("wrong magic after a document") << "multi.sti"
                                                  << "badmagic.sti";
    QTest::newRow("cut short after a document") << "anim.sti"
                                                << "short.sti";
}

// folderBefore is taken before the failed open. Afterwards the document is expected to be emptied,
// with a count of 0, even when another document was open before. The stored name keeps only the
// earlier folder.
void TestMainWindow::unreadableFile()
{
    QFETCH(QString, before);
    QFETCH(QString, file);

    if (!before.isEmpty())
        open(path(before));
    const QString folderBefore = DirectoryPart(w().Edit.State.FileName);
    open(path(file));

    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{LoadFailed});
    QCOMPARE(w().Edit.State.CurrentPicture, -1);
    QCOMPARE(w().Edit.State.Document.count(), 0);
    QCOMPARE(w().Edit.State.FileName, folderBefore);
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo"));
    QCOMPARE(w().LESize->text(), QStringLiteral("-x-"));
    QVERIFY(!w().TBSaveAs->isEnabled());
    QVERIFY(!recent().contains(path(file)));
}

// Playback is started first so that the test can show that a failed open stops it. The document
// itself, with its three pictures, name and caption, stays as it was.
void TestMainWindow::missingFileKeepsDocument()
{
    open(path("multi.sti"));
    w().Edit.State.AnimDirection = 1;
    w().RefreshMainWindow();
    QVERIFY(w().TAni->isActive());

    open(path("does-not-exist.sti"));
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{CannotOpen});
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().Edit.State.Document.count(), 3);
    QCOMPARE(w().Edit.State.FileName, path("multi.sti"));
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo: multi.sti [multi page]"));
    // Playback stops all the same.
    QCOMPARE(w().Edit.State.AnimDirection, 0);
    QVERIFY(!w().TAni->isActive());
    QCOMPARE(recent(), QStringList{path("multi.sti")});
}

// A file with damaged pictures opens as it decodes, and the status bar says
// so, without a dialog; the next file that is whole takes the notice away.
void TestMainWindow::damagedFileIsNoticed()
{
    // An animation cut within its records.
    QVERIFY(writeBytes(path("cut.sti"), fileBytes(path("anim.sti")).chopped(8)));
    // chopped(8) drops the last eight bytes, yet both pictures are still counted.
    open(path("cut.sti"));
    QCOMPARE(w().Edit.State.Document.count(), 2);
    QCOMPARE(w().statusBar()->currentMessage(),
             QStringLiteral("Die Datei enthält beschädigte Bilder; sie werden gezeigt, wie sie "
                            "sich lesen lassen."));
    open(path("anim.sti"));
    QCOMPARE(w().statusBar()->currentMessage(), QString());
    // Opening a second whole file checks that the notice does not come back once it has been
    // cleared.
    open(path("multi.sti"));
    QCOMPARE(w().statusBar()->currentMessage(), QString());
}

void TestMainWindow::rightClickShowsNoMenu_data()
{
    QTest::addColumn<QString>("control");
    // Right clicks start playback or open the text options; a bar is no exception.
    QTest::newRow("TBPrivPic") << "TBPrivPic";
    QTest::newRow("TBNextPic") << "TBNextPic";
    QTest::newRow("TBText") << "TBText";
    QTest::newRow("TB4") << "TB4";
}

// The guard polls every 10 ms for an active popup, records it and closes it. Without the guard, a
// context menu's own event loop would block the test.
void TestMainWindow::rightClickShowsNoMenu()
{
    QFETCH(QString, control);
    open(path("multi.sti"));
    QWidget *target = w().findChild<QWidget *>(control);
    QVERIFY(target);

    // A menu would run its own event loop; the guard closes it again.
    bool menuShown = false;
    QTimer guard;
    connect(&guard, &QTimer::timeout, this, [&menuShown] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    guard.start(10);
    // For TBText the right button answers with the font dialog, which is scripted here so that the
    // press does not meet an unscripted dialog.
    if (control == "TBText")
        m_dialogs.font(std::nullopt); // the right button's own answer: the font dialog
    // A press, an explicit context menu event and a release are all sent. This covers widgets that
    // react to the mouse button as well as those that react to the context menu event.
    QTest::mousePress(target, Qt::RightButton, {}, QPoint(2, 2));
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2),
                              target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &request);
    QTest::mouseRelease(target, Qt::RightButton, {}, QPoint(2, 2));
    // 50 ms gives the 10 ms guard several chances to see a popup before the verdict.
    QTest::qWait(50);
    QVERIFY(!menuShown);
}

void TestMainWindow::shortcutsWithoutDocument_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Ctrl+Z") << QKeySequence(Qt::CTRL | Qt::Key_Z);
    QTest::newRow("Ctrl+C") << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("Ctrl+V") << QKeySequence(Qt::CTRL | Qt::Key_V);
}

// The clipboard is seeded with known text, so a copy or paste without a document would show up as
// a changed clipboard.
void TestMainWindow::shortcutsWithoutDocument()
{
    QFETCH(QKeySequence, keys);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("untouched"));

    // Any dialog would be unscripted and fail the test.
    pressShortcut(keys);
    QCOMPARE(w().Edit.State.CurrentPicture, -1);
    QCOMPARE(w().Edit.State.Modified, false);
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo"));
    QCOMPARE(clipboard->text(), QStringLiteral("untouched"));

    // The same keys reach their commands: Ctrl+O asks for a file.
    m_dialogs.openFile(QString());
    pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(m_dialogs.takeFileRequests().size(), 1);
}

void TestMainWindow::save_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("button") << false;
    QTest::newRow("Ctrl+S") << true;
}

// The fixture is copied first because saving overwrites the file. Modified is set by hand, so no
// undo step exists.
void TestMainWindow::save()
{
    QFETCH(bool, byShortcut);
    const QString file = copyOf("multi.sti", "save.sti");
    open(file);
    w().Edit.State.Document.picture(1).OffsetX = 33;
    w().Edit.State.Modified = true;

    if (byShortcut)
        pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    else
        w().TBSave->click();

    QCOMPARE(w().Edit.State.Modified, false);
    Sti written;
    QFile stream(file);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    QVERIFY(written.Load(stream));
    QCOMPARE(written.count(), 3);
    // Reading the file back with Sti::Load shows that the edited offset was written. Picture 0's
    // OffsetY of 7 from the fixture shows that untouched values survive the save.
    QCOMPARE(int(written.picture(1).OffsetX), 33);
    QCOMPARE(int(written.picture(0).OffsetY), 7);
}

void TestMainWindow::saveAs()
{
    const QString source = copyOf("anim.sti", "source.sti");
    const QString target = path("saved as.sti");
    QFile::remove(target);
    open(source);
    // This drops the open dialog's request, so the list checked below holds only the save dialog's
    // request.
    m_dialogs.takeFileRequests();
    w().Edit.State.Modified = true;

    m_dialogs.saveFile(target);
    w().TBSaveAs->click();

    const QList<FileDialogRequest> requests = m_dialogs.takeFileRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, QStringLiteral("Datei Speichern"));
    QCOMPARE(requests[0].directory, DirectoryPart(source));
    // Save as writes a loose STI file only.
    QCOMPARE(requests[0].filter, QStringLiteral("STI-Datei|*.sti"));
    QCOMPARE(requests[0].defaultSuffix, QStringLiteral("sti"));
    QVERIFY(requests[0].reuseLastName); // the document's dialog shows the last name

    QCOMPARE(w().Edit.State.FileName, target);
    QCOMPARE(w().Edit.State.Modified, false);
    QCOMPARE(w().windowTitle(), QStringLiteral("Varnelo: saved as.sti [animation]"));
    // The newest entry comes first: the save-as target sits above the source it was opened from.
    QCOMPARE(recent(), (QStringList{target, source}));
    QCOMPARE(w().MRUMenu->actions().size(), 2);
    // The bytes match because Modified was set without any real change to the document.
    QCOMPARE(fileBytes(target), fileBytes(source));
}

// The file sits alone in its own folder, so the entry check at the end shows that nothing else,
// such as a temporary file, was left beside it.
void TestMainWindow::failedSaveKeepsPreviousFile()
{
    QVERIFY(QDir(m_dir.path()).mkpath("keep"));
    const QString file = copyOf("single.sti", "keep/page.sti");
    const QByteArray before = fileBytes(file);
    open(file);
    // A single page holds exactly one picture; the document cannot be written.
    StiPicture extra(w().Edit.State.Document.picture(0));
    w().Edit.State.Document.append(extra);
    w().Edit.State.Modified = true;

    w().TBSave->click();

    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{SaveFailed});
    QCOMPARE(w().Edit.State.Modified, true);
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QDir(path("keep")).entryList(QDir::Files), QStringList{"page.sti"});
}

// Unlike a failed load, a failed save-as keeps the new name as the document's name and at the head
// of the recent list, although nothing was written.
void TestMainWindow::failedSaveAsKeepsNewName()
{
    open(path("multi.sti"));
    w().Edit.State.Modified = true;
    const QString target = path("no such folder/copy.sti");

    m_dialogs.saveFile(target);
    w().TBSaveAs->click();

    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{SaveFailed});
    QCOMPARE(w().Edit.State.Modified, true);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(w().Edit.State.FileName, target);
    QCOMPARE(recent().first(), target);
}

// An empty target means the document's own file. The picture message contains %1, which the test
// fills with the native path of the target.
void TestMainWindow::fullDiskKeepsPreviousFile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target"); // empty: the document's own file
    QTest::addColumn<QString>("message");
    const QString pictureFailed =
        QStringLiteral("Das Bild konnte nicht in die Datei „%1“ geschrieben werden.");
    QTest::newRow("save") << "TBSave" << QString() << Message(MsgSaveStiFailed);
    QTest::newRow("save as") << "TBSaveAs"
                             << "other.sti" << Message(MsgSaveStiFailed);
    QTest::newRow("palette") << "TBSavePal"
                             << "palette.col" << Message(MsgSavePaletteFailed);
    QTest::newRow("picture") << "TBBmToFile"
                             << "picture.png" << pictureFailed;
}

// mount() returns a reason when the full file system cannot be set up, and the slot is then
// skipped. The document, and any target holding known earlier contents, are written before fill(),
// so only the save itself meets the full disk.
void TestMainWindow::fullDiskKeepsPreviousFile()
{
    QFETCH(QString, button);
    QFETCH(QString, target);
    QFETCH(QString, message);
    FullFileSystem disk;
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString document = disk.filePath("doc.sti");
    QVERIFY(disk.put("doc.sti", fileBytes(path("multi.sti"))));
    const QString file = target.isEmpty() ? document : disk.filePath(target);
    if (!target.isEmpty())
        QVERIFY(disk.put(target, "the previous contents"));
    const QByteArray before = fileBytes(file);
    open(document);
    w().Edit.State.Document.picture(1).OffsetX = 33;
    w().Edit.State.Modified = true;
    QVERIFY(disk.fill());

    if (!target.isEmpty())
        m_dialogs.saveFile(file);
    QToolButton *pressed = w().findChild<QToolButton *>(button);
    QVERIFY(pressed);
    pressed->click();

    m_dialogs.takeFileRequests();
    // The box has the error caption. Its text is the row's message, with %1 replaced by the native
    // path when the message contains it.
    const Box failed{Message(MsgErrorCaption), message.contains("%1")
                                                   ? message.arg(QDir::toNativeSeparators(file))
                                                   : message};
    const QList<Box> shown = m_dialogs.takeMessages();
    QCOMPARE(shown, QList<Box>{failed});
    // Under the message: the file and the system's reason.
    QCOMPARE(shown[0].informative, QDir::toNativeSeparators(file) + "\n" + std::strerror(ENOSPC));
    QCOMPARE(w().Edit.State.Modified, true);
    QCOMPARE(fileBytes(file), before);
    // The entry count shows that a failed write left no extra file on the disk.
    QCOMPARE(disk.entries().size(), target.isEmpty() ? 1 : 2);
}

// Five files are opened or saved in turn. The last save-as adds its copy to the list, and the list
// is expected newest first.
void TestMainWindow::recentFiles()
{
    QVERIFY(QDir(m_dir.path()).mkpath("a rather long folder name for the list/and another one"));
    const QString deep =
        copyOf("multi.sti", "a rather long folder name for the list/and another one/"
                            "deep.sti");
    const QString gone = copyOf("multi.sti", "gone.sti");
    const QString copy = path("recent copy.sti");
    QFile::remove(copy);

    open(path("multi.sti"));
    open(path("anim.sti"));
    m_dialogs.saveFile(copy);
    w().TBSaveAs->click();
    open(deep);
    open(gone);
    const QStringList listed{gone, deep, copy, path("anim.sti"), path("multi.sti")};
    QCOMPARE(recent(), listed);

    // The menu shows every entry, shortened to 50 characters.
    const QList<QAction *> entries = w().MRUMenu->actions();
    QCOMPARE(entries.size(), listed.size());
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i]->data().toString(), listed[i]);
        QVERIFY(entries[i]->text().size() <= 50);
    }
    QVERIFY(entries[1]->text().endsWith("/deep.sti"));
    QVERIFY(entries[1]->text().contains("..."));

    // Choosing an entry opens it without moving it up.
    entries[4]->trigger();
    QCOMPARE(w().Edit.State.FileName, path("multi.sti"));
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(recent(), listed);

    // An entry whose file is gone says so, and stays; the document stays open.
    QVERIFY(QFile::remove(gone));
    w().MRUMenu->actions()[0]->trigger();
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{CannotOpen});
    QCOMPARE(w().Edit.State.FileName, path("multi.sti"));
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(recent(), listed);
}

// The answer is stored as an int and cast back in the slot. A null saveAs scripts no save dialog,
// while an empty "" scripts a save dialog that returns no name; the slot tells these apart through
// isNull and isEmpty.
void TestMainWindow::saveChangesQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs"); // null: no save dialog expected
    QTest::addColumn<bool>("goesOn");    // the open command continues
    QTest::addColumn<QList<Box>>("messages");

    QTest::newRow("no") << int(Answer::No) << QString() << true << QList<Box>();
    QTest::newRow("cancel") << int(Answer::Cancel) << QString() << false << QList<Box>();
    QTest::newRow("yes, saved") << int(Answer::Yes) << path("answered yes.sti") << true
                                << QList<Box>();
    // Only a document that was really written may be replaced.
    QTest::newRow("yes, save dialog cancelled")
        << int(Answer::Yes) << QString("") << false << QList<Box>();
    QTest::newRow("yes, saving failed")
        << int(Answer::Yes) << path("missing/answer.sti") << false << QList<Box>{SaveFailed};
}

// Setting Modified on multi.sti makes the open button ask the save question first. In the Yes rows
// the save goes through the scripted save dialog. The open continues only when that save really
// wrote a file.
void TestMainWindow::saveChangesQuestion()
{
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, goesOn);
    QFETCH(QList<Box>, messages);

    open(path("multi.sti"));
    w().Edit.State.Modified = true;
    m_dialogs.answer(Answer(answer));
    if (!saveAs.isNull())
        m_dialogs.saveFile(saveAs);
    if (goesOn)
        m_dialogs.openFile(path("anim.sti"));

    w().TBOpen->click();

    QCOMPARE(m_dialogs.takeQuestions(), QList<Box>{SaveQuestion});
    QCOMPARE(m_dialogs.takeMessages(), messages);
    // Since nothing was really edited, a successful save writes the same bytes as multi.sti.
    if (!saveAs.isEmpty() && messages.isEmpty())
        QCOMPARE(fileBytes(saveAs), fileBytes(path("multi.sti")));
    if (goesOn) {
        QCOMPARE(w().Edit.State.FileName, path("anim.sti"));
        QCOMPARE(w().Edit.State.Modified, false);
    } else {
        QCOMPARE(w().Edit.State.Document.count(), 3);
        QCOMPARE(w().Edit.State.Modified, true);
    }
}

// Only No and Cancel are tried: a Yes would go on to the save dialog.
void TestMainWindow::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("no") << int(Answer::No) << true;
    QTest::newRow("cancel") << int(Answer::Cancel) << false;
}

// close() reports whether the window accepted the close. The settings file is checked in both
// rows: the working folder is written even when the close is refused.
void TestMainWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);

    open(path("multi.sti"));
    w().Edit.State.Modified = true;
    m_dialogs.answer(Answer(answer));
    QCOMPARE(w().close(), closes);

    QCOMPARE(m_dialogs.takeQuestions(), QList<Box>{SaveQuestion});
    QCOMPARE(w().isVisible(), !closes);
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // The working folder is kept whatever the answer; the rest only on close.
    QCOMPARE(settings.value("Common/WorkingDir").toString(), m_dir.path() + "/");
    QCOMPARE(settings.contains("Bars/Left1"), closes);
    QCOMPARE(settings.contains("STIMain"), closes);
}

// TB3 is removed and added again to the top area, which puts it on the second row behind TB4.
// QTRY_COMPARE waits for the layout to settle before the places are recorded.
void TestMainWindow::settingsRestoredOnNextStart()
{
    open(path("multi.sti"));
    // TB3 moves to the second row, behind TB4.
    w().removeToolBar(w().TB3);
    w().addToolBar(Qt::TopToolBarArea, w().TB3);
    w().TB3->show();
    QTRY_COMPARE(w().TB3->y(), w().TB4->y());
    QVERIFY(w().TB3->x() > w().TB4->x());
    w().resize(700, 450);
    QTRY_COMPARE(w().size(), QSize(700, 450));
    std::array<QPoint, 4> places{w().TB1->pos(), w().TB2->pos(), w().TB3->pos(), w().TB4->pos()};

    // The stored positions must equal those recorded before the close, for all four bars.
    QVERIFY(w().close());
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        QCOMPARE(settings.value("Common/WorkingDir").toString(), m_dir.path() + "/");
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(settings.value(QStringLiteral("Bars/Left%1").arg(i + 1)).toInt(),
                     places[std::size_t(i)].x());
            QCOMPARE(settings.value(QStringLiteral("Bars/Top%1").arg(i + 1)).toInt(),
                     places[std::size_t(i)].y());
        }
        QVERIFY(!settings.value("STIMain").toByteArray().isEmpty());
    }

    // Replacing the window without init keeps the settings file. The new window, started without a
    // path, must read the working folder, the recent list, the size and the bar places back from
    // it.
    m_window.reset();
    m_window = std::make_unique<TSTIMain>(QString(), &m_dialogs);
    QCOMPARE(w().Edit.State.FileName, m_dir.path() + "/");
    QCOMPARE(recent(), QStringList{path("multi.sti")});
    QCOMPARE(w().MRUMenu->actions().size(), 1);
    w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w()));
    QCOMPARE(w().size(), QSize(700, 450));
    QTRY_COMPARE(w().TB3->y(), w().TB4->y());
    QVERIFY(w().TB3->x() > w().TB4->x());
    QCOMPARE(w().TB2->y(), w().TB1->y());
    QVERIFY(w().TB1->x() < w().TB2->x());
    QVERIFY(w().TB4->y() > w().TB1->y());
}

// Because the class with Q_OBJECT is declared in this source file, its moc output is included
// here.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
