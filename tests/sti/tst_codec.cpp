// The run-length codec of indexed pictures and the 16-bit words of a single page.

#include "sti/codec.h"
#include "sti/codecpaths.h"
#include "support/pixelgrid.h"
#include "support/plainrle.h"

#include <QRandomGenerator>
#include <QTest>
#include <cstdio>
#include <cstring>

using namespace StiCodec;

namespace {

// The unit the codec chose before the tests switched.
VectorUnit unitAtStart = VectorUnit::Sse2;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray encodeRow(const QByteArray &pixels)
{
    QByteArray out(int(rleBound(int(pixels.size()), 1)), '\xCD');
    const std::size_t n =
        encodeRleRow(reinterpret_cast<const std::uint8_t *>(pixels.constData()), int(pixels.size()),
                     reinterpret_cast<std::uint8_t *>(out.data()));
    return out.left(qsizetype(n));
}

QImage decodeGrid(const QByteArray &stream, int width, int height)
{
    return decodeRle(stream, width, height, PixelGrid::greyTable());
}

// An 8-bit picture with long transparent runs, literal runs and single pixels.
QImage spriteLike(int width, int height, quint32 seed, int longestRun = 300)
{
    QRandomGenerator rng(seed);
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(PixelGrid::greyTable());
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        int x = 0;
        while (x < width) {
            const int run = std::min(width - x, 1 + int(rng.bounded(quint32(longestRun))));
            const bool transparent = rng.bounded(2) == 0;
            for (int i = 0; i < run; ++i)
                line[x + i] = transparent ? 0 : uchar(1 + rng.bounded(255));
            x += run;
        }
    }
    return image;
}

} // namespace

class TestCodec : public QObject
{
    Q_OBJECT
private slots:
    void startsWithTheWidestVectorUnit();
    void encodesRows_data();
    void encodesRows();
    void encodesPictureRowByRow();
    void decodesStreams_data();
    void decodesStreams();
    void decoderStaysInsideRowsAndWritesEveryPixel();
    void decodesLikeThePlainRules_data();
    void decodesLikeThePlainRules();
    void reportsDamage_data();
    void reportsDamage();
    void decodesIntoImagesOfTheirOwn_data();
    void decodesIntoImagesOfTheirOwn();
    void roundTripsAnyPicture_data();
    void roundTripsAnyPicture();
    void encodesRunsAcrossVectorWidths_data();
    void encodesRunsAcrossVectorWidths();
    void watchesLiteralZerosAtEveryPlace_data();
    void watchesLiteralZerosAtEveryPlace();
    void keepsLiteralZeros_data();
    void keepsLiteralZeros();
    void writesLiteralZerosOnlyWhereIndexZeroStays();
    void encodesWordsFromTrueColour_data();
    void encodesWordsFromTrueColour();
    void highColourRoundTripIsExact_data();
    void highColourRoundTripIsExact();
    void shortHighColourDataIsBlack();
};

// The codec starts with the widest unit the processor has, and switches to
// any other it has (each pass of this test switches, see main).
void TestCodec::startsWithTheWidestVectorUnit()
{
    const std::vector<VectorUnit> units = availableVectorUnits();
    QVERIFY(!units.empty());
    QCOMPARE(units.front(), VectorUnit::Sse2);
    QCOMPARE(int(unitAtStart), int(units.back()));
    const VectorUnit inUse = vectorUnit();
    for (VectorUnit unit : units) {
        QVERIFY(useVectorUnit(unit));
        QCOMPARE(int(vectorUnit()), int(unit));
    }
    QVERIFY(useVectorUnit(inUse));
}

