// The window's small helpers that need no window: recent-file list, path
// parts, dialog filters and the raw-text spin edit.

#include "app/modalseam.h"
#include "app/mrulist.h"
#include "app/paths.h"
#include "app/spinedit.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Each test builds its own lists, edits and temporary folders, so the tests share no state.
class TestAppParts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recentListOrderAndCapacity();
    void recentListRoundTrip();
    void shortenedPath_data();
    void shortenedPath();
    void pathParts_data();
    void pathParts();
    void qtFilter_data();
    void qtFilter();
    void platformSaveName_data();
    void platformSaveName();
    void platformSaveRemembersOnlyReusedNames();
    void spinEditValue_data();
    void spinEditValue();
    void spinEditArrows();
};

// Native dialogs have no Qt child widgets, so without this DialogUser could not find the file
// dialog's name edit.
void TestAppParts::initTestCase()
{
    // The platform seam's tests answer Qt's own file dialog.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

// Ten paths are added and entries 10 down to 3 remain, which only holds when Capacity is eight;
// the oldest paths fall off the end.
void TestAppParts::recentListOrderAndCapacity()
{
    MRUList list;
    for (int i = 1; i <= 10; ++i)
        list.add(QStringLiteral("/f/%1.sti").arg(i));
    QCOMPARE(list.entries().size(), MRUList::Capacity);
    QCOMPARE(list.entries().first(), QStringLiteral("/f/10.sti"));
    QCOMPARE(list.entries().last(), QStringLiteral("/f/3.sti"));

    // A listed path moves to the top instead of appearing twice.
    list.add(QStringLiteral("/f/5.sti"));
    QCOMPARE(list.entries().size(), MRUList::Capacity);
    QCOMPARE(list.entries().first(), QStringLiteral("/f/5.sti"));
    QCOMPARE(list.entries().count(QStringLiteral("/f/5.sti")), 1);

    list.remove(QStringLiteral("/f/10.sti"));
    QVERIFY(!list.entries().contains(QStringLiteral("/f/10.sti")));
    // An empty path is ignored rather than listed.
    list.add(QString());
    QVERIFY(!list.entries().contains(QString()));
}

// The writing QSettings sits in its own scope so it is destroyed, and its data flushed to the
// file, before a second QSettings reads that file.
void TestAppParts::recentListRoundTrip()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Varnelo.ini"));
    MRUList written;
    written.add(QStringLiteral("/a/one.sti"));
    // A blank and non-ASCII letters check that a path survives the INI encoding unchanged.
    written.add(QStringLiteral("/b/zwei äö.sti"));
    {
        QSettings settings(ini, QSettings::IniFormat);
        written.save(settings);
    }
    MRUList read;
    // The stale entry must vanish, so load replaces the list instead of merging into it.
    read.add(QStringLiteral("/stale.sti"));
    QSettings settings(ini, QSettings::IniFormat);
    QVERIFY(settings.childGroups().contains(QStringLiteral("MRUList")));
    read.load(settings);
    QCOMPARE(read.entries(), written.entries());

    // Saving a shorter list leaves no stale entries behind.
    written.remove(QStringLiteral("/a/one.sti"));
    // Saving again through the reader's QSettings must remove the earlier second key, not just
    // overwrite the first.
    written.save(settings);
    read.load(settings);
    QCOMPARE(read.entries(), QStringList{QStringLiteral("/b/zwei äö.sti")});
}

// Each expected text has at most 50 characters: "exactly 50" is 1 + 43 + 6 characters and stays
// whole. The 69-character deep path drops folders from the front behind "/.../" until it fits: 46
// characters, where also keeping "sprites/" would make 54. A long file name keeps only its last 47
// characters after "...".
void TestAppParts::shortenedPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");

    QTest::newRow("short stays") << "/home/anna/walk.sti"
                                 << "/home/anna/walk.sti";
    QTest::newRow("exactly 50") << "/" + QString(43, 'a') + "/b.sti"
                                << "/" + QString(43, 'a') + "/b.sti";
    QTest::newRow("middle folders go")
        << "/home/anna/projects/sprites/very/deep/folder/tree/animations/walk.sti"
        << "/.../very/deep/folder/tree/animations/walk.sti";
    QTest::newRow("long file name") << "/home/anna/" + QString(60, 'x') + ".sti"
                                    << "..." + QString(43, 'x') + ".sti";
}

