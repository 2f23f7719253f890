// Whole pictures on the clipboard in the real main window: copied from the
// strip's selection, pasted into the same or another document (of the same
// or another palette) through the actions, the keys and the menus, undone
// as one step; damaged clipboard data refused with a message; nothing for a
// single page; pictures pasted into an animation inside a library.

#include "app/librarybrowser.h"
#include "app/messages.h"
#include "app/picturestrip.h"
#include "app/tstimain.h"
#include "fixturefiles.h"
#include "slf/library.h"
#include "slf/slffixtures.h"
#include "sti/pictureclip.h"
#include "windowtest.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using Box = ScriptedDialogs::Box;

class TestPictureWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pasteIntoAnotherDocument_data();
    void pasteIntoAnotherDocument();
    void pasteWithinAnimationSaved();
    void damagedClipboardRefused_data();
    void damagedClipboardRefused();
    void singlePageRefuses();
    void pasteIntoLibraryEntry();

private:
    void open(const QString &file) { openThroughButton(w(), m_dialogs, path(file)); }
    // Clicks the thumbnail of row, with Shift or Ctrl as a user would.
    void clickThumbnail(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The palette index of pixel (0, 0) of picture index.
    int firstIndex(int index);
};

void TestPictureWindow::initTestCase()
{
    QVERIFY(useOwnFolder());
    // Picture i is filled with index i + 1; groups start at 0 and 4.
    QList<FixturePicture> animation;
    for (int i = 0; i < 8; ++i)
        animation.append({3, 2, i, -i, i == 0 || i == 4});
    QVERIFY(writeIndexedSti(path("anim.sti"), Animation, animation));
    QVERIFY(writeIndexedSti(path("same.sti"), MultiPage, {{4, 4}, {4, 4}}));
    // The fixture palette turned by 4 entries: its entry j + 4 is the
    // fixture's j, so the fixture's index 5 is matched to 9.
    QVERIFY(writeIndexedSti(path("other.sti"), MultiPage, {{4, 4}, {4, 4}}));
    Sti other;
    QVERIFY(loadFile(path("other.sti"), other));
    std::array<std::uint32_t, 256> turned{};
    for (int j = 0; j < 256; ++j)
        turned[std::size_t((j + 4) % 256)] = std::uint32_t(other.PaletteEntry(j));
    other.SetPalette(turned);
    QFile file(path("other.sti"));
    QVERIFY(file.open(QIODevice::WriteOnly) && other.Save(file));
    QVERIFY(writeSinglePage(path("single.sti"), 32, 16));
}

void TestPictureWindow::init()
{
    QVERIFY(startWindow());
    QGuiApplication::clipboard()->clear();
}

void TestPictureWindow::cleanup()
{
    closeWindow(true, true);
}

void TestPictureWindow::clickThumbnail(int row, Qt::KeyboardModifiers modifiers)
{
    QListView *strip = w().DStrip->list();
    const QModelIndex index = strip->model()->index(row, 0);
    strip->scrollTo(index);
    const QRect place = strip->visualRect(index);
    QVERIFY(strip->viewport()->rect().contains(place.center()));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, modifiers, place.center());
}

int TestPictureWindow::firstIndex(int index)
{
    const QImage *bitmap = w().Edit.State.Document.picture(index).GetBitmap();
    return bitmap ? bitmap->constScanLine(0)[0] : -1;
}

void TestPictureWindow::pasteIntoAnotherDocument_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("matchedIndex");
    QTest::addColumn<bool>("noted");

    QTest::newRow("same palette") << "same.sti" << 5 << false;
    QTest::newRow("another palette") << "other.sti" << 9 << true;
}

void TestPictureWindow::pasteIntoAnotherDocument()
{
    QFETCH(QString, target);
    QFETCH(int, matchedIndex);
    QFETCH(bool, noted);

    open(QStringLiteral("anim.sti"));
    clickThumbnail(4);
    clickThumbnail(6, Qt::ShiftModifier);
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({4, 5, 6}));
    // The strip's context menu and the clipboard button's menu hold the commands.
    QVERIFY(w().DStrip->list()->actions().contains(w().ACopyPictures));
    QVERIFY(w().TBBmToClip->menu()->actions().contains(w().ACopyPictures));
    QVERIFY(w().TBBmFromClip->menu()->actions().contains(w().APastePictures));
    QVERIFY(activateForKeys(w()));
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasFormat(QLatin1String(PictureClip::MimeType)));
    // Other programs get the current picture as an image.
    QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(3, 2));

    open(target);
    QCOMPARE(w().Edit.State.Document.count(), 2);
    QVERIFY(w().APastePictures->isEnabled());
    w().APastePictures->trigger();
    QCOMPARE(w().Edit.State.Document.count(), 5);
    QCOMPARE(w().Edit.State.CurrentPicture, 1);
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({1, 2, 3}));
    QCOMPARE(w().LStatusPictures->text(), QStringLiteral("3 Bilder gewählt"));
    QCOMPARE(firstIndex(1), matchedIndex);
    QCOMPARE(int(w().Edit.State.Document.picture(1).OffsetX), 4);
    QCOMPARE(w().statusBar()->currentMessage().contains(QStringLiteral("Palette")), noted);
    QVERIFY(w().Edit.State.Modified);

    // One undo takes all three back.
    w().TBUndo->click();
    QCOMPARE(w().Edit.State.Document.count(), 2);
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QVERIFY(!w().Edit.State.Modified);
}

