// The association button and the About button of the real main window,
// offscreen, with the user's XDG folders and settings file in a temporary
// folder: the state shown at start, registering and unregistering by clicks,
// a failed write, and the About dialog shown through the modal seam.

#include "app/messages.h"
#include "app/tstimain.h"
#include "desktop/association.h"
#include "desktop/tfabout.h"
#include "resources/resources.h"
#include "support/scripteddialogs.h"
#include "support/xdghome.h"

#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

namespace {

// Draws the button's icon at 16x16 and converts it to ARGB32, so that comparing it with picture()
// compares pixels rather than image formats.
QImage shown(const QToolButton *button)
{
    return button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Loads the named PNG from the icons resource and converts it to the same ARGB32 format as
// shown(), so QCOMPARE sees equal images when the pixels match.
QImage picture(const char *name)
{
    return QImage(QStringLiteral(":/icons/%1.png").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestDesktopWindow : public QObject
{
    Q_OBJECT

private:
    // Created anew in init() and destroyed in cleanup() after the window, so the window never
    // outlives the temporary folders it may write to.
    std::unique_ptr<TemporaryXdgHome> home;
    // Handed to every window; answers queued on it replace modal dialogs, and cleanup() requires
    // each queued answer to have been used.
    ScriptedDialogs dialogs;
    std::unique_ptr<TSTIMain> window;

    // Reads the registration state independently of the window, using the same description and
    // verb messages, so a test can check what a click really wrote.
    static FileAssociation association()
    {
        return FileAssociation(Message(MsgFileTypeDescription), Message(MsgOpenVerb));
    }

    // Tests write any defaults file before calling this, because the button picture checked right
    // after start shows the state as it was on disk when the window was built.
    void start()
    {
        window = std::make_unique<TSTIMain>(QString(), &dialogs);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void init()
    {
        home.reset(); // left by a failed cleanup; going, it clears the variables
        home = std::make_unique<TemporaryXdgHome>();
        QVERIFY(home->isValid());
        // Points the settings file into the temporary folder, so the user's own settings are
        // neither read nor changed.
        qputenv("VARNELO_INI", home->filePath("Varnelo.ini").toUtf8());
        // Drops any answers or messages left over from an earlier test.
        dialogs.reset();
    }

    void cleanup()
    {
        // The window goes first, while the variables and the temporary folder still exist; only
        // then is every scripted answer checked as used.
        window.reset();
        QCOMPARE(dialogs.pending(), 0);
        qunsetenv("VARNELO_INI");
        home.reset();
    }

#ifndef Q_OS_WIN
    void startUpState_data()
    {
        // An empty defaults value means no list file is written at all.
        QTest::addColumn<QByteArray>("defaults");
        QTest::addColumn<bool>("registered");
        QTest::newRow("nothing registered") << QByteArray() << false;
        QTest::newRow("registered") << QByteArray("[Default Applications]\n"
                                                  "application/x-sti=varnelo.desktop;\n")
                                    << true;
        QTest::newRow("another program") << QByteArray("[Default Applications]\n"
                                                       "application/x-sti=other.desktop;\n")
                                         << false;
    }

    void startUpState()
    {
        QFETCH(QByteArray, defaults);
        QFETCH(bool, registered);
        if (!defaults.isEmpty())
            writeAll(FileAssociation::mimeAppsListPath(), defaults);
        start();
        // asso22 stands for registered and asso21 for not registered, while the tooltip and the
        // enabled state are the same either way.
        QCOMPARE(shown(window->TBAsso), picture(registered ? "asso22" : "asso21"));
        QVERIFY(window->TBAsso->isEnabled());
        QCOMPARE(window->TBAsso->toolTip(),
                 QStringLiteral(".STI-Dateien mit diesem Programm verknüpfen"));
    }

    // Two clicks register the program and take the registration back; a
    // type held by another program is taken over by the first click.
    void clicksToggleRegistration_data()
    {
        QTest::addColumn<QByteArray>("defaults");
        // The list expected after the second click: nothing for a free type, and the other
        // program's line again for a type it held before.
        QTest::addColumn<QByteArray>("afterwards");
        QTest::newRow("free type") << QByteArray() << QByteArray();
        QTest::newRow("held by another program")
            << QByteArray("[Default Applications]\napplication/x-sti=other.desktop;\n")
            << QByteArray("[Default Applications]\napplication/x-sti=other.desktop;\n");
    }

    void clicksToggleRegistration()
    {
        QFETCH(QByteArray, defaults);
        QFETCH(QByteArray, afterwards);
        if (!defaults.isEmpty())
            writeAll(FileAssociation::mimeAppsListPath(), defaults);
        start();
        QCOMPARE(shown(window->TBAsso), picture("asso21"));

        QTest::mouseClick(window->TBAsso, Qt::LeftButton);
        QCOMPARE(shown(window->TBAsso), picture("asso22"));
        QVERIFY(association().isRegistered());
        QFile entry(FileAssociation::desktopEntryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // The newlines on both sides make only a whole Exec line built from this test's own
        // executable path match.
        QVERIFY(entry.readAll().contains(
            ("\nExec=" + FileAssociation::execLine(QCoreApplication::applicationFilePath()) + "\n")
                .toUtf8()));

        QTest::mouseClick(window->TBAsso, Qt::LeftButton);
        QCOMPARE(shown(window->TBAsso), picture("asso21"));
        QVERIFY(!association().isRegistered());
        QVERIFY(!QFile::exists(FileAssociation::desktopEntryPath()));
        QVERIFY(!QFile::exists(FileAssociation::mimePackagePath()));
        QFile list(FileAssociation::mimeAppsListPath());
        // A missing list file compares as an empty array, which is what the free-type row expects.
        QCOMPARE(list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray(), afterwards);
        QVERIFY(dialogs.takeMessages().isEmpty());
    }

    void failedWriteIsShownAndKeepsThePicture()
    {
        start();
        // A plain file stands where a folder is needed, so blocker/config can never be created and
        // the registration write must fail.
        const QString blocker = home->filePath("blocker");
        writeAll(blocker, "not a folder");
        // Set after start(), so the window starts normally and only the click meets the blocked
        // folder.
        qputenv("XDG_CONFIG_HOME", (blocker + "/config").toUtf8());

        QTest::mouseClick(window->TBAsso, Qt::LeftButton);
        const QList<ScriptedDialogs::Box> boxes = dialogs.takeMessages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().caption, QStringLiteral("Fehler!"));
        // The error box must name the path that could not be written.
        QVERIFY(boxes.first().text.contains(blocker));
        QCOMPARE(shown(window->TBAsso), picture("asso21"));
        QVERIFY(!association().isRegistered());
    }

#else
    // Two clicks write the per-user class keys and take them away again.
    void clicksToggleRegistration()
    {
        QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"),
                          QSettings::NativeFormat);
        // Nothing here saves and restores the user's keys, so the test skips rather than take away
        // an existing registration.
        if (association().isRegistered())
            QSKIP("STI files already open with this program here");
        start();
        QCOMPARE(shown(window->TBAsso), picture("asso21"));
        QTest::mouseClick(window->TBAsso, Qt::LeftButton);
        QCOMPARE(shown(window->TBAsso), picture("asso22"));
        QVERIFY(association().isRegistered());
        QVERIFY(classes.value(QStringLiteral("Varnelo/shell/open/command/Default"))
                    .toString()
                    .contains(QDir::toNativeSeparators(QCoreApplication::applicationFilePath())));
        QTest::mouseClick(window->TBAsso, Qt::LeftButton);
        QCOMPARE(shown(window->TBAsso), picture("asso21"));
        QVERIFY(!association().isRegistered());
        QVERIFY(dialogs.takeMessages().isEmpty());
    }
#endif

    void aboutShowsTheDialog()
    {
        start();
        QString caption;
        // Queues a handler that receives the dialog in place of running it modally; it records the
        // title and returns Accepted.
        dialogs.exec([&](QDialog &dialog) {
            caption = dialog.windowTitle();
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(window->TBAbout, Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Über Varnelo"));
        // Zero pending shows that the click really went through the queued handler.
        QCOMPARE(dialogs.pending(), 0);
        // The dialog's forum and community links are texts 15 and 16.
        QVERIFY(window->FAbout);
        QCOMPARE(TFAbout::linkTarget(window->FAbout->LForum), QUrl(Message(MsgSupportForumUrl)));
        QCOMPARE(TFAbout::linkTarget(window->FAbout->LCommunity),
                 QUrl(Message(MsgCommunitySiteUrl)));
        // The dialog must belong to the main window.
        QCOMPARE(window->FAbout->parentWidget(), window.get());
    }

    // The tool cursors of the window are our drawings with their hot spots.
    void toolCursors_data()
    {
        // Each row pairs a cursor slot of the window with the resource name that toolCursor()
        // loads for comparison.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("name");
        QTest::newRow("airbrush") << int(TSTIMain::CrAir) << "CRAIR";
        QTest::newRow("fill") << int(TSTIMain::CrFill) << "CRFILL";
        QTest::newRow("pen") << int(TSTIMain::CrPen) << "CRPEN";
        QTest::newRow("eraser") << int(TSTIMain::CrEra) << "CRERA";
    }

    void toolCursors()
    {
        QFETCH(int, slot);
        QFETCH(QString, name);
        start();
        const QCursor cursor = window->ToolCursor(slot);
        // A bitmap cursor with the same hot spot and pixels as the resource drawing, not a system
        // shape.
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), toolCursor(name).hotSpot());
        QCOMPARE(cursor.pixmap().toImage(), toolCursor(name).pixmap().toImage());
    }
};

// A full application object is needed, since the test builds and clicks real widgets.
QTEST_MAIN(TestDesktopWindow)
#include "tst_desktopwindow.moc"
