// Reading and writing whole STI files: byte layouts of the three kinds,
// animation records, single pages of any size, and refusal of bad input.

#include "sti/codec.h"
#include "sti/pictureregistry.h"
#include "sti/stiformat.h"
#include "stibytes.h"
#include "support/pixelgrid.h"

#include <QTest>

using namespace Fixture;

namespace {

// Accepts limit bytes, then every write fails.
class FailingDevice : public QIODevice
{
public:
    // The device opens itself write-only on construction, so Save finds it ready; the limit counts
    // bytes across all writes together, not per write.
    explicit FailingDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }

protected:
    // Reads always fail: the device only takes what a save writes.
    qint64 readData(char *, qint64) override { return -1; }
    // A write that would carry the running total past the limit fails whole and adds nothing, so
    // with limit 64 a 64-byte write passes and the next write of any size fails.
    qint64 writeData(const char *, qint64 size) override
    {
        if (m_written + size > m_limit)
            return -1;
        m_written += size;
        return size;
    }

private:
    qint64 m_limit;
    // Bytes accepted so far; it grows only when a write fits under the limit.
    qint64 m_written = 0;
};

// Three pictures given as stream, width, height, offset x, offset y; their streams total 15 bytes,
// and readsDataInAnyOrderAndWritesItPacked expects them to decode to grids of 3x2, 2x1 and 3x1.
// The offsets include negatives and -30000 so that signed fields are exercised.
QList<Picture> threePictures()
{
    return {
        {QByteArray::fromHex("0201028100"
                             "82010500"),
         3, 2, -4, 7},
        {literalRow(2, 9), 2, 1, 0, 0},
        {QByteArray::fromHex("8300"), 3, 1, 12, -30000},
    };
}

// An animation of count 1 x 1 pictures with the given records.
QByteArray animation(const QList<QByteArray> &records)
{
    // Picture i is a 1x1 literal of index 1 + i % 200, so no index is 0, and its offset x is i, so
    // pictures differ after any reordering.
    QList<Picture> pictures;
    for (qsizetype i = 0; i < records.size(); ++i)
        pictures.append({literalRow(1, char(1 + i % 200)), 1, 1, int(i), 0});
    // Type code 41 is the animation kind; one record per picture follows the pixel data.
    return indexedFile(41, pictures, records);
}

QByteArray highColourPixels(int count)
{
    // Uninitialized is enough because the loop writes both bytes of every word.
    QByteArray pixels(2 * count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        put16(pixels, 2 * i, (i * 2654435761u) >> 16);
    return pixels;
}

} // namespace

class TestStiFile : public QObject
{
    Q_OBJECT
private slots:
    void writesSinglePageLayout();
    void writesCollectionLayout();
    void writesAnimationGroups_data();
    void writesAnimationGroups();
    void readsKeyFramesFromByteNine_data();
    void readsKeyFramesFromByteNine();
    void keepsRecordBytesAsRead();
    void rebuildsOnlyTheKeyFrameBits_data();
    void rebuildsOnlyTheKeyFrameBits();
    void keepsRecordsACollectionAnnounces();
    void roundTripsUntouchedFilesByteForByte_data();
    void roundTripsUntouchedFilesByteForByte();
    void readsDataInAnyOrderAndWritesItPacked();
    void singlePageTakesItsSizeFromTheHeader_data();
    void singlePageTakesItsSizeFromTheHeader();
    void singlePageOfOtherSizeIsWrittenReadable();
    void shortSinglePageFillsWithBlack();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void refusesEveryTruncation();
    void cutAnimationRecordsAreNoRecords();
    void failedLoadLeavesNoDocument();
    void reportsFailedSaves_data();
    void reportsFailedSaves();
    void newDocumentHeaders();
};

