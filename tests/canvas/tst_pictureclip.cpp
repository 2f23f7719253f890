// Whole pictures through the clipboard's form: copied and pasted within a
// document and between documents of the same and of another palette, with
// the animation's groups kept and the paste undone and redone as one step;
// clipboard bytes that are damaged or hostile are refused.

#include "animationfixture.h"
#include "sti/pictureclip.h"

#include <QTest>
#include <QtEndian>

using namespace animationfixture;

namespace {

// An editor holding the animation fixture, picture current chosen.
bool openFixture(Editor &editor, const QByteArray &bytes, int current)
{
    // A false return lets the caller's QVERIFY stop the test before any editor call runs on a
    // document that never opened.
    if (!openBytes(editor, bytes))
        return false;
    // The current picture is chosen before the view is refreshed, so the view and any copy or
    // paste that follows work on this picture.
    editor.goToPicture(current);
    editor.UpdateView(false);
    return true;
}

// Two pictures of a collection, with a record on the second.
PictureClip::Clip smallClip()
{
    // All 256 entries are filled so the clip carries a whole palette through write() and read().
    PictureClip::Clip clip;
    for (int i = 0; i < 256; ++i)
        clip.palette[std::size_t(i)] = paletteColour(i);
    PictureClip::Picture a;
    a.indices = indexedFromGrid({"012", "345"}, {});
    a.width = 3;
    a.height = 2;
    // A negative offset, so the round trip also covers a signed value.
    a.offsetX = -4;
    a.offsetY = 7;
    a.keyFrame = true;
    // The second picture starts as a copy of the first and keeps its offsets; only its size,
    // pixels, key frame and record differ.
    PictureClip::Picture b = a;
    b.indices = indexedFromGrid({"6"}, {});
    b.width = b.height = 1;
    b.keyFrame = false;
    b.hasRecord = true;
    // Two entries of the record are set to values other than zero, so the round-trip comparison of
    // records checks real data.
    b.record[0] = 9;
    b.record[15] = 200;
    clip.pictures = {a, b};
    return clip;
}

// Takes the bytes by value and writes value little-endian at offset at, so each damaged row
// changes its own copy and the good bytes stay as they were. For example, with<quint16>(good, 4,
// 2) sets bytes 4 and 5 to 02 00. Nothing checks that at plus the size of T lies inside the array.
template <typename T> QByteArray with(QByteArray bytes, int at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// Where the fields of the clipboard bytes lie.
constexpr int CountAt = 8;
// The pictures begin after a 12-byte head and the palette's 256 entries of 3 bytes: 12 + 768 =
// 780. Rows below write each picture's width as 16 bits here and its height 2 bytes later.
constexpr int FirstPictureAt = 12 + 256 * 3;
// The first picture's flags byte, 788.
constexpr int FlagsAt = FirstPictureAt + 8;

} // namespace

// Each private slot is one QTest test; a slot ending in _data feeds rows to the slot of the same
// name without that ending.
class TestPictureClip : public QObject
{
    Q_OBJECT

private slots:
    void pasteKeepsTheGroups_data();
    void pasteKeepsTheGroups();
    void pasteFromAnotherDocument_data();
    void pasteFromAnotherDocument();
    void pasteRefused();
    void copyTakesPendingEdits();
    void bytesRoundTrip();
    void damagedBytesRefused_data();
    void damagedBytesRefused();
};

// copied lists fixture pictures, current is the picture the paste follows, and pictures is
// describe() of the saved result. In the first row, picture 4 is pasted after picture 1 and lands
// at 2, so "5K5" is the third word.
void TestPictureClip::pasteKeepsTheGroups_data()
{
    QTest::addColumn<QList<int>>("copied");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("pictures");

    // Before: "1K1 22 33 44 5K5 66 77 88"; each picture keeps its own record.
    QTest::newRow("a key frame starts a group where it lands")
        << QList<int>{4} << 1 << "1K1 22 5K5 33 44 5K5 66 77 88";
    // Picture 7 is the last, so the two pasted pictures land at the end.
    QTest::newRow("pictures without a key join the group they land in")
        << QList<int>{1, 2} << 7 << "1K1 22 33 44 5K5 66 77 88 22 33";
    // The pasted "44 5K5 66" lands at position 1, before "22".
    QTest::newRow("a run across a group's start")
        << QList<int>{3, 4, 5} << 0 << "1K1 44 5K5 66 22 33 44 5K5 66 77 88";
    // All eight are pasted after picture 0, so the document grows to sixteen pictures.
    QTest::newRow("the whole file after its first picture")
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 0
        << "1K1 1K1 22 33 44 5K5 66 77 88 22 33 44 5K5 66 77 88";
}

void TestPictureClip::pasteKeepsTheGroups()
{
    QFETCH(QList<int>, copied);
    QFETCH(int, current);
    QFETCH(QString, pictures);

    const QByteArray original = fixtureFile();
    Editor editor;
    // The copy is taken while the first copied picture is current.
    QVERIFY(openFixture(editor, original, copied.first()));
    const PictureClip::Clip clip = editor.copyPictures(copied);
    // One clip picture for each chosen index.
    QCOMPARE(int(clip.pictures.size()), int(copied.size()));
    // Through the clipboard's bytes, as between two windows.
    QString error;
    // Writing the clip and reading it back gives the paste exactly what another window would get
    // from the clipboard.
    const std::optional<PictureClip::Clip> carried =
        PictureClip::read(PictureClip::write(clip), error);
    QVERIFY2(carried, qPrintable(error));

    // The paste goes in after the current picture.
    editor.goToPicture(current);
    editor.UpdateView(false);
    Editor::PastedPictures pasted;
    const EditorChanges changes = editor.pastePictures(*carried, &pasted);
    QVERIFY(changes & EditorChange::Document);
    // For example, with current 7 the first pasted picture is 8.
    QCOMPARE(pasted.first, current + 1);
    QCOMPARE(pasted.count, int(copied.size()));
    // The clip comes from this document's own palette, so no indices need matching.
    QVERIFY(!pasted.matched);
    QCOMPARE(editor.State.CurrentPicture, current + 1);

    // The checks are used twice: after the paste and again after redo. The file is saved, reloaded
    // and described; records must agree between the pictures of a group.
    const auto check = [&] {
        Sti reloaded;
        QVERIFY(load(reloaded, saved(editor)));
        QCOMPARE(describe(reloaded), pictures);
        const QString disagreement = recordsDisagree(reloaded);
        QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
        // The offsets came along (the fixture's picture i sits at x = i).
        for (int i = 0; i < int(copied.size()); ++i)
            QCOMPARE(int(reloaded.picture(current + 1 + i).OffsetX), copied[i]);
    };
    // QVERIFY and QCOMPARE inside the lambda return only from the lambda, so the failure flag is
    // checked here to stop the test.
    check();
    if (QTest::currentTestFailed())
        return;

    // One undo takes every pasted picture back: the file as it was.
    editor.undo();
    // Every pasted picture is gone after one undo.
    QCOMPARE(editor.State.Document.count(), FixtureCount);
    QCOMPARE(editor.State.CurrentPicture, current);
    // The saved bytes equal the opened file, so the paste leaves nothing behind once undone.
    QCOMPARE(saved(editor), original);
    // After the undo the document is back at its saved state, so it is no longer marked modified.
    QVERIFY(!editor.State.Modified);
    editor.redo();
    // Redo makes the first pasted picture current again, as the paste did.
    QCOMPARE(editor.State.CurrentPicture, current + 1);
    check();
}

// otherPalette chooses whether the source's palette is rearranged; expected is the pasted
// picture's grid in the target.
void TestPictureClip::pasteFromAnotherDocument_data()
{
    QTest::addColumn<bool>("otherPalette");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("same palette: the indices as they were")
        << false << QStringList{"01237", "20000"};
    // The source's entries 1 and 2 are the target's 2 and 1; its 3 has the
    // colour of the target's entry 0 and of its 7, and becomes 7, never the
    // transparent 0; its 7 matches the target's 3 exactly.
    QTest::newRow("another palette: matched, index 0 stays transparent")
        << true << QStringList{"02173", "10000"};
}

// The source is a one-picture collection. For the other-palette row, five of its entries are
// rewritten to give the mapping described in the data.
void TestPictureClip::pasteFromAnotherDocument()
{
    QFETCH(bool, otherPalette);
    QFETCH(QStringList, expected);

    Editor source;
    collection(source.State, {{"01237", "20000"}});
    if (otherPalette) {
        // Entry 0 gets a colour of its own; the data shows index 0 still pastes as 0.
        source.State.Document.PaletteEntry(0, int(colourValue(1, 2, 3)));
        source.State.Document.PaletteEntry(1, int(paletteColour(2)));
        source.State.Document.PaletteEntry(2, int(paletteColour(1)));
        source.State.Document.PaletteEntry(3, int(paletteColour(0)));
        source.State.Document.PaletteEntry(7, int(paletteColour(3)));
    }
    // A source offset that must survive the paste.
    source.State.Document.picture(0).OffsetX = -3;
    source.UpdateView(false);
    const PictureClip::Clip clip = source.copyPictures({0});
    QCOMPARE(int(clip.pictures.size()), 1);

    Editor target;
    // The target's picture 3 is current, so the paste lands at 4, the picture checked below.
    QVERIFY(openFixture(target, fixtureFile(), 3));
    Editor::PastedPictures pasted;
    QVERIFY(target.pastePictures(clip, &pasted) & EditorChange::Document);
    // Indices are matched only when the palettes differ.
    QCOMPARE(pasted.matched, otherPalette);
    QCOMPARE(pictureGrid(target.State, 4), expected);
    // A picture without a record takes the current one's and joins its group.
    Sti reloaded;
    QVERIFY(load(reloaded, saved(target)));
    // The new picture appears as "04", between "44" and "5K5".
    QCOMPARE(describe(reloaded), QStringLiteral("1K1 22 33 44 04 5K5 66 77 88"));
    // The source's offset of -3 came along.
    QCOMPARE(int(reloaded.picture(4).OffsetX), -3);
    QVERIFY(recordsDisagree(reloaded).isEmpty());
}

// Both refusals leave the document untouched and report why through pasted.
void TestPictureClip::pasteRefused()
{
    const PictureClip::Clip clip = smallClip();
    // A single page holds one picture.
    Editor page;
    // A single-page document with one 640 by 480 picture.
    newDocument(page.State, SinglePage);
    page.State.Document.append(StiPicture(&page.State.Document.Header, 640, 480));
    page.State.CurrentPicture = 0;
    // Copying from a single page gives no pictures.
    QVERIFY(page.copyPictures({0}).pictures.empty());
    Editor::PastedPictures pasted;
    // Pasting there changes nothing: no change flags, still one picture, and a count of 0.
    QCOMPARE(page.pastePictures(clip, &pasted), EditorChanges());
    QCOMPARE(page.State.Document.count(), 1);
    QCOMPARE(pasted.count, 0);

    // A file's count is a 16-bit field.
    Editor editor;
    QVERIFY(openFixture(editor, fixtureFile(), 0));
    PictureClip::Clip many;
    // Default pictures, exactly one more than the fixture can take before MaxPictureCount.
    many.pictures.resize(std::size_t(MaxPictureCount - FixtureCount + 1));
    QCOMPARE(editor.pastePictures(many, &pasted), EditorChanges());
    // tooMany tells the caller why the paste was refused; pasted is reused from the single-page
    // case.
    QVERIFY(pasted.tooMany);
    QCOMPARE(editor.State.Document.count(), FixtureCount);
    // Nothing was entered in the history.
    QCOMPARE(editor.History.UndoTop(), -1);
}

// Edits still in the view are part of what is copied.
void TestPictureClip::copyTakesPendingEdits()
{
    Editor editor;
    // Picture 2 is current, so the import below replaces its pixels in the view only.
    QVERIFY(openFixture(editor, fixtureFile(), 2));
    editor.importPicture(indexedPicture(editor.State.Document, {"99"}));
    // The import is still pending in the view, not committed to the document.
    QVERIFY(editor.State.ViewDirty);
    const PictureClip::Clip clip = editor.copyPictures({1, 2});
    QCOMPARE(int(clip.pictures.size()), 2);
    // Picture 1 keeps its stored pixels, while picture 2 comes from the pending view.
    QCOMPARE(pictureGrid(clip.pictures[0].indices), QStringList({"22"}));
    QCOMPARE(pictureGrid(clip.pictures[1].indices), QStringList({"99"}));
}

// Every field of every picture must come back as it was written.
void TestPictureClip::bytesRoundTrip()
{
    const PictureClip::Clip clip = smallClip();
    QString error;
    const std::optional<PictureClip::Clip> back =
        PictureClip::read(PictureClip::write(clip), error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->palette, clip.palette);
    QCOMPARE(back->pictures.size(), clip.pictures.size());
    for (std::size_t i = 0; i < clip.pictures.size(); ++i) {
        const PictureClip::Picture &a = clip.pictures[i];
        const PictureClip::Picture &b = back->pictures[i];
        QCOMPARE(pictureGrid(b.indices), pictureGrid(a.indices));
        // Sizes, offsets and both flags are gathered into one list, so one QCOMPARE reports them
        // together.
        QCOMPARE(QList<int>({b.width, b.height, b.offsetX, b.offsetY, b.keyFrame, b.hasRecord}),
                 QList<int>({a.width, a.height, a.offsetX, a.offsetY, a.keyFrame, a.hasRecord}));
        QCOMPARE(b.record, a.record);
    }
}

// Each row is the good bytes of smallClip() with one thing damaged.
void TestPictureClip::damagedBytesRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = PictureClip::write(smallClip());
    QTest::newRow("nothing") << QByteArray();
    // One byte short of where the first picture starts.
    QTest::newRow("the head cut") << good.left(FirstPictureAt - 1);
    // The first four bytes swapped for another tag.
    QTest::newRow("another magic") << QByteArray(good).replace(0, 4, "VPIX");
    // The 16-bit version at offset 4.
    QTest::newRow("another version") << with<quint16>(good, 4, 2);
    // The count is a 32-bit field at CountAt.
    QTest::newRow("no pictures") << with<quint32>(good, CountAt, 0);
    QTest::newRow("four billion pictures") << with<quint32>(good, CountAt, 0xFFFFFFFFu);
    QTest::newRow("more pictures than the count field") << with<quint32>(good, CountAt, 40000);
    // smallClip() holds two pictures, so a third has no data.
    QTest::newRow("one picture more than the data holds") << with<quint32>(good, CountAt, 3);
    QTest::newRow("a side beyond a picture's") << with<quint16>(good, FirstPictureAt, 40000);
    // 8192 by 4096 is 33,554,432 pixels.
    QTest::newRow("more pixels than a picture may have")
        << with<quint16>(with<quint16>(good, FirstPictureAt, 8192), FirstPictureAt + 2, 4096);
    // 1000 by 1000 asks for a million pixels, while the bytes hold only smallClip()'s few.
    QTest::newRow("a large picture whose pixels are missing")
        << with<quint16>(with<quint16>(good, FirstPictureAt, 1000), FirstPictureAt + 2, 1000);
    QTest::newRow("an unknown flag") << with<quint8>(good, FlagsAt, 0x81);
    QTest::newRow("the last pixel missing") << good.left(good.size() - 1);
    // A single trailing zero byte is enough for the bytes to be refused.
    QTest::newRow("a byte after the last picture") << good + QByteArray(1, '\0');
}

void TestPictureClip::damagedBytesRefused()
{
    QFETCH(QByteArray, bytes);
    QString error;
    // Every row must be refused, and with an error message.
    QVERIFY(!PictureClip::read(bytes, error));
    QVERIFY(!error.isEmpty());
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestPictureClip)
#include "tst_pictureclip.moc"