void TestAppParts::shortenedPath()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    const QString result = MRUList::shortened(path);
    QCOMPARE(result, shown);
    // The length bound is checked apart from the exact text, so every row also proves the result
    // fits ShownLength.
    QVERIFY(result.size() <= MRUList::ShownLength);
}

// The directory part keeps its trailing slash, a path ending in a slash has no file name, and a
// bare name has no directory.
void TestAppParts::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("file") << "/home/anna/walk.sti"
                          << "/home/anna/"
                          << "walk.sti";
    QTest::newRow("directory") << "/home/anna/"
                               << "/home/anna/" << QString();
    QTest::newRow("bare name") << "walk.sti" << QString() << "walk.sti";
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestAppParts::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    QCOMPARE(DirectoryPart(path), directory);
    QCOMPARE(FileNamePart(path), fileName);
}

// Pipe-separated description and pattern pairs become Qt's "description (patterns)" form joined by
// ";;", with the semicolons between patterns turned into blanks.
void TestAppParts::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");

    QTest::newRow("one pair") << "STI-Datei|*.sti"
                              << "STI-Datei (*.sti)";
    QTest::newRow("several patterns")
        << "Alle Paletten|*.stp;*.col;*.act;*.bmp|STI Palette|*.stp"
        << "Alle Paletten (*.stp *.col *.act *.bmp);;STI Palette (*.stp)";
    QTest::newRow("empty") << QString() << QString();
}

void TestAppParts::qtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(ModalSeam::qtFilter(filter), qt);
}

namespace {

// Answers the next file dialog of the platform seam as a user would: notes the
// name it shows, picks a filter (Qt form; empty keeps the first), types a
// name and accepts.
struct DialogUser
{
    QString filter;
    QString typed;
    // The name the seam filled into the dialog before the user typed, checked by
    // platformSaveRemembersOnlyReusedNames.
    QString shownName;
    bool answered = false;

    void arm()
    {
        // A zero-delay timer runs only once an event loop turns, which here is the dialog's own
        // modal loop inside saveFileName.
        QTimer::singleShot(0, [this] { answer(); });
    }

    // Polls every 10 ms until the active modal widget is a file dialog, because the timer can fire
    // before the dialog is shown.
    void answer()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) { // not up yet
            QTimer::singleShot(10, [this] { answer(); });
            return;
        }
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        shownName = edit->text();
        // selectNameFilter takes the Qt form of a filter, as the seam's dialog shows it.
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        edit->setText(typed);
        answered = true;
        static_cast<QDialog *>(dialog)->accept(); // as the Save button does
    }
};

// arm must come first: saveFileName blocks until the dialog closes, so nothing after it could
// answer the dialog.
QString saveThrough(PlatformModalSeam &seam, DialogUser &user, const FileDialogRequest &request)
{
    user.arm();
    return seam.saveFileName(nullptr, request);
}

} // namespace

// A name typed without extension takes the one of the chosen filter; filters
// of several extensions leave the request's default.
void TestAppParts::platformSaveName_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // An empty filter keeps the first one, Bitmaps, so the bare name gets .bmp.
    QTest::newRow("first filter") << QString() << "bild"
                                  << "bild.bmp";
    QTest::newRow("PNG chosen") << "PNG (*.png)"
                                << "bild"
                                << "bild.png";
    // A typed extension stays even when it differs from the chosen filter.
    QTest::newRow("PNG chosen, extension typed") << "PNG (*.png)"
                                                 << "bild.bmp"
                                                 << "bild.bmp";
    // A filter of two extensions does not pick one; the request's default, bmp, is used.
    QTest::newRow("several extensions") << "Bilder (*.bmp *.png)"
                                        << "bild"
                                        << "bild.bmp";
}

void TestAppParts::platformSaveName()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // fileRequestBeside takes the dialog's folder from the document path, ending in a slash, as
    // the next line checks.
    const FileDialogRequest request = fileRequestBeside(
        dir.filePath(QStringLiteral("doc.sti")), QStringLiteral("Bild speichern"),
        QStringLiteral("Bitmaps|*.bmp|Bilder|*.bmp;*.png|PNG|*.png"), QStringLiteral("bmp"));
    QCOMPARE(request.directory, dir.path() + QLatin1Char('/'));
    PlatformModalSeam seam;
    DialogUser user{filter, typed, {}, false};
    const QString chosen = saveThrough(seam, user, request);
    QVERIFY(user.answered);
    QCOMPARE(chosen, dir.filePath(expected));
}