// A 640x480 red page with one blue corner is saved as a single page: 64 bytes of header, then 2
// bytes per pixel, low byte first.
void TestStiFile::writesSinglePageLayout()
{
    Sti sti;
    QVERIFY(sti.New(SinglePage));
    QImage page(640, 480, QImage::Format_RGB32);
    page.fill(qRgb(255, 0, 0));
    // Red first pixel and blue last pixel give different words at each end of the data, so row
    // order and byte order both show.
    page.setPixel(639, 479, qRgb(0, 0, 255));
    sti.append(StiPicture(&sti.Header, page));
    const QByteArray file = save(sti);
    // 614464 = 64 + 2 * 640 * 480.
    QCOMPARE(file.size(), 614464);
    QCOMPARE(file.left(4), QByteArray("STCI"));
    QCOMPARE(get32(file, 8), 614400u);
    QCOMPARE(file.mid(16, 4).toHex(), QByteArray("04000000"));
    // Height is stored before width: 480 at 20, 640 at 22.
    QCOMPARE(get16(file, 20), 480);
    QCOMPARE(get16(file, 22), 640);
    // The words 0xF800 at 24 and 0x07E0 at 28 match the red and green bits of a 5-6-5 pixel, as
    // the red pixel at 64 below shows.
    QCOMPARE(file.mid(24, 4).toHex(), QByteArray("00f80000"));
    QCOMPARE(file.mid(28, 2).toHex(), QByteArray("e007"));
    QCOMPARE(file.mid(30, 34).toHex(),
             QByteArray("00001f0000000000000005060500100000000000000000000000000000000000"
                        "0000"));
    // Pure red in 5-6-5 is 0xF800, written low byte first as 00 f8.
    QCOMPARE(file.mid(64, 4).toHex(), QByteArray("00f800f8"));
    // Pure blue is 0x001F, the last pixel of the data.
    QCOMPARE(file.right(2).toHex(), QByteArray("1f00"));
}

void TestStiFile::writesCollectionLayout()
{
    Sti sti;
    QVERIFY(sti.New(MultiPage));
    // Entry i packs i, i and 255 - i into its three low bytes; entry 7 is thus 7, 7, 248.
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = std::uint32_t(i | (i << 8) | ((255 - i) << 16));
    sti.SetPalette(colours);
    const QList<QStringList> grids = {{"..12", "3..."}, {"45"}, {"...", "...", "..6"}};
    for (const QStringList &g : grids)
        sti.append(StiPicture(&sti.Header, indexedFromGrid(g, sti.Header.PaletteHandle)));
    sti.picture(1).OffsetX = -3;
    sti.picture(1).OffsetY = 260;

    const QByteArray file = save(sti);
    QByteArray data;
    for (const QStringList &g : grids)
        data += StiCodec::encodeRle(indexedFromGrid(g));
    // 832 = 64 bytes of header + 256 palette entries of 3 bytes; then 16 bytes of table per
    // picture, then the packed streams.
    QCOMPARE(file.size(), 832 + 16 * 3 + data.size());
    QCOMPARE(get32(file, 8), std::uint32_t(data.size()));
    QCOMPARE(get32(file, 16), 40u);
    // Offset 24 holds 256 here, where the single page holds 0xF800 in the same place.
    QCOMPARE(get32(file, 24), 256u);
    // The picture count, 3, sits at 28.
    QCOMPARE(get16(file, 28), 3);
    QCOMPARE(file.mid(30, 34).toHex(),
             QByteArray("0808080000000000000000000000080000000000000000000000000000000000"
                        "0000"));
    // Palette entry 7 starts at 64 + 3 * 7 and is stored byte0, byte1, byte2 of the packed value:
    // 07 07 f8.
    QCOMPARE(file.mid(64 + 3 * 7, 3).toHex(), QByteArray("0707f8"));
    const int sizes[] = {int(StiCodec::encodeRle(indexedFromGrid(grids[0])).size()),
                         int(StiCodec::encodeRle(indexedFromGrid(grids[1])).size()),
                         int(StiCodec::encodeRle(indexedFromGrid(grids[2])).size())};
    // Entry: position, size, offset x, offset y, height, width.
    QCOMPARE(get32(file, 832), 0u);
    QCOMPARE(get32(file, 836), std::uint32_t(sizes[0]));
    // Entry 0 is the 4-wide, 2-high first grid: height at entry + 12, width at entry + 14.
    QCOMPARE(get16(file, 844), 2);
    QCOMPARE(get16(file, 846), 4);
    // Entry 1 starts where entry 0's stream ends, at sizes[0], and carries the offsets -3 and 260
    // set above.
    QCOMPARE(get32(file, 848), std::uint32_t(sizes[0]));
    QCOMPARE(get16(file, 856), -3);
    QCOMPARE(get16(file, 858), 260);
    QCOMPARE(get16(file, 860), 1);
    QCOMPARE(get16(file, 862), 2);
    QCOMPARE(get32(file, 864), std::uint32_t(sizes[0] + sizes[1]));
    // The streams follow the table directly, in picture order, with no gaps.
    QCOMPARE(file.mid(832 + 48), data);
}

