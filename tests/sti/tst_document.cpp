// The document model: decode limit, copies and moves, list operations and
// palette operations.

#include "sti/pictureregistry.h"
#include "stibytes.h"
#include "support/pixelgrid.h"

#include <QTest>
#include <atomic>
#include <thread>

using namespace Fixture;

namespace {

// A collection of count pictures; picture i is 2 x 1 of indices (i % 250 + 1, 0)
// at offset (i, -i).
QByteArray collection(int count)
{
    // Each stored stream reads back as a one-row grid "k." with k = i % 250 + 1, so k stays in
    // 1..250; picture 0 shows as "1." and picture 2 as "3.". Offsets (i, -i) let a test tell which
    // picture ended up at an index after a list change.
    QList<Picture> pictures;
    for (int i = 0; i < count; ++i)
        pictures.append({QByteArray::fromHex("01") + QByteArray(1, char(i % 250 + 1)) +
                             QByteArray::fromHex("8100"),
                         2, 1, i, -i});
    return indexedFile(40, pictures);
}

// An animation of three 2 x 1 pictures, picture 0 a key frame.
QByteArray animation3()
{
    QList<Picture> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.append(
            {QByteArray::fromHex("01") + QByteArray(1, char(i + 1)) + QByteArray::fromHex("8100"),
             2, 1, 0, 0});
    // The third argument gives three records, one per picture; the move test relies on picture 0
    // carrying an animation record.
    return indexedFile(41, pictures, {record(3, 2), record(0, 0), record(0, 0)});
}

QString gridAt(Sti &sti, int index)
{
    QImage *bitmap = sti.picture(index).GetBitmap();
    return bitmap ? gridOf(*bitmap) : QStringLiteral("<none>");
}

} // namespace

// QTest runs the slots in declaration order and calls cleanup after each one, and for data-driven
// slots after each row.
class TestDocument : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void loadingDecodesNothing();
    void decodeLimitEncodesTheLowestFirst();
    void decodeLimitFollowsMovedPictures();
    void picturesRegisterInListOrder();
    void documentsLoadOnSeveralThreads();
    void copyDecodesTheSource();
    void assignmentReplacesPixels();
    void movesHandPixelsOverWithoutDecoding();
    void constructsFromAnIndependentBitmap();
    void removeShiftsPicturesDown();
    void insertShiftsPicturesUp_data();
    void insertShiftsPicturesUp();
    void listOperationsNeverDecode();
    void paletteEntryReadsAndSets_data();
    void paletteEntryReadsAndSets();
    void paletteChangesEncodeEveryPicture();
    void swapExchangesEntriesAndPixels();
    void swapRefusals_data();
    void swapRefusals();
    void readPaletteIsAllOrNothing();
    void writePaletteWritesThreeBytesPerEntry();
    void editedPictureIsSaved();
    void unchangedPicturesKeepTheirStoredBytes_data();
    void unchangedPicturesKeepTheirStoredBytes();
};

// A decoded picture counts until it is encoded or destroyed, which is why most tests end with
// EncodeAll.
void TestDocument::cleanup()
{
    // Every test leaves its documents behind; none may leak a decoded count.
    QCOMPARE(DecodedCount(), 0);
}

// Loading keeps every picture as stored bytes; decoding waits until a bitmap is asked for.
void TestDocument::loadingDecodesNothing()
{
    Sti sti;
    QVERIFY(load(sti, collection(100)));
    QCOMPARE(sti.count(), 100);
    QCOMPARE(DecodedCount(), 0);
    for (int i = 0; i < sti.count(); ++i)
        QVERIFY(sti.picture(i).isEncoded() && !sti.picture(i).isDecoded());
}