void TestPictureWindow::pasteWithinAnimationSaved()
{
    const QString copy = copyFixture(path("anim.sti"), path("anim-copy.sti"));
    QVERIFY(!copy.isEmpty());
    const QByteArray original = fileBytes(copy);
    open(QStringLiteral("anim-copy.sti"));
    // The second group's key frame and the picture after it, pasted after
    // picture 1: the key frame starts a group there.
    clickThumbnail(4);
    clickThumbnail(5, Qt::ControlModifier);
    w().ACopyPictures->trigger();
    clickThumbnail(1);
    QVERIFY(activateForKeys(w()));
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)));
    QCOMPARE(w().Edit.State.Document.count(), 10);
    QVERIFY(w().TBSaveClick());

    Sti saved;
    QVERIFY(loadFile(copy, saved));
    QList<int> keys, fills;
    for (int i = 0; i < saved.count(); ++i) {
        keys << saved.picture(i).KeyFrame;
        fills << saved.picture(i).GetBitmap()->constScanLine(0)[0];
    }
    QCOMPARE(fills, QList<int>({1, 2, 5, 6, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(keys, QList<int>({1, 0, 1, 0, 0, 0, 1, 0, 0, 0}));

    // Undone and saved again: the file as it was, byte for byte.
    w().TBUndo->click();
    QVERIFY(w().TBSaveClick());
    QCOMPARE(fileBytes(copy), original);
}

void TestPictureWindow::damagedClipboardRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    PictureClip::Clip clip;
    PictureClip::Picture picture;
    picture.width = picture.height = 2;
    picture.indices = QImage(2, 2, QImage::Format_Indexed8);
    picture.indices.fill(3u);
    clip.pictures = {picture};
    const QByteArray good = PictureClip::write(clip);
    QTest::newRow("cut short") << good.left(good.size() - 1);
    QTest::newRow("a count beyond any file") << QByteArray(good).replace(8, 4, "\xff\xff\xff\x7f");
    QTest::newRow("no pictures at all") << QByteArray("junk");
}

void TestPictureWindow::damagedClipboardRefused()
{
    QFETCH(QByteArray, bytes);

    open(QStringLiteral("same.sti"));
    auto *data = new QMimeData;
    data->setData(QLatin1String(PictureClip::MimeType), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    w().APastePictures->trigger();
    QCOMPARE(w().Edit.State.Document.count(), 2);
    QVERIFY(!w().Edit.State.Modified);
    const QList<Box> messages = m_dialogs.takeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().caption, Message(MsgErrorCaption));
    QVERIFY(messages.first().text.contains(QStringLiteral("beschädigt")));
    QVERIFY(!messages.first().informative.isEmpty());
}

void TestPictureWindow::singlePageRefuses()
{
    open(QStringLiteral("anim.sti"));
    w().ACopyPictures->trigger();
    open(QStringLiteral("single.sti"));
    QVERIFY(!w().ACopyPictures->isEnabled());
    QVERIFY(!w().APastePictures->isEnabled());
    // Even when the command comes another way, the page stays one picture.
    w().PastePicturesClick();
    QCOMPARE(w().Edit.State.Document.count(), 1);
    QVERIFY(!w().Edit.State.Modified);
    // The pictures on the clipboard stay as they were.
    w().CopyPicturesClick();
    QVERIFY(
        QGuiApplication::clipboard()->mimeData()->hasFormat(QLatin1String(PictureClip::MimeType)));
}

// Pictures of a loose file pasted into an animation inside a library: saved
// back into the library with the groups right, the other entry untouched.
void TestPictureWindow::pasteIntoLibraryEntry()
{
    const QString loose = path("walk.sti");
    QVERIFY(writeIndexedSti(loose, Animation, {{3, 2, 0, 0, true}, {3, 2}, {3, 2, 0, 0, true}}));
    const QByteArray other("other entry's bytes");
    const QString library = path("anim.slf");
    QVERIFY(writeBytes(
        library, SlfFixture::library({{"WALK.STI", fileBytes(loose)}, {"OTHER.STI", other}})));

    open(QStringLiteral("anim.sti"));
    clickThumbnail(3);
    clickThumbnail(4, Qt::ShiftModifier);
    w().ACopyPictures->trigger();

    open(QStringLiteral("anim.slf"));
    QVERIFY(w().LibraryList && w().LibraryList->isVisible());
    w().LibraryList->Filter->setText(QStringLiteral("walk"));
    QTableView &entries = *w().LibraryList->Entries;
    QCOMPARE(entries.model()->rowCount(), 1);
    entries.setFocus();
    entries.setCurrentIndex(entries.model()->index(0, 0));
    QTest::keyClick(&entries, Qt::Key_Return);
    QCOMPARE(w().Edit.State.Document.count(), 3);

    w().APastePictures->trigger();
    QCOMPARE(w().Edit.State.Document.count(), 5);
    QVERIFY(w().TBSaveClick());
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>());

    Slf::Library saved;
    QByteArray bytes;
    QVERIFY(saved.open(library) && saved.read(saved.index().find("WALK.STI"), bytes));
    QBuffer buffer;
    buffer.setData(bytes.constData(), bytes.size());
    Sti entry;
    QVERIFY(buffer.open(QIODevice::ReadOnly) && entry.Load(buffer));
    QList<int> fills, groupLengths;
    for (int i = 0; i < entry.count(); ++i) {
        fills << entry.picture(i).GetBitmap()->constScanLine(0)[0];
        groupLengths << entry.picture(i).AnimationRecord[8];
    }
    // The pasted key frame (the fixture's picture 4) starts a group of its own.
    QCOMPARE(fills, QList<int>({1, 4, 5, 2, 3}));
    QCOMPARE(groupLengths, QList<int>({2, 0, 2, 0, 1}));
    QByteArray otherBytes;
    QVERIFY(saved.read(saved.index().find("OTHER.STI"), otherBytes));
    QCOMPARE(QByteArray(otherBytes.constData(), otherBytes.size()), other);
}

QTEST_MAIN(TestPictureWindow)
#include "tst_picturewindow.moc"
