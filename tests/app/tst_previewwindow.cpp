// Previews to share from the main window's picture-to-file menu: the
// pictures as a sprite sheet (all, or the strip's selection; a row per
// group in an animation), read back by Qt, and the animation as a GIF (the
// playback's direction or every picture, at its delay), read back by
// giflib; a file that cannot be written is reported with the system's
// reason.

#include "app/messages.h"
#include "app/picturestrip.h"
#include "app/spinedit.h"
#include "app/tstimain.h"
#include "fixturefiles.h"
#include "windowtest.h"

#include "support/gifread.h"

#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>

using Box = ScriptedDialogs::Box;

namespace {

// Parses the whole file as JSON and hands back its top-level object. Bytes that do not parse give
// an empty object, so the checks that follow fail on their comparisons instead of reading
// anything.
QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(fileBytes(path)).object();
}

} // namespace

class TestPreviewWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sheet_data();
    void sheet();
    void gif_data();
    void gif();
    void unwritableFileReported_data();
    void unwritableFileReported();

private:
    void clickThumbnail(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QAction *menuEntry(const char *name);
};

void TestPreviewWindow::initTestCase()
{
    QVERIFY(useOwnFolder());
    // Picture i is 3 x 2, filled with index i + 1, at offsets (i, -i);
    // groups start at 0 and 4.
    QList<FixturePicture> animation;
    for (int i = 0; i < 8; ++i)
        animation.append({3, 2, i, -i, i == 0 || i == 4});
    // The file is written once for the whole case. Each test opens it again in init, so every slot
    // starts from the same eight pictures whatever the slot before it saved.
    QVERIFY(writeIndexedSti(path("anim.sti"), Animation, animation));
}

void TestPreviewWindow::init()
{
    QVERIFY(startWindow());
    openThroughButton(w(), m_dialogs, path(QStringLiteral("anim.sti")));
    // Takes away the file requests the open left behind, so that each test sees only the requests
    // it causes itself.
    m_dialogs.takeFileRequests();
}

void TestPreviewWindow::cleanup()
{
    closeWindow(true, true);
}

void TestPreviewWindow::clickThumbnail(int row, Qt::KeyboardModifiers modifiers)
{
    // The strip's list view holds one row per picture, and row numbers here are picture numbers.
    QListView *strip = w().DStrip->list();
    const QModelIndex index = strip->model()->index(row, 0);
    // Scrolling comes first because a row outside the viewport has a visual rectangle outside it
    // too, and the click would miss the thumbnail.
    strip->scrollTo(index);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, modifiers,
                      strip->visualRect(index).center());
}

// The entry of the picture-to-file button's menu.
QAction *TestPreviewWindow::menuEntry(const char *name)
{
    QMenu *menu = w().TBBmToFile->menu();
    // When the button has no menu, the loop runs over an empty list and nullptr comes back, which
    // the callers' QVERIFY reports.
    for (QAction *action : menu ? menu->actions() : QList<QAction *>())
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

void TestPreviewWindow::sheet_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("pictures");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("tagStarts");

    // Cells of 3 x 2, a row per group.
    QTest::newRow("one picture chosen: all of them")
        << 2 << 2 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << QSize(12, 4) << QList<int>{0, 4};
    // With one picture chosen, all eight go on the sheet in two rows of four cells: 4 × 3 = 12
    // wide, 2 × 2 = 4 high. Pictures 3 to 5 split into rows of one and two cells: 2 × 3 = 6 wide,
    // 4 high, with the second tag starting at frame 1.
    QTest::newRow("a selection across the groups")
        << 3 << 5 << QList<int>{3, 4, 5} << QSize(6, 4) << QList<int>{0, 1};
}