// Asking for pictures 0..32 decodes 33 of them; the limit of 32 then encodes the lowest decoded
// index, picture 0, while leaving its stored bytes.
void TestDocument::decodeLimitEncodesTheLowestFirst()
{
    Sti sti;
    QVERIFY(load(sti, collection(100)));
    for (int i = 0; i <= 32; ++i)
        QVERIFY(sti.picture(i).GetBitmap());
    QCOMPARE(DecodedCount(), 32);
    QVERIFY(!sti.picture(0).isDecoded());
    QVERIFY(sti.picture(0).isEncoded());
    for (int i = 1; i <= 32; ++i)
        QVERIFY(sti.picture(i).isDecoded());
    // Encoded again, picture 0 still holds its pixels.
    QCOMPARE(gridAt(sti, 0), grid({"1."}));
    // Decoding picture 0 again made 33, so the limit encoded the new lowest, picture 1.
    QCOMPARE(DecodedCount(), 32);
    QVERIFY(!sti.picture(1).isDecoded());
    // A picture asked for twice is not decoded again.
    QImage *bitmap = sti.picture(0).GetBitmap();
    QCOMPARE(sti.picture(0).GetBitmap(), bitmap);
    QCOMPARE(DecodedCount(), 32);
    sti.EncodeAll();
}

// Worked count: 32 decoded, then the copy of picture 5 makes 33 because inserting does not apply
// the limit. Decoding picture 36 (the former 35) makes 34, and the limit encodes index 0 and then
// index 1.
void TestDocument::decodeLimitFollowsMovedPictures()
{
    // Inserting at the front moves every decoded picture (the list may even
    // grow its storage): the limit still encodes the lowest in list order,
    // here the new copy and then the former picture 0.
    Sti sti;
    QVERIFY(load(sti, collection(40)));
    for (int i = 0; i < 32; ++i)
        QVERIFY(sti.picture(i).GetBitmap());
    sti.insert(0, sti.picture(5));
    QCOMPARE(DecodedCount(), 33);
    QVERIFY(sti.picture(36).GetBitmap());
    QCOMPARE(DecodedCount(), 32);
    QVERIFY(!sti.picture(0).isDecoded());
    QVERIFY(!sti.picture(1).isDecoded());
    for (int i = 2; i <= 32; ++i)
        QVERIFY(sti.picture(i).isDecoded());
    QVERIFY(sti.picture(36).isDecoded());
    // Index 0 holds the copy of picture 5, so its grid is 5 % 250 + 1 = "6.".
    QCOMPARE(gridAt(sti, 0), grid({"6."}));
    sti.EncodeAll();
}

void TestDocument::picturesRegisterInListOrder()
{
    // Other documents may still be registered, so sizes are checked relative to this count.
    const std::size_t before = PictureRegistry().size();
    {
        Sti sti;
        QVERIFY(load(sti, collection(5)));
        QCOMPARE(PictureRegistry().size(), before + 5);
        // Walking forward from picture 0 must meet each picture at its current address in list
        // order.
        auto it = PictureRegistry().find(&sti.picture(0));
        for (int i = 0; i < 5; ++i, ++it)
            QCOMPARE(*it, &sti.picture(i));
        // Still in list order after the list changed, and without the
        // temporaries the changes made.
        sti.remove(1);
        sti.insert(2, StiPicture(&sti.Header));
        sti.Pictures.reserve(64);
        QCOMPARE(PictureRegistry().size(), before + 5);
        it = PictureRegistry().find(&sti.picture(0));
        for (int i = 0; i < 5; ++i, ++it)
            QCOMPARE(*it, &sti.picture(i));
        // Another file takes the place of the whole list, which then moves
        // to new storage without the document's doing.
        QVERIFY(load(sti, collection(3)));
        // The second round runs after reserve has moved the list to larger storage, which the
        // document does not see coming.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(PictureRegistry().size(), before + 3);
            it = PictureRegistry().find(&sti.picture(0));
            for (int i = 0; i < 3; ++i, ++it)
                QCOMPARE(*it, &sti.picture(i));
            sti.Pictures.reserve(sti.Pictures.capacity() + 64);
        }
    }
    // Destroying the document must unregister every picture it held.
    QCOMPARE(PictureRegistry().size(), before);
}