void TestCodec::encodesRows_data()
{
    QTest::addColumn<QByteArray>("pixels");
    QTest::addColumn<QByteArray>("stream");

    QTest::newRow("300 transparent") << QByteArray(300, 0) << hex("FFFFAE00");
    QTest::newRow("130 of index 5")
        << QByteArray(130, 5) << hex("7F") + QByteArray(127, 5) + hex("0305050500");
    QTest::newRow("0 0 3 0") << hex("00000300") << hex("8201038100");
    QTest::newRow("width 0") << QByteArray() << hex("00");
    QTest::newRow("127 transparent") << QByteArray(127, 0) << hex("FF00");
    QTest::newRow("128 transparent") << QByteArray(128, 0) << hex("FF8100");
    QTest::newRow("254 opaque") << QByteArray(254, 9)
                                << hex("7F") + QByteArray(127, 9) + hex("7F") + QByteArray(127, 9) +
                                       hex("00");
    QTest::newRow("alternating") << hex("0001000200")
                                 << hex("81010181010281"
                                        "00");
    QTest::newRow("trailing transparent kept") << hex("070000") << hex("01078200");
    QTest::newRow("index 255 is opaque") << hex("FF00FF") << hex("01FF8101FF00");
}

void TestCodec::encodesRows()
{
    QFETCH(QByteArray, pixels);
    QFETCH(QByteArray, stream);
    QCOMPARE(encodeRow(pixels).toHex(' '), stream.toHex(' '));
}

void TestCodec::encodesPictureRowByRow()
{
    const QImage image = indexedFromGrid({"..12", "....", "3..."});
    QCOMPARE(encodeRle(image).toHex(' '), hex("82020102"
                                              "00"
                                              "84"
                                              "00"
                                              "010383"
                                              "00")
                                              .toHex(' '));
    // A 2 x 3 picture whose rows are padded to 4 bytes: padding is never read.
    QImage padded = indexedFromGrid({"12", "..", "3."});
    for (int y = 0; y < padded.height(); ++y)
        padded.scanLine(y)[2] = 0x55;
    QCOMPARE(encodeRle(padded).toHex(' '), hex("020102"
                                               "00"
                                               "82"
                                               "00"
                                               "010381"
                                               "00")
                                               .toHex(' '));
    QVERIFY(encodeRle(QImage()).isEmpty());
    QVERIFY(encodeRle(QImage(4, 4, QImage::Format_RGB32)).isEmpty());
}

void TestCodec::decodesStreams_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("row ends without its 0x00")
        << 3 << 2 << hex("0301020302040500") << QStringList{"123", "45."};
    QTest::newRow("0x80 is an empty run")
        << 3 << 1 << hex("8001078081010200") << QStringList{"7.2"};
    QTest::newRow("stream ends mid-row")
        << 4 << 3 << hex("0201") << QStringList{"1...", "....", "...."};
    QTest::newRow("literal cut off by the end") << 4 << 1 << hex("040102") << QStringList{"12.."};
    QTest::newRow("literal longer than the row") << 2 << 2
                                                 << hex("0401020304"
                                                        "0105"
                                                        "00")
                                                 << QStringList{"12", "5."};
    QTest::newRow("transparent run beyond the width") << 3 << 2
                                                      << hex("0109FF"
                                                             "0102"
                                                             "00")
                                                      << QStringList{"9..", "2.."};
    QTest::newRow("0x00 at column 0 is an empty row") << 2 << 3
                                                      << hex("00"
                                                             "020304"
                                                             "00"
                                                             "00")
                                                      << QStringList{"..", "34", ".."};
    QTest::newRow("bytes after the last row ignored") << 1 << 1
                                                      << hex("0106"
                                                             "00"
                                                             "0107"
                                                             "00")
                                                      << QStringList{"6"};
    QTest::newRow("empty stream") << 2 << 2 << QByteArray() << QStringList{"..", ".."};
    QTest::newRow("canonical two rows") << 5 << 2
                                        << hex("8201038100"
                                               "0501020304"
                                               "0500")
                                        << QStringList{"..3..", "12345"};
}

void TestCodec::decodesStreams()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, expected);
    const QImage image = decodeGrid(stream, width, height);
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.colorTable(), PixelGrid::greyTable());
    QCOMPARE(gridOf(image), grid(expected));
}