void TestStiFile::writesAnimationGroups_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("keyFrames");
    QTest::addColumn<QList<int>>("expected"); // index, group, index, group, ...

    // Each expected pair gives a picture that starts a group and the group's length in byte 8,
    // e.g. key frames 0 and 4 of 8 give groups 0..3 and 4..7.
    QTest::newRow("key frames 0 and 4 of 8") << 8 << QList<int>{0, 4} << QList<int>{0, 4, 4, 4};
    // With no key frames only the last 255 pictures form a group: 300 - 255 = 45, and pictures 0
    // to 44 get none.
    QTest::newRow("none of 300: group of 255 at 45") << 300 << QList<int>{} << QList<int>{45, 255};
    QTest::newRow("pictures before the first key frame") << 5 << QList<int>{2} << QList<int>{2, 3};
    QTest::newRow("last picture a key frame") << 3 << QList<int>{0, 2} << QList<int>{0, 2, 2, 1};
    // A run longer than 255 is cut into pieces of 255 counted back from the end: 600 = 90 + 255 +
    // 255, so groups start at 0, 90 and 345.
    QTest::newRow("a group longer than 255")
        << 600 << QList<int>{0} << QList<int>{0, 90, 90, 255, 345, 255};
}

void TestStiFile::writesAnimationGroups()
{
    QFETCH(int, count);
    QFETCH(QList<int>, keyFrames);
    QFETCH(QList<int>, expected);
    // Read with picture 1 marked, then set the flags in memory: the records
    // are rebuilt from the flags.
    QList<QByteArray> records(count, QByteArray(16, '\0'));
    // Picture 1 is read as a key frame with a group reaching the end, so the save must undo a
    // group the file held.
    records[1] = record(count - 1, 2);
    Sti sti;
    QVERIFY(load(sti, animation(records)));
    for (int i = 0; i < count; ++i)
        sti.picture(i).KeyFrame = keyFrames.contains(i);
    const QByteArray file = save(sti);
    // Each 1x1 literal takes 3 bytes of data; the 16-byte records sit last.
    QCOMPARE(file.size(), 832 + 16 * count + 3 * count + 16 * count);
    const QByteArray written = file.right(16 * count);
    QByteArray wanted(16 * count, '\0');
    for (qsizetype k = 0; k < expected.size(); k += 2) {
        wanted[16 * expected[k] + 8] = char(expected[k + 1]);
        // Byte 9 of a group start is 2, the key-frame bit; every other byte stays zero because the
        // records were read as zeros.
        wanted[16 * expected[k] + 9] = 2;
    }
    QCOMPARE(written.toHex(' '), wanted.toHex(' '));
    // The flags in memory stay as they were, also where a group was forced.
    for (int i = 0; i < count; ++i)
        QCOMPARE(sti.picture(i).KeyFrame, bool(keyFrames.contains(i)));
}

void TestStiFile::readsKeyFramesFromByteNine_data()
{
    QTest::addColumn<int>("byte8");
    QTest::addColumn<int>("byte9");
    QTest::addColumn<bool>("keyFrame");
    // The flag is bit 0x02 of byte 9, whatever its other bits hold.
    QTest::newRow("9 is 3") << 4 << 3 << true;
    QTest::newRow("9 is 6") << 4 << 6 << true;
    QTest::newRow("9 is 2, 8 is any") << 77 << 2 << true;
    QTest::newRow("9 is 2, 8 is 0") << 0 << 2 << true;
    QTest::newRow("8 set, 9 is 0") << 5 << 0 << false;
    QTest::newRow("9 is 1") << 1 << 1 << false;
    QTest::newRow("9 is 0xFD") << 1 << 0xFD << false;
}

void TestStiFile::readsKeyFramesFromByteNine()
{
    QFETCH(int, byte8);
    QFETCH(int, byte9);
    QFETCH(bool, keyFrame);
    Sti sti;
    // Picture 0 opens a group of 2; the third argument of record fills byte 0, as checked below.
    QVERIFY(load(sti, animation({record(2, 2), record(byte8, byte9, 0x5A)})));
    QCOMPARE(sti.count(), 2);
    QVERIFY(sti.picture(0).KeyFrame);
    QCOMPARE(sti.picture(1).KeyFrame, keyFrame);
    QVERIFY(sti.picture(1).HasAnimationRecord);
    // The whole record is kept as read, not just the flag bit.
    QCOMPARE(sti.picture(1).AnimationRecord[9], std::uint8_t(byte9));
    QCOMPARE(sti.picture(1).AnimationRecord[0], std::uint8_t(0x5A));
}