void TestPreviewWindow::sheet()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, pictures);
    QFETCH(QSize, size);
    QFETCH(QList<int>, tagStarts);

    clickThumbnail(first);
    // A plain click followed by a Shift click selects the range from first to last; a single
    // picture needs only the plain click.
    if (last != first)
        clickThumbnail(last, Qt::ShiftModifier);
    QAction *save = menuEntry("ASaveSheet");
    QVERIFY(save && save->isEnabled());
    m_dialogs.saveFile(path(QStringLiteral("sheet.png")));
    save->trigger();
    // An empty list means the save raised no message box, error or otherwise.
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>());

    const QImage sheet(path(QStringLiteral("sheet.png")));
    QCOMPARE(sheet.size(), size);
    QCOMPARE(sheet.format(), QImage::Format_Indexed8);
    // The indexed sheet keeps the document's palette; entry 5 is checked against the palette
    // handle.
    QCOMPARE(sheet.color(5), w().Edit.State.Document.Header.PaletteHandle.at(5));
    const QJsonObject json = readJson(path(QStringLiteral("sheet.json")));
    const QJsonArray frames = json.value(QStringLiteral("frames")).toArray();
    // Frame f of the JSON describes picture pictures[f], in order, and its name is the file's base
    // name plus the picture number.
    QCOMPARE(frames.size(), pictures.size());
    for (qsizetype f = 0; f < frames.size(); ++f) {
        const int picture = pictures[f];
        const QJsonObject frame = frames[f].toObject();
        QCOMPARE(frame.value(QStringLiteral("filename")).toString(),
                 QStringLiteral("sheet %1").arg(picture));
        const QJsonObject place = frame.value(QStringLiteral("frame")).toObject();
        const QRect rect(
            place.value(QStringLiteral("x")).toInt(), place.value(QStringLiteral("y")).toInt(),
            place.value(QStringLiteral("w")).toInt(), place.value(QStringLiteral("h")).toInt());
        QCOMPARE(rect.size(), QSize(3, 2));
        // The picture's pixels are where its frame says.
        QCOMPARE(sheet.pixelIndex(rect.topLeft()), picture + 1);
        // Each fixture picture is filled with its index + 1, so both corners of the frame's
        // rectangle must hold that value; a rectangle shifted off the cell fails at least one of
        // them.
        QCOMPARE(sheet.pixelIndex(rect.bottomRight()), picture + 1);
        const QJsonObject offset = frame.value(QStringLiteral("offset")).toObject();
        // The offsets must match the fixture's (i, -i).
        QCOMPARE(offset.value(QStringLiteral("x")).toInt(), picture);
        QCOMPARE(offset.value(QStringLiteral("y")).toInt(), -picture);
    }
    QList<int> starts;
    const QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    // A tag's "from" is a position in the frames array, not a picture number: for the selection 3
    // to 5, the second group starts at frame 1.
    for (const QJsonValue tag : meta.value(QStringLiteral("frameTags")).toArray())
        starts << tag.toObject().value(QStringLiteral("from")).toInt();
    QCOMPARE(starts, tagStarts);
}

void TestPreviewWindow::gif_data()
{
    QTest::addColumn<bool>("direction");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QSize>("screen");

    // The screen holds every frame at its offsets: x from 0 (4 for the
    // second group) to 7 + 3, y from -7 to 0 (-4) + 2.
    QTest::newRow("every picture") << false << 100 << 8 << QSize(10, 9);
    // Picture 5 lies in the group 4 to 7. x runs from 4 to 7 + 3 = 10, giving 6; y runs from -7 to
    // -4 + 2 = -2, giving 5. The group has four frames.
    QTest::newRow("the direction of the current picture") << true << 250 << 4 << QSize(6, 5);
}

void TestPreviewWindow::gif()
{
    QFETCH(bool, direction);
    QFETCH(int, delay);
    QFETCH(int, frames);
    QFETCH(QSize, screen);

    clickThumbnail(5);
    if (direction)
        w().CBPlayDirection->click();
    // This also checks that the box starts unchecked, which the every-picture row relies on.
    QCOMPARE(w().CBPlayDirection->isChecked(), direction);
    // The delay is in milliseconds, and GIF stores hundredths of a second, so 250 becomes 25 when
    // the check below uses integer division.
    w().CSEDelay->setValue(delay);
    QAction *save = menuEntry("ASaveGif");
    QVERIFY(save && save->isEnabled());
    m_dialogs.saveFile(path(QStringLiteral("anim.gif")));
    save->trigger();
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>());

    const Gif gif = readGif(path(QStringLiteral("anim.gif")));
    QVERIFY(gif);
    QCOMPARE(gif->ImageCount, frames);
    QCOMPARE(QSize(gif->SWidth, gif->SHeight), screen);
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        // giflib reads image i's graphics control block into control; GIF_OK means the frame has
        // one.
        QCOMPARE(DGifSavedExtensionToGCB(gif.get(), i, &control), GIF_OK);
        QCOMPARE(control.DelayTime, delay / 10);
        const GifImageDesc &frame = gif->SavedImages[i].ImageDesc;
        // Every frame keeps its picture's own 3 × 2 size rather than the screen size.
        QCOMPARE(QSize(frame.Width, frame.Height), QSize(3, 2));
    }
}

void TestPreviewWindow::unwritableFileReported_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");

    QTest::newRow("sheet") << "ASaveSheet"
                           << "sheet.png";
    QTest::newRow("gif") << "ASaveGif"
                         << "anim.gif";
}

void TestPreviewWindow::unwritableFileReported()
{
    QFETCH(QString, entry);
    QFETCH(QString, file);

    // No test creates the subfolder "missing", so opening the target for writing fails.
    const QString target = path(QStringLiteral("missing/") + file);
    m_dialogs.saveFile(target);
    menuEntry(entry.toLatin1().constData())->trigger();
    const QList<Box> messages = m_dialogs.takeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().caption, Message(MsgErrorCaption));
    // The text names the file with the platform's separators.
    QVERIFY(messages.first().text.contains(QDir::toNativeSeparators(target)));
    // The system's reason comes with the file.
    QVERIFY(!messages.first().informative.isEmpty());
    // A failed save leaves no file behind.
    QVERIFY(!QFile::exists(target));
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