void TestCodec::decoderStaysInsideRowsAndWritesEveryPixel()
{
    // Rows of 5 pixels at a stride of 8, in a buffer full of 0xCC: pixels
    // the stream does not reach become 0, and a stream that would overrun the
    // width or the last row never writes past the last row's last pixel.
    const QByteArray stream = hex("0301020385"
                                  "00"
                                  "7F") +
                              QByteArray(127, 9) + hex("FF");
    std::vector<std::uint8_t> buffer(8 * 4, 0xCC);
    decodeRle(reinterpret_cast<const std::uint8_t *>(stream.constData()),
              std::size_t(stream.size()), buffer.data(), 8, 5, 3);
    const std::vector<std::vector<std::uint8_t>> rows = {
        {1, 2, 3, 0, 0}, // 3 literals, 5 transparent clipped
        {9, 9, 9, 9, 9}, // 127 literals clipped to the row
        {0, 0, 0, 0, 0}, // FF, then the data ends
    };
    for (int r = 0; r < 3; ++r)
        QCOMPARE(std::vector<std::uint8_t>(buffer.begin() + 8 * r, buffer.begin() + 8 * r + 5),
                 rows[std::size_t(r)]);
    QCOMPARE(std::vector<std::uint8_t>(buffer.begin() + 21, buffer.end()),
             std::vector<std::uint8_t>(11, 0xCC));
}

namespace {

// The decoding rules as plainly as they can be written, one byte at a time.
std::vector<std::uint8_t> plainDecode(const QByteArray &stream, int width, int height)
{
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height), 0);
    PlainRle::decode(reinterpret_cast<const std::uint8_t *>(stream.constData()),
                     std::size_t(stream.size()), out.data(), width, width, height);
    return out;
}

// A stream of runs of every kind and length, row ends where they fall, and
// now and then a stray 0x80; valid or not, the decoder must follow the rules.
QByteArray randomStream(QRandomGenerator &rng, int controls)
{
    QByteArray s;
    for (int i = 0; i < controls; ++i) {
        const int kind = int(rng.bounded(10));
        const int pick = int(rng.bounded(8));
        const int n = pick == 0  ? 127 // full chunks, often in a row
                      : pick < 3 ? 1 + int(rng.bounded(127))
                                 : 1 + int(rng.bounded(20));
        if (kind < 4) {
            // Now and then a literal run stores index 0 somewhere.
            const int zeroAt = rng.bounded(12) == 0 ? int(rng.bounded(n)) : -1;
            s += char(n);
            for (int k = 0; k < n; ++k)
                s += k == zeroAt ? '\0' : char(1 + rng.bounded(255));
        } else if (kind < 8) {
            s += char(0x80 + n);
        } else if (kind < 9) {
            s += '\0';
        } else {
            s += char(0x80);
        }
    }
    return s;
}

} // namespace

void TestCodec::decodesLikeThePlainRules_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("padding");
    for (int width : {1, 3, 15, 16, 17, 40, 63, 64, 127, 128, 129, 300})
        for (int padding : {0, 5, 20})
            QTest::addRow("%d wide, %d padding", width, padding) << width << padding;
}

void TestCodec::decodesLikeThePlainRules()
{
    QFETCH(int, width);
    QFETCH(int, padding);
    QRandomGenerator rng(quint32(width * 31 + padding));
    const int stride = width + padding;
    for (int round = 0; round < 200; ++round) {
        const int height = 1 + int(rng.bounded(6));
        QByteArray stream = randomStream(rng, int(rng.bounded(40)));
        if (rng.bounded(3) == 0)
            stream.chop(qsizetype(rng.bounded(quint32(stream.size()) + 1)));
        std::vector<std::uint8_t> buffer(std::size_t(stride * height + 64), 0xCC);
        const unsigned notes =
            decodeRle(reinterpret_cast<const std::uint8_t *>(stream.constData()),
                      std::size_t(stream.size()), buffer.data(), stride, width, height);
        // The decoder tells whenever a literal 0 lands in the picture, and
        // whenever the stream does not describe it exactly.
        if (!(notes & MayHoldLiteralZero) && !findLiteralZeros(stream, width, height).empty())
            QFAIL(qPrintable(QStringLiteral("round %1: literal zero missed in %2")
                                 .arg(round)
                                 .arg(QString::fromLatin1(stream.toHex(' ')))));
        StreamDamage plainDamage;
        std::vector<std::uint8_t> plainPixels(std::size_t(width * height));
        PlainRle::decode(reinterpret_cast<const std::uint8_t *>(stream.constData()),
                         std::size_t(stream.size()), plainPixels.data(), width, width, height,
                         &plainDamage);
        if (!(notes & MayBeDamaged) && plainDamage.any())
            QFAIL(qPrintable(QStringLiteral("round %1, height %2: damage missed in %3")
                                 .arg(round)
                                 .arg(height)
                                 .arg(QString::fromLatin1(stream.toHex(' ')))));
        if (!(findDamage(stream, width, height) == plainDamage))
            QFAIL(qPrintable(QStringLiteral("round %1, height %2: damage told otherwise in %3")
                                 .arg(round)
                                 .arg(height)
                                 .arg(QString::fromLatin1(stream.toHex(' ')))));
        std::vector<std::uint8_t> pixels;
        for (int r = 0; r < height; ++r)
            pixels.insert(pixels.end(), buffer.begin() + r * stride,
                          buffer.begin() + r * stride + width);
        if (pixels != plainDecode(stream, width, height))
            QFAIL(qPrintable(QStringLiteral("round %1, height %2: stream %3")
                                 .arg(round)
                                 .arg(height)
                                 .arg(QString::fromLatin1(stream.toHex(' ')))));
        const auto past = buffer.begin() + (height - 1) * stride + width;
        QVERIFY(std::all_of(past, buffer.end(), [](std::uint8_t b) { return b == 0xCC; }));
    }
}