void TestStiFile::keepsRecordBytesAsRead()
{
    // Junk in bytes 0-7 and 10-15 and a group length another tool wrote
    // (7 where the rule gives 3) survive a save; once a flag changes, bytes 8
    // and the key-frame bit of byte 9 follow the flags and everything else
    // stays, the other bits of byte 9 included.
    const QList<QByteArray> records = {record(7, 2, 0x31), record(9, 0, 0x32), record(0, 3, 0x33)};
    const QByteArray original = animation(records);
    Sti sti;
    QVERIFY(load(sti, original));
    // Saved untouched, the file comes back unchanged even though record 0 claims a group of 7 in a
    // file of 3 pictures.
    QCOMPARE(save(sti), original);

    // Each reload undoes the flag changes of the previous step.
    QVERIFY(load(sti, original));
    sti.picture(1).KeyFrame = true;
    // Three key frames make three groups of 1; byte 9 of record 1 gains bit 0x02, while 2 and 3
    // elsewhere already had it.
    QCOMPARE(save(sti).right(48).toHex(' '),
             (record(1, 2, 0x31) + record(1, 2, 0x32) + record(1, 3, 0x33)).toHex(' '));

    QVERIFY(load(sti, original));
    sti.picture(2).KeyFrame = false;
    // Only picture 0 starts a group, now of 3; byte 9 of record 2 goes from 3 to 1, losing 0x02
    // and keeping 0x01.
    QCOMPARE(save(sti).right(48).toHex(' '),
             (record(3, 2, 0x31) + record(0, 0, 0x32) + record(0, 1, 0x33)).toHex(' '));

    // Taking a picture out changes the groups even with unchanged flags.
    QVERIFY(load(sti, original));
    sti.remove(1);
    // Pictures 0 and 2 remain, both key frames, so each is a group of 1; record 1 leaves with its
    // picture.
    QCOMPARE(save(sti).right(32).toHex(' '), (record(1, 2, 0x31) + record(1, 3, 0x33)).toHex(' '));
}

void TestStiFile::rebuildsOnlyTheKeyFrameBits_data()
{
    QTest::addColumn<int>("byte9");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("6") << 6;
}

void TestStiFile::rebuildsOnlyTheKeyFrameBits()
{
    // Picture 0 keeps its key frame while picture 1 becomes one: byte 8 of
    // record 0 shrinks to the new group, and byte 9 of both records changes in
    // bit 0x02 only.
    QFETCH(int, byte9);
    Sti sti;
    // Record 1 holds byte9 without the key bit, e.g. 3 becomes 1 and 6 becomes 4; record 2's 0x40
    // has no key bit at all.
    QVERIFY(load(sti, animation({record(3, byte9), record(0, byte9 & ~2), record(0, 0x40)})));
    QVERIFY(sti.picture(0).KeyFrame);
    QVERIFY(!sti.picture(1).KeyFrame);
    sti.picture(1).KeyFrame = true;
    // Record 0's group shrinks from 3 to 1 as picture 1 now opens a group of 2; record 1 regains
    // exactly byte9, and record 2 is untouched.
    QCOMPARE(save(sti).right(48).toHex(' '),
             (record(1, byte9) + record(2, byte9 | 2) + record(0, 0x40)).toHex(' '));
}

void TestStiFile::keepsRecordsACollectionAnnounces()
{
    // A collection (type 40) whose offset 48 announces 48 bytes of records
    // after its pixel data: they are read with the key-frame bit of byte 9 and
    // written back, so that the header stays true.
    const QList<QByteArray> records = {record(2, 2, 0x21), record(0, 0, 0x22), record(1, 3, 0x23)};
    QByteArray original = indexedFile(40, threePictures(), records);
    // Offset 48 announces 48 bytes of records, one 16-byte record for each of the three pictures.
    put32(original, 48, 48);
    Sti sti;
    QVERIFY(load(sti, original));
    QVERIFY(sti.picture(0).KeyFrame && !sti.picture(1).KeyFrame && sti.picture(2).KeyFrame);
    QCOMPARE(save(sti), original);

    // A picture inserted: the records are rebuilt for four pictures, each old
    // one keeping its bytes, and offset 48 announces all of them.
    QVERIFY(load(sti, original));
    // The inserted copy of picture 1 gets a record of zeros, not picture 1's bytes marked 0x22, as
    // the expectation below shows.
    sti.insert(1, sti.picture(1));
    const QByteArray grown = save(sti);
    // 64 = 4 records of 16 bytes.
    QCOMPARE(get32(grown, 48), 64u);
    QCOMPARE(grown.right(64).toHex(' '),
             (record(3, 2, 0x21) + record(0, 0, 0) + record(0, 0, 0x22) + record(1, 3, 0x23))
                 .toHex(' '));
    QVERIFY(load(sti, grown));
    QCOMPARE(sti.count(), 4);

    // Without the announcement, or without room for the records behind the
    // pixel data, a collection is read and written as before: no records.
    QByteArray silent = indexedFile(40, threePictures());
    put32(silent, 48, 0);
    // With nothing announced, records appended after the data are ignored, and the save drops
    // them.
    QVERIFY(load(sti, silent + records.join()));
    QVERIFY(!sti.picture(0).HasAnimationRecord);
    QCOMPARE(save(sti), silent);
    QByteArray unbacked = indexedFile(40, threePictures());
    // Announced but not present: nothing is read, and the save keeps the header's 48 as it was.
    put32(unbacked, 48, 48);
    QVERIFY(load(sti, unbacked));
    QVERIFY(!sti.picture(2).HasAnimationRecord);
    QCOMPARE(save(sti), unbacked);
}