// The command line tool converts several files at once: loading (over an
// edited list too), editing the list and dropping documents on several
// threads keeps the registry whole.
void TestDocument::documentsLoadOnSeveralThreads()
{
    const std::size_t before = PictureRegistry().size();
    const QByteArray file = collection(200);
    // Shared by reference with every thread, so it must be atomic.
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            Sti reused;
            for (int round = 0; round < 50; ++round) {
                Sti fresh;
                // Odd rounds load over the list the previous odd round edited; even rounds use a
                // document that is destroyed at the end of the round.
                Sti &sti = round % 2 ? reused : fresh;
                if (!load(sti, file))
                    ++failures;
                sti.remove(0);
                sti.insert(7, StiPicture(&sti.Header));
                // One removed and one inserted keep the 200 pictures loaded.
                if (sti.Pictures.size() != 200)
                    ++failures;
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(failures.load(), 0);
    // By now every thread's documents, including each reused one, have been destroyed.
    QCOMPARE(PictureRegistry().size(), before);
}

// Copying decodes the source, which stays decoded, and the copy gets its own decoded bitmap, so
// the count is 2. Offsets (1, -1) and grid "2." are those of collection picture 1.
void TestDocument::copyDecodesTheSource()
{
    Sti sti;
    QVERIFY(load(sti, collection(3)));
    sti.picture(1).KeyFrame = true;
    {
        StiPicture copy(sti.picture(1));
        QVERIFY(sti.picture(1).isDecoded());
        QVERIFY(copy.isDecoded());
        QVERIFY(!copy.isEncoded());
        QCOMPARE(DecodedCount(), 2);
        QCOMPARE(copy.Width(), 2);
        QCOMPARE(copy.Height(), 1);
        QCOMPARE(copy.OffsetX, 1);
        QCOMPARE(copy.OffsetY, -1);
        QVERIFY(copy.KeyFrame);
        QCOMPARE(gridOf(*copy.GetBitmap()), grid({"2."}));
        // Independent pixels.
        QVERIFY(copy.GetBitmap()->constBits() != sti.picture(1).GetBitmap()->constBits());
    }
    // Destroying the decoded copy drops the count; the source stays decoded.
    QCOMPARE(DecodedCount(), 1);
    // A picture without pixels copies as 0 x 0.
    StiPicture empty(&sti.Header);
    const StiPicture copy(empty);
    QVERIFY(!copy.isDecoded() && !copy.isEncoded());
    QCOMPARE(copy.Width(), 0);
    sti.EncodeAll();
}

// Picture 0 is decoded first so the assignment has to release its bitmap. The count goes 1 to 2,
// not 3: picture 0 drops its own bitmap, takes a decoded copy, and picture 2 is decoded by the
// copying.
void TestDocument::assignmentReplacesPixels()
{
    Sti sti;
    QVERIFY(load(sti, collection(3)));
    QVERIFY(sti.picture(0).GetBitmap());
    QCOMPARE(DecodedCount(), 1);
    sti.picture(0) = sti.picture(2);
    QCOMPARE(DecodedCount(), 2); // 0 took a copy, 2 is decoded by the copy
    QCOMPARE(gridAt(sti, 0), grid({"3."}));
    QCOMPARE(sti.picture(0).OffsetX, 2);
    QVERIFY(sti.picture(2).isDecoded());

    // Self-assignment must neither decode picture 1 nor drop its stored bytes.
    StiPicture &self = sti.picture(1);
    self = sti.picture(1);
    QVERIFY(self.isEncoded());
    QCOMPARE(gridAt(sti, 1), grid({"2."}));

    // Assigning an empty picture leaves neither stored bytes nor pixels, and no bitmap to decode.
    StiPicture empty(&sti.Header);
    sti.picture(2) = empty;
    QVERIFY(!sti.picture(2).isDecoded() && !sti.picture(2).isEncoded());
    QCOMPARE(sti.picture(2).Width(), 0);
    QVERIFY(!sti.picture(2).GetBitmap());
    sti.EncodeAll();
}

// Moving an encoded picture hands over its stored bytes and animation record without decoding, and
// leaves the source with no stored bytes.
void TestDocument::movesHandPixelsOverWithoutDecoding()
{
    Sti sti;
    QVERIFY(load(sti, animation3()));
    StiPicture moved(std::move(sti.picture(0)));
    QVERIFY(moved.isEncoded());
    QVERIFY(!sti.picture(0).isEncoded());
    QCOMPARE(DecodedCount(), 0);
    QVERIFY(moved.HasAnimationRecord);

    // Moving a decoded picture hands its bitmap over, so the count stays at 1 instead of 2.
    QVERIFY(sti.picture(1).GetBitmap());
    StiPicture decoded(std::move(sti.picture(1)));
    QCOMPARE(DecodedCount(), 1);
    QVERIFY(decoded.isDecoded());
    QVERIFY(!sti.picture(1).isDecoded());

    // Move assignment releases the target's own bitmap.
    QVERIFY(sti.picture(2).GetBitmap());
    QCOMPARE(DecodedCount(), 2);
    sti.picture(2) = std::move(moved);
    QCOMPARE(DecodedCount(), 1);
    QVERIFY(sti.picture(2).isEncoded());
    // Grid "1." and offset 0 are those of the former picture 0, decoded anew from the moved bytes.
    QCOMPARE(gridAt(sti, 2), grid({"1."}));
    QCOMPARE(sti.picture(2).OffsetX, 0);
    sti.EncodeAll();
}

// The picture is built decoded from a bitmap, so it counts at once; writing index 9 into the
// source afterwards must not reach it because the picture keeps its own pixels.
void TestDocument::constructsFromAnIndependentBitmap()
{
    Sti sti;
    QVERIFY(load(sti, collection(1)));
    QImage source = indexedFromGrid({"12", "3."}, sti.Header.PaletteHandle);
    {
        StiPicture picture(&sti.Header, source);
        QCOMPARE(DecodedCount(), 1);
        source.scanLine(0)[0] = 9;
        QCOMPARE(gridOf(*picture.GetBitmap()), grid({"12", "3."}));
        QCOMPARE(picture.Width(), 2);
        QCOMPARE(picture.Height(), 2);
        QCOMPARE(picture.OffsetX, 0);
        QVERIFY(!picture.KeyFrame);
        // Encoding drops the bitmap, bringing the count to 0, and leaves the encoder's output as
        // Data with DataSize 8.
        picture.Encode();
        QCOMPARE(DecodedCount(), 0);
        QCOMPARE(picture.Data, QByteArray::fromHex("020102"
                                                   "00"
                                                   "010381"
                                                   "00"));
        QCOMPARE(picture.DataSize, 8);
        picture.Encode(); // nothing left to do
        QCOMPARE(picture.DataSize, 8);
    }
    // A null image gives a picture with no bitmap that never counts as decoded.
    StiPicture none(&sti.Header, QImage());
    QVERIFY(!none.GetBitmap());
    QCOMPARE(DecodedCount(), 0);
}

// After remove(2), index 2 holds the former picture 3 (offset 3, key frame) and index 3 the former
// picture 4 (offset y -4).
void TestDocument::removeShiftsPicturesDown()
{
    Sti sti;
    QVERIFY(load(sti, collection(5)));
    sti.picture(3).KeyFrame = true;
    sti.remove(2);
    QCOMPARE(sti.count(), 4);
    QCOMPARE(sti.picture(2).OffsetX, 3);
    QVERIFY(sti.picture(2).KeyFrame);
    QCOMPARE(sti.picture(3).OffsetY, -4);
    QCOMPARE(gridAt(sti, 2), grid({"4."}));
    QCOMPARE(gridAt(sti, 3), grid({"5."}));
    // With 4 pictures left, index 4 is one past the end and -1 is below the start; both leave the
    // list as it is.
    sti.remove(4); // out of range: nothing happens
    sti.remove(-1);
    QCOMPARE(sti.count(), 4);
    sti.EncodeAll();
}

// Without reserve, inserting may move the list to new storage; with reserve(10), pictures shift
// inside the same storage.
void TestDocument::insertShiftsPicturesUp_data()
{
    QTest::addColumn<bool>("reserved");
    QTest::newRow("list grows") << false;
    QTest::newRow("room to spare") << true;
}

void TestDocument::insertShiftsPicturesUp()
{
    QFETCH(bool, reserved);
    Sti sti;
    QVERIFY(load(sti, collection(4)));
    if (reserved)
        sti.Pictures.reserve(10);
    sti.picture(2).KeyFrame = true;
    // Picture 3 stays decoded through the shift and reads "4." at index 4 afterwards.
    QVERIFY(sti.picture(3).GetBitmap()); // a decoded picture moves as it is
    StiPicture fresh(&sti.Header, indexedFromGrid({"77", "77"}, sti.Header.PaletteHandle));
    sti.insert(1, fresh);
    QCOMPARE(sti.count(), 5);
    QCOMPARE(gridAt(sti, 1), grid({"77", "77"}));
    QCOMPARE(sti.picture(1).OffsetX, 0);
    QCOMPARE(sti.picture(2).OffsetX, 1);
    QCOMPARE(sti.picture(3).OffsetX, 2);
    QVERIFY(sti.picture(3).KeyFrame);
    QCOMPARE(gridAt(sti, 4), grid({"4."}));
    // The argument refers into the list itself; the appended copy must still read as picture 0.
    sti.append(sti.picture(0)); // a copy of a member of the list
    QCOMPARE(sti.count(), 6);
    QCOMPARE(gridAt(sti, 5), grid({"1."}));
    QCOMPARE(sti.picture(5).OffsetX, 0);
    sti.insert(7, fresh); // beyond the end: nothing happens
    QCOMPARE(sti.count(), 6);
    sti.EncodeAll();
}

void TestDocument::listOperationsNeverDecode()
{
    Sti sti;
    QVERIFY(load(sti, collection(40)));
    StiPicture fresh(&sti.Header);
    for (int i = 0; i < 30; ++i)
        sti.insert(i, fresh);
    sti.remove(0);  // a fresh one
    sti.remove(35); // a loaded one
    QCOMPARE(DecodedCount(), 0);
    int encoded = 0;
    for (const StiPicture &p : sti.Pictures)
        encoded += p.isEncoded();
    QCOMPARE(encoded, 39);
}

// A colour of -1 only reads. Entries pack red in the low byte and blue in bits 16-23, so entry5 is
// (5, 250, 2); bits above 23 are dropped, and indices outside 0..255 return 0 and change nothing.
void TestDocument::paletteEntryReadsAndSets_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("entry5After");
    const int entry5 = 2 * 65536 + 250 * 256 + 5; // (5, 250, 2) in the fixture
    QTest::newRow("read 5") << 5 << -1 << entry5 << entry5;
    QTest::newRow("set 5") << 5 << 0x00123456 << 0x00123456 << 0x00123456;
    QTest::newRow("high byte ignored") << 5 << 0x7F010203 << 0x00010203 << 0x00010203;
    QTest::newRow("index 256") << 256 << 0x00FFFFFF << 0 << entry5;
    QTest::newRow("index -1") << -1 << 0x00FFFFFF << 0 << entry5;
}

