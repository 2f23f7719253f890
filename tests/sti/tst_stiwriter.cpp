// The picture-by-picture writer: what the file cannot describe is refused
// before anything is written, and pictures are streamed, never gathered.

#include "sti/codec.h"
#include "sti/pictureregistry.h"
#include "sti/sti.h"
#include "sti/stiformat.h"
#include "sti/stiwriter.h"
#include "stibytes.h"

#include <QBuffer>
#include <QTest>
#include <cstring>
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace {

// A random-access device that keeps nothing: it only counts the bytes.
class CountingDevice : public QIODevice
{
public:
    CountingDevice() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        written += size;
        return size;
    }
};

} // namespace

class TestStiWriter : public QObject
{
    Q_OBJECT

private slots:
    void refusesCountsBeforeWriting_data();
    void refusesCountsBeforeWriting();
    void refusesDataBeyondFourGiB();
    void writesPicturesBuiltWithoutDecoding();
    void streamsToDeviceUnderAnOffset();
};

void TestStiWriter::refusesCountsBeforeWriting_data()
{
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("count");
    QTest::newRow("empty collection") << int(MultiPage) << 0;
    QTest::newRow("collection beyond the count field") << int(Animation) << 32768;
    QTest::newRow("single page of two") << int(SinglePage) << 2;
}

void TestStiWriter::refusesCountsBeforeWriting()
{
    QFETCH(int, typeCode);
    QFETCH(int, count);
    Sti document;
    document.New(MultiPage);
    document.Header.TypeCode = std::uint32_t(typeCode);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    StiWriter writer(buffer, document.Header);
    QVERIFY(!writer.begin(count, false));
    QVERIFY(!writer.errorString().isEmpty());
    QCOMPARE(bytes.size(), 0);
}

// Pictures of 1 GiB each, viewing one read-only mapping that costs no memory
// until read: a writer that gathered or copied them would need gigabytes.
void TestStiWriter::refusesDataBeyondFourGiB()
{
#ifndef Q_OS_UNIX
    QSKIP("needs an anonymous mapping that reserves no memory");
#else
    constexpr qsizetype GiB = qsizetype(1) << 30;
    void *mapping = ::mmap(nullptr, std::size_t(GiB), PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        QSKIP("cannot map 1 GiB of address space");
    const auto unmap = qScopeGuard([&] { ::munmap(mapping, std::size_t(GiB)); });
    Sti document;
    document.New(MultiPage);
    StiPicture huge(&document.Header,
                    QByteArray::fromRawData(static_cast<const char *>(mapping), GiB), 4096, 4096);

    CountingDevice device;
    StiWriter writer(device, document.Header);
    QVERIFY(writer.begin(4, false));
    for (int i = 0; i < 3; ++i)
        QVERIFY(writer.add(huge, false));
    // The fourth would end one byte past what 32-bit positions can reach.
    QVERIFY(!writer.add(huge, false));
    QVERIFY2(writer.errorString().contains("4 GiB"), qPrintable(writer.errorString()));
    QCOMPARE(device.written, 3 * GiB);
#endif
}

// Pictures built from encoded data, from a size alone and from an image are
// written exactly as the file a reader expects, and none of them ever counts
// as decoded.
void TestStiWriter::writesPicturesBuiltWithoutDecoding()
{
    QImage image(5, 2, QImage::Format_Indexed8);
    const uchar pixels[2][5] = {{0, 3, 0, 0, 9}, {4, 4, 0, 7, 0}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(image.scanLine(y), pixels[y], 5);
    // The zeros at (0, 0) and (2, 1) are kept as literal pixels.
    const StiCodec::LiteralZeros zeros{StiCodec::packPlace(2, 1), StiCodec::packPlace(0, 0)};
    const QList<Fixture::Picture> expected{
        {QByteArray::fromHex("02000382010900"
                             "04040400078100"),
         5, 2, -3, 4},
        {QByteArray(3, '\0'), 0, 3, 0, 0},
        {QByteArray(), 4, 0, 0, 0},
        {QByteArray::fromHex("0201028100"), 3, 1, 7, -7},
    };
    // The expected stream of the image, with its literal zeros.
    QCOMPARE(expected[0].stream.toHex(), StiCodec::encodeRle(image, {0, (1 << 16) | 2}).toHex());

    Sti document;
    QVERIFY(Fixture::load(document, Fixture::indexedFile(MultiPage, {expected[3]})));
    const int decodedBefore = DecodedCount();
    std::vector<StiPicture> pictures;
    pictures.push_back(StiPicture::fromImage(&document.Header, image, zeros));
    pictures.emplace_back(&document.Header, 0, 3);
    pictures.emplace_back(&document.Header, 4, 0);
    pictures.emplace_back(&document.Header, expected[3].stream, 3, 1);
    pictures[0].OffsetX = -3;
    pictures[0].OffsetY = 4;
    pictures[3].OffsetX = 7;
    pictures[3].OffsetY = -7;
    QCOMPARE(DecodedCount(), decodedBefore);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    StiWriter writer(buffer, document.Header);
    QVERIFY(writer.begin(int(pictures.size()), false));
    for (const StiPicture &p : pictures)
        QVERIFY(writer.add(p, false));
    QVERIFY(writer.finish());
    QCOMPARE(DecodedCount(), decodedBefore);
    QCOMPARE(bytes.toHex(), Fixture::indexedFile(MultiPage, expected).toHex());
}

// The front is reserved from where the device stands, so a file can follow
// other bytes (as inside a game library), and a save leaves the device at the
// end of what it wrote.
void TestStiWriter::streamsToDeviceUnderAnOffset()
{
    const QByteArray file = Fixture::indexedFile(
        Animation, {{Fixture::literalRow(2, 9), 2, 1, 0, 0}, {QByteArray::fromHex("8300"), 3, 1}},
        {Fixture::record(2, 2, 'x'), Fixture::record(0, 0, 'y')});
    Sti document;
    QVERIFY(Fixture::load(document, file));
    QByteArray bytes("prefix");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(buffer.seek(6));
    QVERIFY(document.Save(buffer));
    QCOMPARE(buffer.pos(), 6 + file.size());
    QCOMPARE(bytes.toHex(), (QByteArray("prefix") + file).toHex());
}

QTEST_GUILESS_MAIN(TestStiWriter)
#include "tst_stiwriter.moc"