void TestCodec::reportsDamage_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // endsInRow, longRows, firstLongRow, firstLongPixels, shortRows,
    // firstShortRow, firstShortPixels, leftOver
    QTest::addColumn<QList<int>>("expected");
    const QList<int> whole{-1, 0, -1, 0, 0, -1, 0, 0};
    QTest::newRow("whole") << hex("030102 03 00 0304050600") << 3 << 2 << whole;
    QTest::newRow("rows without their end byte") << hex("03010203 03040506") << 3 << 2 << whole;
    QTest::newRow("last row without its end byte") << hex("0301020300 83") << 3 << 2 << whole;
    QTest::newRow("ends in a row")
        << hex("03010203 00 02") + "\x04\x05" << 3 << 10 << QList<int>{1, 0, -1, 0, 0, -1, 0, 0};
    QTest::newRow("ends after a row without its end byte")
        << hex("03010203") << 3 << 3 << QList<int>{1, 0, -1, 0, 0, -1, 0, 0};
    QTest::newRow("ends in a literal run")
        << hex("050102") << 3 << 1 << QList<int>{0, 0, -1, 0, 0, -1, 0, 0};
    QTest::newRow("ends in a literal run that fills the row")
        << hex("05010203") << 3 << 1 << QList<int>{0, 0, -1, 0, 0, -1, 0, 0};
    QTest::newRow("no data") << QByteArray() << 4 << 2 << QList<int>{0, 0, -1, 0, 0, -1, 0, 0};
    QTest::newRow("long rows") << hex("0401020304 00 82 8300 8a00") << 3 << 3
                               << QList<int>{-1, 3, 0, 4, 0, -1, 0, 0};
    QTest::newRow("short rows") << hex("83 00 8200 010700") << 3 << 3
                                << QList<int>{-1, 0, -1, 0, 2, 1, 2, 0};
    QTest::newRow("bytes left over")
        << hex("8300 8300 00000000") << 3 << 2 << QList<int>{-1, 0, -1, 0, 0, -1, 0, 4};
    // Long rows through the decoder's block paths: runs of 127 beyond 40.
    QTest::newRow("long literal chunks") << hex("7f") + QByteArray(127, '\x05') + hex("00 8100")
                                         << 40 << 2 << QList<int>{-1, 1, 0, 127, 1, 1, 1, 0};
    QTest::newRow("long transparent run") << hex("ff 00") + hex("a8") + hex("00") << 40 << 2
                                          << QList<int>{-1, 1, 0, 127, 0, -1, 0, 0};
}