void TestDocument::paletteEntryReadsAndSets()
{
    QFETCH(int, index);
    QFETCH(int, colour);
    QFETCH(int, result);
    QFETCH(int, entry5After);
    Sti sti;
    QVERIFY(load(sti, collection(1)));
    QCOMPARE(sti.PaletteEntry(index, colour), result);
    QCOMPARE(sti.PaletteEntry(5), entry5After);
    // The packed entry is turned around to build the QRgb: red from the low byte, blue from the
    // high one.
    QCOMPARE(sti.Header.PaletteHandle.at(5),
             qRgb(entry5After & 0xFF, (entry5After >> 8) & 0xFF, entry5After >> 16));
    QCOMPARE(sti.Header.Palette.palPalEntry[5].peFlags, 0);
}

// Changing one entry encodes every decoded picture, so the next decode uses the new colour:
// 0x000000FF is red 255.
void TestDocument::paletteChangesEncodeEveryPicture()
{
    Sti sti;
    QVERIFY(load(sti, collection(3)));
    QVERIFY(sti.picture(0).GetBitmap());
    sti.PaletteEntry(1, 0x000000FF);
    QCOMPARE(DecodedCount(), 0);
    // Decoded afterwards, the bitmap carries the new colour.
    QCOMPARE(sti.picture(0).GetBitmap()->pixel(0, 0), qRgb(255, 0, 0));

    // Value-initialised, so all entries but 1 are 0, which entry 255 confirms afterwards.
    std::array<std::uint32_t, 256> colours{};
    colours[1] = 0x0000FF00;
    sti.SetPalette(colours);
    QCOMPARE(DecodedCount(), 0);
    QCOMPARE(sti.Header.Palette.palVersion, 0x300);
    QCOMPARE(sti.Header.Palette.palNumEntries, 256);
    QCOMPARE(sti.picture(0).GetBitmap()->pixel(0, 0), qRgb(0, 255, 0));
    QCOMPARE(sti.PaletteEntry(255), 0);
    sti.EncodeAll();
}