void TestStiFile::roundTripsUntouchedFilesByteForByte_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("collection") << indexedFile(40, threePictures());
    QTest::newRow("type code 8, no records") << indexedFile(8, threePictures());
    QTest::newRow("animation") << indexedFile(41, threePictures(),
                                              {record(3, 2, 1), record(0, 0, 2), record(0, 0, 3)});
    QTest::newRow("single page") << singlePage(640, 480, 614400, highColourPixels(640 * 480));
    // An odd width checks that single-page rows need no padding: 2 * 461 * 39 bytes exactly.
    QTest::newRow("single page 461 x 39")
        << singlePage(461, 39, 2 * 461 * 39, highColourPixels(461 * 39));
}

void TestStiFile::roundTripsUntouchedFilesByteForByte()
{
    QFETCH(QByteArray, file);
    Sti sti;
    QVERIFY(load(sti, file));
    // Loading decodes nothing.
    QCOMPARE(DecodedCount(), 0);
    QCOMPARE(save(sti), file);
    // Decoding and encoding every picture gives the same bytes again: the
    // fixtures' streams are in the form the encoder writes.
    for (int i = 0; i < sti.count(); ++i)
        QVERIFY(sti.picture(i).GetBitmap());
    QCOMPARE(save(sti), file);
    // The test expects nothing decoded to remain once the save is done.
    QCOMPARE(DecodedCount(), 0);
}

void TestStiFile::readsDataInAnyOrderAndWritesItPacked()
{
    // The fourth argument lays the streams out in reverse; loading follows each table entry's
    // position.
    const QByteArray reversed = indexedFile(40, threePictures(), {}, true);
    Sti sti;
    QVERIFY(load(sti, reversed));
    QCOMPARE(sti.count(), 3);
    QCOMPARE(gridOf(*sti.picture(0).GetBitmap()), grid({"12.", "..5"}));
    QCOMPARE(gridOf(*sti.picture(1).GetBitmap()), grid({"99"}));
    QCOMPARE(gridOf(*sti.picture(2).GetBitmap()), grid({"..."}));
    QCOMPARE(sti.picture(2).OffsetX, 12);
    QCOMPARE(sti.picture(2).OffsetY, -30000);
    // Saved, the streams are packed in picture order and the file equals the normally laid-out
    // one.
    QCOMPARE(save(sti), indexedFile(40, threePictures()));
}

void TestStiFile::singlePageTakesItsSizeFromTheHeader_data()
{
    QTest::addColumn<int>("headerWidth");
    QTest::addColumn<int>("headerHeight");
    QTest::addColumn<int>("offset8");
    QTest::addColumn<QSize>("size");

    // 960000 = 2 * 800 * 600; the header's size is taken when it agrees with offset 8.
    QTest::newRow("800 x 600") << 800 << 600 << 960000 << QSize(800, 600);
    QTest::newRow("1024 x 768") << 1024 << 768 << 2 * 1024 * 768 << QSize(1024, 768);
    QTest::newRow("640 x 360") << 640 << 360 << 2 * 640 * 360 << QSize(640, 360);
    QTest::newRow("200 x 200") << 200 << 200 << 80000 << QSize(200, 200);
    QTest::newRow("640 x 118") << 640 << 118 << 2 * 640 * 118 << QSize(640, 118);
    QTest::newRow("461 x 39") << 461 << 39 << 2 * 461 * 39 << QSize(461, 39);
    // When the header's size disagrees with offset 8, is zero or is negative, the page is 640x480,
    // the size that 614400 = 2 * 640 * 480 gives.
    QTest::newRow("size disagrees with offset 8") << 800 << 600 << 614400 << QSize(640, 480);
    QTest::newRow("zero size in header") << 0 << 0 << 614400 << QSize(640, 480);
    QTest::newRow("negative size in header") << -800 << -600 << 960000 << QSize(640, 480);
}