// Only the requests that reuse the last name show it, and only they set it:
// a picture saved in between neither shows nor replaces the document's name.
void TestAppParts::platformSaveRemembersOnlyReusedNames()
{
    // One seam serves all three requests, since the last name is remembered in the seam between
    // its calls.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileDialogRequest document = fileRequestBeside(
        dir.filePath(QStringLiteral("doc.sti")), QStringLiteral("Datei Speichern"),
        QStringLiteral("STI|*.sti"), QStringLiteral("sti"));
    document.reuseLastName = true;
    const FileDialogRequest picture =
        fileRequestBeside(dir.filePath(QStringLiteral("doc.sti")), QStringLiteral("Bild speichern"),
                          QStringLiteral("Bitmaps|*.bmp"), QStringLiteral("bmp"));
    PlatformModalSeam seam;

    DialogUser first{{}, QStringLiteral("erste.sti"), {}, false};
    QCOMPARE(saveThrough(seam, first, document), dir.filePath(QStringLiteral("erste.sti")));
    // Nothing has been saved yet, so the first document request shows no name.
    QCOMPARE(first.shownName, QString());

    DialogUser image{{}, QStringLiteral("bild.bmp"), {}, false};
    QCOMPARE(saveThrough(seam, image, picture), dir.filePath(QStringLiteral("bild.bmp")));
    // The picture request sets no reuseLastName, so it neither shows the remembered name nor
    // replaces it with bild.bmp.
    QCOMPARE(image.shownName, QString());

    DialogUser second{{}, QStringLiteral("zweite.sti"), {}, false};
    QCOMPARE(saveThrough(seam, second, document), dir.filePath(QStringLiteral("zweite.sti")));
    // The document name from the first request survived the picture save in between.
    QCOMPARE(second.shownName, QStringLiteral("erste.sti"));
}

// With range -10 to 100, text that is no number gives the minimum -10, while 500 comes back
// unclamped.
void TestAppParts::spinEditValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    // The number of the text, else the minimum; the text itself stays raw.
    QTest::newRow("number") << "42" << 42;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("minus alone") << "-" << -10;
    QTest::newRow("letters") << "1a2" << -10;
    QTest::newRow("empty") << "" << -10;
    QTest::newRow("beyond the range") << "500" << 500;
}

void TestAppParts::spinEditValue()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    SpinEdit edit;
    edit.setRange(-10, 100);
    // Starting from "5", which differs from every row's text, makes the row's setText exactly one
    // change for the spy to count.
    edit.setText(QStringLiteral("5"));
    QSignalSpy changed(&edit, &SpinEdit::textChanged);
    edit.setText(text);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.value(), value);
    QCOMPARE(changed.size(), 1);
    edit.setText(text); // the same text again is no change
    QCOMPARE(changed.size(), 1);
}

// From 1 in the range 0 to 2, one up-click reaches 2 and a second one emits nothing, so the spy
// counts one change.
void TestAppParts::spinEditArrows()
{
    SpinEdit edit;
    edit.setRange(0, 2);
    edit.setValue(1);
    QSignalSpy changed(&edit, &SpinEdit::textChanged);

    edit.upButton()->click();
    QCOMPARE(edit.text(), QStringLiteral("2"));
    edit.upButton()->click(); // at the maximum the value stays
    QCOMPARE(edit.text(), QStringLiteral("2"));
    QCOMPARE(changed.size(), 1);

    QTest::keyClick(edit.lineEdit(), Qt::Key_Down);
    QCOMPARE(edit.text(), QStringLiteral("1"));
    // Text set straight into the line edit is no number, so the next step goes up from the minimum
    // 0 and gives 1.
    edit.lineEdit()->setText(QStringLiteral("-"));
    edit.upButton()->click(); // steps from the minimum when the text is no number
    QCOMPARE(edit.text(), QStringLiteral("1"));
}

QTEST_MAIN(TestAppParts)
#include "tst_appparts.moc"