void TestDocument::swapExchangesEntriesAndPixels()
{
    // Picture 0 reads "123" and picture 1 "22." before the swap.
    QList<Picture> pictures = {{QByteArray::fromHex("03010203"
                                                    "00"),
                                3, 1, 0, 0},
                               {QByteArray::fromHex("0202028100"), 3, 1, 0, 0}};
    Sti sti;
    QVERIFY(load(sti, indexedFile(40, pictures)));
    const QRgb one = sti.Header.PaletteHandle.at(1);
    const QRgb two = sti.Header.PaletteHandle.at(2);
    // Swapping entries 1 and 2 also swaps those indices in every picture, so grids become "213"
    // and "11." while the colours shown stay the same, and no picture is left decoded.
    QVERIFY(sti.SwapPaletteEntries(1, 2));
    QCOMPARE(DecodedCount(), 0);
    QCOMPARE(sti.Header.PaletteHandle.at(1), two);
    QCOMPARE(sti.Header.PaletteHandle.at(2), one);
    QCOMPARE(gridAt(sti, 0), grid({"213"}));
    QCOMPARE(gridAt(sti, 1), grid({"11."}));
    // The picture looks as before.
    QCOMPARE(sti.picture(0).GetBitmap()->pixel(0, 0), one);

    // Swapping an entry with itself succeeds and changes nothing.
    QVERIFY(sti.SwapPaletteEntries(3, 3));
    QCOMPARE(DecodedCount(), 0);
    QCOMPARE(gridAt(sti, 0), grid({"213"}));
    sti.EncodeAll();
}