void TestStiFile::singlePageTakesItsSizeFromTheHeader()
{
    QFETCH(int, headerWidth);
    QFETCH(int, headerHeight);
    QFETCH(int, offset8);
    QFETCH(QSize, size);
    // offset8 / 2 words, so the data fills exactly what offset 8 announces.
    const QByteArray pixels = highColourPixels(offset8 / 2);
    const QByteArray file = singlePage(headerWidth, headerHeight, std::uint32_t(offset8), pixels);
    Sti sti;
    QVERIFY(load(sti, file));
    QCOMPARE(sti.count(), 1);
    StiPicture &page = sti.picture(0);
    QCOMPARE(QSize(page.Width(), page.Height()), size);
    QCOMPARE(page.OffsetX, 0);
    QCOMPARE(page.OffsetY, 0);
    const QImage *bitmap = page.GetBitmap();
    QVERIFY(bitmap);
    QCOMPARE(bitmap->size(), size);
    QCOMPARE(bitmap->format(), QImage::Format_RGB16);
    // The last pixel of the page is the word at its place in the file.
    const int last = size.width() * size.height() - 1;
    // The mask drops the sign that get16 can give, e.g. a word of 0xF81F has red bits 31 and blue
    // bits 31.
    const int word = get16(pixels, 2 * last) & 0xFFFF;
    // Widening 5 bits to 8 keeps them as the top bits, so shifting right by 3 recovers them.
    QCOMPARE(qRed(bitmap->pixel(size.width() - 1, size.height() - 1)) >> 3, word >> 11);
    QCOMPARE(qBlue(bitmap->pixel(size.width() - 1, size.height() - 1)) >> 3, word & 0x1F);
    // Saved back, the file is the same bytes when the header described the
    // page; otherwise offset 8 is corrected to the page's size.
    const QByteArray saved = save(sti);
    if (offset8 == 2 * size.width() * size.height()) {
        QCOMPARE(saved, file);
    } else {
        QCOMPARE(get32(saved, 8), std::uint32_t(2 * size.width() * size.height()));
        QCOMPARE(saved.left(8), file.left(8));
        // Only bytes 8 to 11 differ; the rest of the 64-byte header is kept.
        QCOMPARE(saved.mid(12, 52), file.mid(12, 52));
    }
}

void TestStiFile::singlePageOfOtherSizeIsWrittenReadable()
{
    Sti sti;
    QVERIFY(sti.New(SinglePage));
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(qRgb(0, 255, 0));
    sti.append(StiPicture(&sti.Header, page));
    const QByteArray file = save(sti);
    // 960000 = 2 * 800 * 600, with the size in the header, so the reload takes 800x600 by the rule
    // above.
    QCOMPARE(file.size(), 64 + 960000);
    QCOMPARE(get32(file, 8), 960000u);
    QCOMPARE(get16(file, 20), 600);
    QCOMPARE(get16(file, 22), 800);
    Sti back;
    QVERIFY(load(back, file));
    QCOMPARE(back.picture(0).Width(), 800);
    QCOMPARE(back.picture(0).Height(), 600);
    QCOMPARE(back.picture(0).GetBitmap()->pixel(799, 599), qRgb(0, 255, 0));
}

void TestStiFile::shortSinglePageFillsWithBlack()
{
    // 500 words of 0xFFFF: the first 500 pixels of row 0 are white and the rest of the page black.
    QByteArray pixels(1000, '\xFF');
    Sti sti;
    QVERIFY(load(sti, singlePage(640, 480, 1000, pixels)));
    const QImage *page = sti.picture(0).GetBitmap();
    QCOMPARE(page->size(), QSize(640, 480));
    QCOMPARE(page->pixel(499, 0), qRgb(255, 255, 255));
    QCOMPARE(page->pixel(500, 0), qRgb(0, 0, 0));
    QCOMPARE(page->pixel(639, 479), qRgb(0, 0, 0));
    const QByteArray file = save(sti);
    // The short page is written out whole: 64 + 614400 bytes, with offset 8 set to match.
    QCOMPARE(file.size(), 614464);
    QCOMPARE(get32(file, 8), 614400u);
    QCOMPARE(file.at(50), '\x77');
}