// Damaged streams decode as the reading rules say, and the decoder tells
// what was wrong: as the plain rules count it, row by row.
void TestCodec::reportsDamage()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<int>, expected);
    StreamDamage damage;
    damage.endsInRow = 99; // to be overwritten
    const QImage image = decodeRle(stream, width, height, PixelGrid::greyTable(), nullptr, &damage);
    QVERIFY(!image.isNull());
    const QList<int> got{damage.endsInRow,        damage.longRows,     damage.firstLongRow,
                         damage.firstLongPixels,  damage.shortRows,    damage.firstShortRow,
                         damage.firstShortPixels, int(damage.leftOver)};
    QCOMPARE(got, expected);
    QCOMPARE(findDamage(stream, width, height), damage);
    StreamDamage plain;
    std::vector<std::uint8_t> pixels(std::size_t(width * height));
    PlainRle::decode(reinterpret_cast<const std::uint8_t *>(stream.constData()),
                     std::size_t(stream.size()), pixels.data(), width, width, height, &plain);
    QCOMPARE(plain, damage);
}

// Small pictures and large ones reach their image by different ways; both
// must give the plain decoder's pixels in an image that owns them, with the
// table asked for (and its transparency noticed) even when the table changes
// from one picture to the next.
void TestCodec::decodesIntoImagesOfTheirOwn_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1 x 1") << 1 << 1;
    QTest::newRow("glyph 10 x 20") << 10 << 20;
    QTest::newRow("largest small 64 x 32") << 64 << 32;
    QTest::newRow("widest small 256 x 8") << 256 << 8;
    QTest::newRow("tallest small 1 x 256") << 1 << 256;
    QTest::newRow("too wide 257 x 1") << 257 << 1;
    QTest::newRow("too many pixels 65 x 32") << 65 << 32;
    QTest::newRow("big 300 x 200") << 300 << 200;
}

void TestCodec::decodesIntoImagesOfTheirOwn()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const QList<QRgb> opaque = PixelGrid::greyTable();
    QList<QRgb> seeThrough = opaque;
    seeThrough[0] = qRgba(0, 0, 0, 0);
    QRandomGenerator rng(quint32(width * 1000 + height));
    QList<QImage> kept;
    for (int round = 0; round < 40; ++round) {
        // Tables alternate, now and then as an equal list of its own.
        QList<QRgb> table = round % 2 ? seeThrough : opaque;
        if (round % 5 == 0)
            table = QList<QRgb>(table.cbegin(), table.cend());
        const QByteArray stream = randomStream(rng, int(rng.bounded(60)) + height);
        const QImage image = decodeRle(stream, width, height, table);
        QCOMPARE(image.size(), QSize(width, height));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorTable(), table);
        QCOMPARE(image.hasAlphaChannel(), round % 2 == 1);
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            pixels.insert(pixels.end(), image.constScanLine(y), image.constScanLine(y) + width);
        if (pixels != plainDecode(stream, width, height))
            QFAIL(qPrintable(QStringLiteral("round %1: stream %2")
                                 .arg(round)
                                 .arg(QString::fromLatin1(stream.toHex(' ')))));
        kept.append(image);
    }
    // Later decodes leave earlier images alone.
    QRandomGenerator again(quint32(width * 1000 + height));
    for (int round = 0; round < 40; ++round) {
        const QByteArray stream = randomStream(again, int(again.bounded(60)) + height);
        const QImage &image = kept[round];
        for (int y = 0; y < height; ++y)
            QVERIFY(std::equal(image.constScanLine(y), image.constScanLine(y) + width,
                               plainDecode(stream, width, height).begin() + y * width));
    }
}

void TestCodec::roundTripsAnyPicture_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("longestRun");
    for (int width : {1, 2, 126, 127, 128, 254, 255, 300, 1024})
        QTest::addRow("%d wide", width) << width << 7 << 300;
    // Short runs as in glyphs and sprites: rows up to 16 wide and wider ones
    // take different ways to their run ends, as do runs up to 32 and longer.
    for (int width : {3, 15, 16, 17, 33, 64})
        for (int longestRun : {6, 40})
            QTest::addRow("%d wide, runs up to %d", width, longestRun) << width << 19 << longestRun;
}