// Both rows have one index outside 0..255.
void TestDocument::swapRefusals_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::newRow("a below 0") << -1 << 3;
    QTest::newRow("b above 255") << 3 << 256;
}

void TestDocument::swapRefusals()
{
    QFETCH(int, a);
    QFETCH(int, b);
    Sti sti;
    QVERIFY(load(sti, collection(2)));
    QVERIFY(!sti.SwapPaletteEntries(a, b));
    // The refused swap left entry 3, (3, 252, 1), as it was.
    QCOMPARE(sti.PaletteEntry(3), 1 * 65536 + 252 * 256 + 3);

    // A document loaded from singlePage refuses even in-range indices.
    Sti page;
    QVERIFY(load(page, singlePage(2, 2, 8, QByteArray(8, '\x11'))));
    QVERIFY(!page.SwapPaletteEntries(1, 2));
}

void TestDocument::readPaletteIsAllOrNothing()
{
    Sti sti;
    QVERIFY(load(sti, collection(2)));
    QVERIFY(sti.picture(0).GetBitmap());
    // One byte short of 256 entries of three bytes: the read fails, the palette keeps its old
    // entries and the decoded picture stays decoded.
    QByteArray shortPalette(767, '\x40');
    QBuffer shortBuffer(&shortPalette);
    shortBuffer.open(QIODevice::ReadOnly);
    QVERIFY(!sti.ReadPalette(shortBuffer));
    QCOMPARE(sti.PaletteEntry(0), 255 * 256);
    QCOMPARE(sti.Header.PaletteHandle.at(9), qRgb(9, 246, 4));
    QVERIFY(sti.picture(0).isDecoded());

    QByteArray full(768, '\x40');
    // Byte 3 is the first byte of entry 1, which becomes its red (low) byte, giving 0x4040AB. A
    // successful read encodes every decoded picture.
    full[3] = char(0xAB);
    QBuffer fullBuffer(&full);
    fullBuffer.open(QIODevice::ReadOnly);
    QVERIFY(sti.ReadPalette(fullBuffer));
    QCOMPARE(DecodedCount(), 0);
    QCOMPARE(sti.PaletteEntry(1), 0x4040AB);
    QCOMPARE(sti.Header.PaletteHandle.at(1), qRgb(0xAB, 0x40, 0x40));
}