void TestStiFile::refusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = indexedFile(40, threePictures());
    auto patched16 = [&](int at, int v) {
        QByteArray f = good;
        put16(f, at, v);
        return f;
    };
    auto patched32 = [&](int at, std::uint32_t v) {
        QByteArray f = good;
        put32(f, at, v);
        return f;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not STCI") << QByteArray("STCX") + good.mid(4);
    // The picture count is the 16-bit value at 28; the table starts at 832 with 16 bytes per
    // entry.
    QTest::newRow("picture count 0") << patched16(28, 0);
    QTest::newRow("picture count negative") << patched16(28, -2);
    // 32767 entries need far more table than the file holds.
    QTest::newRow("picture count beyond the file") << patched16(28, 32767);
    // Entry 0's width is at 832 + 14; 832 + 16 + 12 is entry 1's height.
    QTest::newRow("negative width") << patched16(832 + 14, -1);
    QTest::newRow("negative height") << patched16(832 + 16 + 12, -5);
    // 32767 x 32767 for entry 0, far beyond its 9-byte stream.
    QTest::newRow("absurd size") << [&] {
        QByteArray f = patched16(832 + 12, 32767);
        put16(f, 832 + 14, 32767);
        return f;
    }();
    QTest::newRow("data size beyond the file") << patched32(832 + 4, 0x7FFFFFFF);
    QTest::newRow("data size 4 GiB") << patched32(832 + 4, 0xFFFFFFFF);
    QTest::newRow("position beyond the file") << patched32(832 + 32, 5000);
    QTest::newRow("entries sharing more than the file") << [&] {
        // Every entry claims the whole data region.
        QByteArray f = good;
        // The data region is 15 bytes; three entries each claiming all of it overlap and add up to
        // 45.
        const std::uint32_t region = std::uint32_t(good.size() - 832 - 48);
        for (int i = 0; i < 3; ++i) {
            put32(f, 832 + 16 * i, 0);
            put32(f, 832 + 16 * i + 4, region);
        }
        return f;
    }();
    // Two empty pictures, cut after the first table entry, so neither the second entry nor any
    // record is there.
    QTest::newRow("animation records missing")
        << indexedFile(41, {{QByteArray(), 0, 0, 0, 0}, {QByteArray(), 0, 0, 0, 0}}).left(832 + 16);
    // Unlike the short page above, data that stops before what offset 8 announces is refused.
    QTest::newRow("single page data beyond the file")
        << singlePage(640, 480, 614400, QByteArray(10, 1));
    QTest::newRow("single page offset 8 huge")
        << singlePage(640, 480, 0xFFFFFFF0, QByteArray(10, 1));
}

void TestStiFile::refusesBadFiles()
{
    QFETCH(QByteArray, file);
    Sti sti;
    QVERIFY(!load(sti, file));
    // A refused load leaves no pictures and nothing decoded.
    QCOMPARE(sti.count(), 0);
    QCOMPARE(DecodedCount(), 0);
}

void TestStiFile::refusesEveryTruncation()
{
    // Cut anywhere, a collection whose last data reaches the end fails; so
    // does an animation cut before its records.
    const QByteArray collection = indexedFile(40, threePictures());
    const QByteArray anim =
        indexedFile(41, threePictures(), {record(3, 2), record(0, 0), record(0, 0)});
    // Cuts inside the records are left out here; cutAnimationRecordsAreNoRecords shows they load.
    const qsizetype animData = anim.size() - 48;
    Sti sti;
    // The same document is reused, so every failed load must also leave it empty.
    for (qsizetype cut = 0; cut < collection.size(); ++cut) {
        if (load(sti, collection.left(cut)) || sti.count() != 0)
            QFAIL(qPrintable(QStringLiteral("collection cut at %1 loaded").arg(cut)));
    }
    for (qsizetype cut = 0; cut < animData; ++cut) {
        if (load(sti, anim.left(cut)) || sti.count() != 0)
            QFAIL(qPrintable(QStringLiteral("animation cut at %1 loaded").arg(cut)));
    }
    // 400 = 2 * 20 * 10; each prefix shorter than 464 bytes fails, and only the whole file loads.
    const QByteArray page = singlePage(20, 10, 400, highColourPixels(200));
    for (qsizetype cut = 0; cut < page.size(); ++cut) {
        if (load(sti, page.left(cut)) || sti.count() != 0)
            QFAIL(qPrintable(QStringLiteral("single page cut at %1 loaded").arg(cut)));
    }
    QVERIFY(load(sti, page));
}