void TestCodec::roundTripsAnyPicture()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, longestRun);
    const QImage image = spriteLike(width, height, quint32(width + longestRun), longestRun);
    const QByteArray stream = encodeRle(image);
    QVERIFY(stream.size() <= rleBound(width, height));
    // The same bytes as the one-pixel-at-a-time rules give.
    QByteArray plain(qsizetype(rleBound(width, height)), '\0');
    plain.truncate(
        qsizetype(PlainRle::encode(image.constBits(), image.bytesPerLine(), width, height,
                                   reinterpret_cast<std::uint8_t *>(plain.data()))));
    QCOMPARE(stream.toHex(' '), plain.toHex(' '));
    QCOMPARE(stream.at(stream.size() - 1), '\0');
    const QImage back = decodeGrid(stream, width, height);
    QCOMPARE(gridOf(back), gridOf(image));
    QCOMPARE(encodeRle(back), stream);
}

void TestCodec::encodesRunsAcrossVectorWidths_data()
{
    QTest::addColumn<int>("runLength");
    for (int n : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 191, 192, 193, 300})
        QTest::addRow("run of %d", n) << n;
}

// Run ends are searched a vector at a time (16, 32 or 64 bytes), and the
// last bytes of a picture in smaller steps: a run of either kind, starting at
// every place of a vector, ending inside the row or at its end, in the only
// row or above another, encodes as the plain rules say.
void TestCodec::encodesRunsAcrossVectorWidths()
{
    QFETCH(int, runLength);
    for (int lead = 0; lead <= 64; ++lead)
        for (bool literal : {true, false})
            for (int trail : {0, 3})
                for (int height : {1, 2}) {
                    const int width = lead + runLength + trail;
                    QImage image(width, height, QImage::Format_Indexed8);
                    for (int y = 0; y < height; ++y) {
                        uchar *row = image.scanLine(y);
                        for (int x = 0; x < width; ++x) {
                            const bool inRun = x >= lead && x < lead + runLength;
                            row[x] = inRun == literal ? uchar(1 + (x + y) % 255) : 0;
                        }
                    }
                    QByteArray plain(qsizetype(rleBound(width, height)), '\0');
                    plain.truncate(qsizetype(
                        PlainRle::encode(image.constBits(), image.bytesPerLine(), width, height,
                                         reinterpret_cast<std::uint8_t *>(plain.data()))));
                    const QByteArray stream = encodeRle(image);
                    if (stream != plain)
                        QFAIL(qPrintable(QStringLiteral("%1 run after %2, %3 after it, %4 rows: %5")
                                             .arg(literal ? "literal" : "transparent")
                                             .arg(lead)
                                             .arg(trail)
                                             .arg(height)
                                             .arg(QString::fromLatin1(stream.toHex(' ')))));
                }
}

void TestCodec::watchesLiteralZerosAtEveryPlace_data()
{
    QTest::addColumn<int>("runLength");
    for (int n : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 126, 127, 128, 254, 381, 400})
        QTest::addRow("%d literal pixels", n) << n;
}

// Each of the decoder's ways (short runs as one block, long runs and chunks
// of 127 in a row as blocks of 128, exact copies near the picture's end)
// watches its runs for literal zeros a vector at a time: a zero at any place
// of a run, at any place against the vectors, is noticed, and a run without
// one is not taken for one, although the blocks read the control bytes
// around it (the row's 0x00 among them).
void TestCodec::watchesLiteralZerosAtEveryPlace()
{
    QFETCH(int, runLength);
    for (int lead : {0, 1, 5, 63})
        for (int height : {1, 2})
            for (std::size_t slack : {std::size_t(0), std::size_t(128)})
                for (int zeroAt = -1; zeroAt < runLength; ++zeroAt) {
                    // lead transparent pixels, the run (cut at 127), the row's
                    // end; below it a row of one colour.
                    const int width = lead + runLength;
                    QByteArray stream;
                    if (lead)
                        stream += char(0x80 | lead);
                    for (int done = 0; done < runLength;) {
                        const int chunk = std::min(127, runLength - done);
                        stream += char(chunk);
                        for (int k = done; k < done + chunk; ++k)
                            stream += k == zeroAt ? '\0' : char(1 + k % 250);
                        done += chunk;
                    }
                    stream += '\0';
                    if (height == 2)
                        stream += encodeRow(QByteArray(width, 7));
                    std::vector<std::uint8_t> buffer(std::size_t(width * height) + slack + 64,
                                                     0xCC);
                    const unsigned notes = decodeRle(
                        reinterpret_cast<const std::uint8_t *>(stream.constData()),
                        std::size_t(stream.size()), buffer.data(), width, width, height, slack);
                    const QString where = QStringLiteral("zero at %1 after %2, %3 rows, slack %4")
                                              .arg(zeroAt)
                                              .arg(lead)
                                              .arg(height)
                                              .arg(slack);
                    if (!std::equal(buffer.begin(), buffer.begin() + width * height,
                                    plainDecode(stream, width, height).begin()))
                        QFAIL(qPrintable(where + QStringLiteral(": pixels differ")));
                    if (bool(notes & MayHoldLiteralZero) != (zeroAt >= 0))
                        QFAIL(qPrintable(where + QStringLiteral(": told %1").arg(notes)));
                    if (notes & MayBeDamaged)
                        QFAIL(qPrintable(where + QStringLiteral(": told damage")));
                    const auto past = buffer.begin() + width * height + std::ptrdiff_t(slack);
                    if (!std::all_of(past, buffer.end(), [](std::uint8_t b) { return b == 0xCC; }))
                        QFAIL(qPrintable(where + QStringLiteral(": wrote past the slack")));
                }
}