void TestDocument::writePaletteWritesThreeBytesPerEntry()
{
    Sti sti;
    QVERIFY(load(sti, collection(1)));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(sti.WritePalette(buffer));
    QCOMPARE(out, palette());
    QBuffer readOnly(&out);
    readOnly.open(QIODevice::ReadOnly);
    // A buffer opened read-only must make the write fail.
    QVERIFY(!sti.WritePalette(readOnly));
}

void TestDocument::editedPictureIsSaved()
{
    Sti sti;
    QVERIFY(load(sti, collection(3)));
    // Assigning through the returned pointer replaces the picture's pixels and size; saving must
    // encode this new bitmap and every other picture, leaving none decoded.
    QImage *bitmap = sti.picture(1).GetBitmap();
    *bitmap = indexedFromGrid({"...", ".5."}, sti.Header.PaletteHandle);
    const QByteArray file = save(sti);
    QCOMPARE(DecodedCount(), 0);
    Sti back;
    QVERIFY(load(back, file));
    QCOMPARE(back.picture(1).Width(), 3);
    QCOMPARE(back.picture(1).Height(), 2);
    QCOMPARE(gridAt(back, 1), grid({"...", ".5."}));
    // The picture after the edited one is untouched.
    QCOMPARE(gridAt(back, 2), grid({"3."}));
    back.EncodeAll();
}

void TestDocument::unchangedPicturesKeepTheirStoredBytes_data()
{
    // Each way of touching a decoded picture, and whether it changes it.
    QTest::addColumn<int>("touch");
    QTest::addColumn<bool>("changes");
    QTest::newRow("only read") << 0 << false;
    QTest::newRow("written through scanLine") << 1 << true;
    QTest::newRow("set by setPixel") << 2 << true;
    QTest::newRow("assigned new pixels") << 3 << true;
    QTest::newRow("given by SetBitmap") << 4 << true;
    QTest::newRow("pixels of a copy written") << 5 << false;
}

// The stored stream is a one-pixel literal of 1, another of 2, then a transparent pixel and the
// row end; the encoder writes the canonical form, one two-pixel literal.
void TestDocument::unchangedPicturesKeepTheirStoredBytes()
{
    // Two literal runs where the encoder writes one: a picture decoded and
    // given up unchanged keeps these bytes; a changed one is encoded anew.
    QFETCH(int, touch);
    QFETCH(bool, changes);
    const QByteArray stored = QByteArray::fromHex("0101010281"
                                                  "00");
    const QByteArray file = indexedFile(40, {{stored, 3, 1, 0, 0}});
    Sti sti;
    QVERIFY(load(sti, file));
    QImage *bitmap = sti.picture(0).GetBitmap();
    QVERIFY(bitmap);
    QCOMPARE(gridOf(*bitmap), grid({"12."}));
    // This copy shares the bitmap's pixels; case 4 hands it back and case 5 writes only to it.
    QImage copy = *bitmap;
    switch (touch) {
    case 0:
        QCOMPARE(bitmap->constScanLine(0)[0], uchar(1));
        QCOMPARE(bitmap->pixelIndex(1, 0), 2);
        break;
    case 1:
        // The write goes through the non-const scanLine, which counts as a change even though the
        // index stays 1.
        bitmap->scanLine(0)[0] = 1; // the same index: any write counts
        break;
    case 2:
        bitmap->setPixel(1, 0, 2);
        break;
    case 3:
        *bitmap = indexedFromGrid({"12."}, sti.Header.PaletteHandle);
        break;
    case 4:
        sti.picture(0).SetBitmap(copy);
        break;
    case 5:
        // Writing the copy detaches it, leaving the picture's bitmap as it was, so this is not a
        // change.
        copy.scanLine(0)[0] = 9;
        break;
    }
    QCOMPARE(sti.picture(0).bitmapChanged(), changes);
    sti.picture(0).Encode();
    QCOMPARE(DecodedCount(), 0);
    const QByteArray canonical = QByteArray::fromHex("0201028100");
    QCOMPARE(sti.picture(0).Data.toHex(' '), (changes ? canonical : stored).toHex(' '));
    // An unchanged picture saves byte for byte as the loaded file.
    QCOMPARE(save(sti), changes ? indexedFile(40, {{canonical, 3, 1, 0, 0}}) : file);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