// An animation cut within its records would find its "records" in its pixel
// data: it is read without records, and says so, whatever the bytes there.
void TestStiFile::cutAnimationRecordsAreNoRecords()
{
    // Pixel bytes that would read as key-frame marks (byte 9 equal to 2).
    const QList<Picture> pictures{{QByteArray(40, '\x02'), 0, 40, 0, 0},
                                  {QByteArray(20, '\x02'), 0, 20, 0, 0}};
    // Two records of 16 bytes, so the loop's cuts, from 32 bytes short to 1 short, all fall inside
    // the records.
    const QByteArray anim = indexedFile(41, pictures, {record(2, 2), record(0, 0)});
    Sti sti;
    QVERIFY(load(sti, anim));
    QVERIFY(!sti.recordsOverlapData());
    QVERIFY(sti.picture(0).KeyFrame);
    for (qsizetype cut = anim.size() - 32; cut < anim.size(); ++cut) {
        QVERIFY(load(sti, anim.left(cut)));
        QVERIFY2(sti.recordsOverlapData(), qPrintable(QString::number(cut)));
        for (const StiPicture &p : sti.Pictures) {
            QVERIFY(!p.HasAnimationRecord);
            QVERIFY(!p.KeyFrame);
        }
        // Saved, it is a whole animation again, without key frames.
        Sti back;
        // The reload must again find the records behind the data.
        QVERIFY(load(back, save(sti)));
        QVERIFY(!back.recordsOverlapData());
        QCOMPARE(back.count(), 2);
    }
}

void TestStiFile::failedLoadLeavesNoDocument()
{
    Sti sti;
    QVERIFY(load(sti, indexedFile(40, threePictures())));
    QVERIFY(sti.picture(0).GetBitmap());
    // One picture decoded counts as one.
    QCOMPARE(DecodedCount(), 1);
    // 885 = 832 + 48 + 5 cuts into picture 0's 9-byte stream; the refused load also clears the
    // earlier document and its decoded bitmap.
    QVERIFY(!load(sti, indexedFile(40, threePictures()).left(885)));
    QCOMPARE(sti.count(), 0);
    QCOMPARE(DecodedCount(), 0);

    QBuffer closed;
    // A buffer never opened cannot be loaded.
    QVERIFY(!sti.Load(closed));
}

void TestStiFile::reportsFailedSaves_data()
{
    QTest::addColumn<qint64>("limit");
    // The file is 832 + 48 bytes of header, palette and table, 15 of data and
    // 48 of records.
    for (qint64 limit : {0, 63, 64, 831, 832 + 47, 832 + 48, 832 + 48 + 14, 832 + 48 + 15 + 47})
        QTest::addRow("device full after %lld bytes", limit) << limit;
}

void TestStiFile::reportsFailedSaves()
{
    QFETCH(qint64, limit);
    Sti sti;
    QVERIFY(
        load(sti, indexedFile(41, threePictures(), {record(3, 2), record(0, 0), record(0, 0)})));
    FailingDevice device(limit);
    QVERIFY(!sti.Save(device));
    // A device of exactly the file's size is enough: the save writes no more than the file.
    FailingDevice roomy(save(sti).size());
    QVERIFY(sti.Save(roomy));

    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    // A device opened only for reading refuses every write.
    QVERIFY(!sti.Save(readOnly));
}

void TestStiFile::newDocumentHeaders()
{
    Sti sti;
    QVERIFY(load(sti, indexedFile(40, threePictures())));
    // New clears the loaded pictures and resets the header fields checked below.
    QVERIFY(sti.New(MultiPage));
    QCOMPARE(sti.count(), 0);
    QCOMPARE(sti.Header.TypeCode, 40u);
    QCOMPARE(sti.Header.Preserved4, 0u);
    QCOMPARE(sti.Header.Preserved12, 0u);
    QCOMPARE(sti.Header.FileHeight, 480);
    QCOMPARE(sti.Header.FileWidth, 640);
    QCOMPARE(sti.Header.ColourInfo, 256u);
    QCOMPARE(sti.Header.HeaderTail, StiFormat::MultiPageTail);
    // The palette stays: entry 7 of the fixture is (7, 248, 3).
    QCOMPARE(sti.PaletteEntry(7), 3 * 65536 + 248 * 256 + 7);
    QCOMPARE(sti.Header.PaletteHandle.at(7), qRgb(7, 248, 3));

    // A collection cannot be saved empty: such a file would not load.
    bool ok = true;
    save(sti, &ok);
    QVERIFY(!ok);

    // New refuses the animation kind and leaves the emptied document as it was.
    QVERIFY(!sti.New(Animation));
    QCOMPARE(sti.count(), 0);

    QVERIFY(sti.New(SinglePage));
    // A new single page takes 0xF800 as its colour field, the value the single-page layout writes
    // at offset 24.
    QCOMPARE(sti.Header.ColourInfo, 0xF800u);
    QCOMPARE(sti.Header.HeaderTail, StiFormat::SinglePageTail);
    save(sti, &ok);
    QVERIFY(!ok); // a single page needs its one picture
}

QTEST_GUILESS_MAIN(TestStiFile)
#include "tst_stifile.moc"