void TestCodec::keepsLiteralZeros_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("pixels");
    QTest::addColumn<QList<int>>("places"); // column, row, column, row, ...

    QTest::newRow("between other literals")
        << 4 << hex("810305000700") << QStringList{".5.7"} << QList<int>{2, 0};
    QTest::newRow("at a row's start and end")
        << 3
        << hex("03000506"
               "00"
               "8102040000")
        << QStringList{".56", ".4."} << QList<int>{0, 0, 2, 1};
    QTest::newRow("next to transparent runs")
        << 6
        << hex("8202000482"
               "00"
               "8600")
        << QStringList{"...4..", "......"} << QList<int>{2, 0};
    QTest::newRow("a literal run of zeros only")
        << 3
        << hex("03000000"
               "00")
        << QStringList{"..."} << QList<int>{0, 0, 1, 0, 2, 0};
}

void TestCodec::keepsLiteralZeros()
{
    // Decoding finds where index 0 was stored as a literal; encoding with
    // those places gives the stream back, without them the form the encoder
    // writes for transparency.
    QFETCH(int, width);
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, pixels);
    QFETCH(QList<int>, places);
    const int height = int(pixels.size());
    LiteralZeros expected;
    for (qsizetype k = 0; k < places.size(); k += 2)
        expected.push_back(packPlace(places[k], places[k + 1]));

    LiteralZeros found;
    const QImage image = decodeRle(stream, width, height, PixelGrid::greyTable(), &found);
    QCOMPARE(gridOf(image), grid(pixels));
    QCOMPARE(found, expected);
    QCOMPARE(findLiteralZeros(stream, width, height), expected);
    QCOMPARE(encodeRle(image, found).toHex(' '), stream.toHex(' '));
    QCOMPARE(encodeRle(image).toHex(' '), encodeRle(indexedFromGrid(pixels)).toHex(' '));
}

void TestCodec::writesLiteralZerosOnlyWhereIndexZeroStays()
{
    // Places that were painted over are plain pixels again; index 0 painted
    // elsewhere stays transparent; places outside a smaller picture are
    // ignored.
    QImage image = indexedFromGrid({"1.2.", "..3."});
    const LiteralZeros places = {packPlace(1, 0), packPlace(3, 0), packPlace(0, 1), packPlace(9, 1),
                                 packPlace(0, 7)};
    QCOMPARE(encodeRle(image, places).toHex(' '), hex("0401000200"
                                                      "00"
                                                      "010081010381"
                                                      "00")
                                                      .toHex(' '));
    image.scanLine(0)[1] = 5;
    image.scanLine(1)[0] = 6;
    QCOMPARE(encodeRle(image, places).toHex(' '), hex("0401050200"
                                                      "00"
                                                      "010681010381"
                                                      "00")
                                                      .toHex(' '));
    // Long runs around kept zeros are still cut at 127.
    QImage wide(260, 1, QImage::Format_Indexed8);
    wide.setColorTable(PixelGrid::greyTable());
    std::memset(wide.scanLine(0), 0, 130);
    std::memset(wide.scanLine(0) + 130, 8, 130);
    const QByteArray stream = encodeRle(wide, {packPlace(129, 0)});
    QCOMPARE(stream.left(2).toHex(' '), hex("FF82").toHex(' '));
    QCOMPARE(stream.at(2), char(0x7F));
    QCOMPARE(stream.at(3), char(0));
    QCOMPARE(stream.mid(130, 5).toHex(' '), hex("0408080808").toHex(' '));
    QCOMPARE(stream.size(), 2 + 128 + 5 + 1);
    QCOMPARE(findLiteralZeros(stream, 260, 1), LiteralZeros{packPlace(129, 0)});
}

void TestCodec::encodesWordsFromTrueColour_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("word");
    QTest::newRow("pure green") << qRgb(0, 255, 0) << 0x07E0;
    QTest::newRow("pure red") << qRgb(255, 0, 0) << 0xF800;
    QTest::newRow("white") << qRgb(255, 255, 255) << 0xFFFF;
    QTest::newRow("green 4") << qRgb(0, 4, 0) << 0x0020;
    QTest::newRow("blue 8") << qRgb(0, 0, 8) << 0x0001;
    QTest::newRow("low bits dropped") << qRgb(7, 3, 7) << 0x0000;
}

void TestCodec::encodesWordsFromTrueColour()
{
    QFETCH(QRgb, colour);
    QFETCH(int, word);
    QCOMPARE(int(toWord565(qRed(colour), qGreen(colour), qBlue(colour))), word);
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, colour);
    image.setPixel(1, 0, qRgb(0, 0, 0));
    const QByteArray data = encodeHighColour(image);
    QCOMPARE(data.size(), 4);
    // Little-endian in the file.
    QByteArray expected(4, '\0');
    expected[0] = char(word & 0xFF);
    expected[1] = char(word >> 8);
    QCOMPARE(data.toHex(' '), expected.toHex(' '));
}

void TestCodec::highColourRoundTripIsExact_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("640 x 480") << 640 << 480;
    QTest::newRow("odd 461 x 39") << 461 << 39;
    QTest::newRow("1 x 1") << 1 << 1;
}

void TestCodec::highColourRoundTripIsExact()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QByteArray data(2 * width * height, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (char &c : data)
        c = char(rng.bounded(256));
    // Through the 16-bit bitmap, and through 32-bit colour as the editor shows
    // and commits it: every word comes back.
    const QImage page = decodeHighColour(data, width, height);
    QCOMPARE(page.format(), QImage::Format_RGB16);
    QCOMPARE(page.size(), QSize(width, height));
    QCOMPARE(encodeHighColour(page), data);
    QCOMPARE(encodeHighColour(page.convertToFormat(QImage::Format_RGB32)), data);
    // The first word as a colour: red from the high bits of the second byte.
    const int word = uchar(data[0]) | (uchar(data[1]) << 8);
    QCOMPARE(qRed(page.pixel(0, 0)) >> 3, word >> 11);
    QCOMPARE(qGreen(page.pixel(0, 0)) >> 2, (word >> 5) & 0x3F);
    QCOMPARE(qBlue(page.pixel(0, 0)) >> 3, word & 0x1F);
}

void TestCodec::shortHighColourDataIsBlack()
{
    const QImage page = decodeHighColour(hex("1F00"
                                             "E007"
                                             "00F8"),
                                         2, 2);
    QCOMPARE(page.pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(page.pixel(1, 0), qRgb(0, 255, 0));
    QCOMPARE(page.pixel(0, 1), qRgb(255, 0, 0));
    QCOMPARE(page.pixel(1, 1), qRgb(0, 0, 0));
    QVERIFY(decodeHighColour(QByteArray(8, 1), 0, 2).isNull());
}

// Every test runs once for each vector unit the processor has: each has loops
// of its own.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    unitAtStart = vectorUnit();
    int failures = 0;
    for (VectorUnit unit : availableVectorUnits()) {
        useVectorUnit(unit);
        std::printf("Vector unit %s\n", vectorUnitName(unit));
        TestCodec test;
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures;
}

#include "tst_codec.moc"
