// Picture files as the program reads them: PNG through libspng, as the image
// library reads it where that is right and exactly where it is not (16-bit
// colour keys); whatever else the platform reads, but never a BMP whose file
// ends before its pixel rows.

#include "sti/picturefile.h"
#include "support/handmadepng.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstdlib>
#include <cstring>

namespace {

// A picture of depth bits (1, 4 and 8 with a grey table, 24 and 32 as true
// colour) whose pixels all differ from what an unwritten buffer tends to hold.
QImage sample(int bits)
{
    const QSize size(37, 23);
    if (bits > 8) {
        QImage image(size, bits == 24 ? QImage::Format_RGB888 : QImage::Format_ARGB32);
        image.fill(qRgba(10, 200, 30, 255));
        return image;
    }
    const QImage::Format format = bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
    QImage image(size, format);
    QList<QRgb> table;
    for (int i = 0; i < (1 << std::min(bits, 8)); ++i)
        table.append(qRgb(i, i, i));
    image.setColorTable(table);
    image.fill(1);
    return image;
}

QByteArray bmpOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    return bytes;
}

// Rows of pixels of bytesPerPixel bytes, each byte from (x, y, byte): no
// filter bytes.
QList<QByteArray> pixelRows(int width, int height, int bytesPerPixel,
                            int (*byteAt)(int x, int y, int byte))
{
    QList<QByteArray> rows;
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bytesPerPixel; ++b)
                row += char(byteAt(x, y, b));
        rows.append(row);
    }
    return rows;
}

QList<QByteArray> withFilterBytes(const QList<QByteArray> &rows)
{
    QList<QByteArray> out;
    for (const QByteArray &row : rows)
        out.append(QByteArray(1, '\0') + row);
    return out;
}

// Reads bytes as the program does, with the heap scribbled over first, so
// that a pixel the file did not fill shows: blocks of many sizes, as the
// reader's buffers come from the small blocks the allocator keeps.
QImage readScribbled(const QByteArray &bytes, QString &reason, std::uint8_t scribble)
{
    for (std::size_t size = 64; size <= (std::size_t(1) << 20); size *= 2) {
        void *blocks[4];
        for (void *&block : blocks)
            block = std::memset(std::malloc(size), scribble, size);
        for (void *block : blocks)
            std::free(block);
    }
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer);
    return PictureFile::read(reader, reason);
}

// An 8x4 BMP of 8 or 4 bits per pixel, run-length coded as stream, with a
// table of 16 greys.
QByteArray runLengthBmp(int bits, const QByteArray &stream)
{
    const int width = 8, height = 4, colours = 16;
    QByteArray info(40, '\0');
    qToLittleEndian<std::uint32_t>(40, info.data());
    qToLittleEndian<std::int32_t>(width, info.data() + 4);
    qToLittleEndian<std::int32_t>(height, info.data() + 8);
    qToLittleEndian<std::uint16_t>(1, info.data() + 12);
    qToLittleEndian<std::uint16_t>(std::uint16_t(bits), info.data() + 14);
    qToLittleEndian<std::uint32_t>(bits == 8 ? 1 : 2, info.data() + 16);
    qToLittleEndian<std::uint32_t>(std::uint32_t(stream.size()), info.data() + 20);
    qToLittleEndian<std::uint32_t>(colours, info.data() + 32);
    QByteArray table;
    for (int i = 0; i < colours; ++i)
        table += QByteArray(3, char(i * 16)) + '\0';
    QByteArray head(14, '\0');
    head[0] = 'B';
    head[1] = 'M';
    const int pixelsAt = 14 + 40 + int(table.size());
    qToLittleEndian<std::uint32_t>(std::uint32_t(pixelsAt + stream.size()), head.data() + 2);
    qToLittleEndian<std::uint32_t>(std::uint32_t(pixelsAt), head.data() + 10);
    return head + info + table + stream;
}

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void refusesBmpCutInItsRows_data();
    void refusesBmpCutInItsRows();
    void readsRunLengthBmpsWithSkippedPixelsAsZero_data();
    void readsRunLengthBmpsWithSkippedPixelsAsZero();
    void readsWholeFilesOfEveryKind_data();
    void readsWholeFilesOfEveryKind();
    void readsPngsLikeTheImageLibrary_data();
    void readsPngsLikeTheImageLibrary();
    void readsColourKeysExactly_data();
    void readsColourKeysExactly();
    void checksSizesBeforeDecoding();
};

void TestPictureFile::refusesBmpCutInItsRows_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("topDown");
    QTest::addColumn<QString>("damage");
    for (int bits : {1, 8, 24, 32}) {
        QTest::addRow("%d bits, one byte short", bits) << bits << false << "one byte short";
        QTest::addRow("%d bits, half the rows", bits) << bits << false << "half the rows";
        QTest::addRow("%d bits, pixels beyond the end", bits)
            << bits << false << "pixels beyond the end";
    }
    QTest::newRow("top-down rows, last row short") << 24 << true << "one byte short";
    // An info header of a size the reader does not know is taken for the
    // old one, whose colour table then starts far beyond the end.
    QTest::newRow("header of an unknown size") << 24 << false << "unknown header size";
    // A file that ends inside its headers, read as an old header of 32 x
    // 189 pixels of 24 bits.
    QTest::newRow("file shorter than its headers") << 24 << false << "shorter than its headers";
}

void TestPictureFile::refusesBmpCutInItsRows()
{
    QFETCH(int, bits);
    QFETCH(bool, topDown);
    QFETCH(QString, damage);
    QByteArray bytes = bmpOf(sample(bits));
    if (topDown)
        qToLittleEndian(-qFromLittleEndian<std::int32_t>(bytes.constData() + 22),
                        bytes.data() + 22);
    const int pixelsAt = qFromLittleEndian<std::int32_t>(bytes.constData() + 10);
    if (damage == "one byte short")
        bytes.chop(1);
    else if (damage == "half the rows")
        bytes.chop((bytes.size() - pixelsAt) / 2);
    else if (damage == "pixels beyond the end")
        qToLittleEndian<std::uint32_t>(std::uint32_t(bytes.size() + 100), bytes.data() + 10);
    else if (damage == "unknown header size")
        qToLittleEndian<std::uint32_t>(0x60030, bytes.data() + 14);
    else
        bytes = QByteArray::fromHex("424d361200000000941200000000300006002000bd0001001800000030");

    // From memory and from a file alike.
    QBuffer buffer(&bytes);
    QImageReader fromMemory(&buffer);
    QString reason;
    QVERIFY(PictureFile::read(fromMemory, reason).isNull());
    QVERIFY(!reason.isEmpty());

    QTemporaryDir dir;
    QFile file(dir.filePath("cut.bmp"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QImageReader fromFile(file.fileName());
    reason.clear();
    QVERIFY(PictureFile::read(fromFile, reason).isNull());
    QVERIFY(!reason.isEmpty());
}

// The rows of the expected pictures are written top row first; the streams
// run bottom-up. An empty expectation means refused.
void TestPictureFile::readsRunLengthBmpsWithSkippedPixelsAsZero_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("rows");
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray out;
        for (int v : values)
            out += char(v);
        return out;
    };
    QTest::newRow("runs fill every row")
        << 8 << bytes({8, 1, 0, 0, 8, 2, 0, 0, 8, 3, 0, 0, 8, 4, 0, 1})
        << QStringList{"44444444", "33333333", "22222222", "11111111"};
    QTest::newRow("end of picture after one row")
        << 8 << bytes({8, 5, 0, 1}) << QStringList{"00000000", "00000000", "00000000", "55555555"};
    QTest::newRow("ends of line inside rows")
        << 8 << bytes({3, 6, 0, 0, 0, 0, 2, 7, 0, 0, 8, 9, 0, 1})
        << QStringList{"99999999", "77000000", "00000000", "66600000"};
    QTest::newRow("jump right and up")
        << 8 << bytes({2, 1, 0, 2, 3, 2, 2, 9, 0, 1})
        << QStringList{"00000000", "00000990", "00000000", "11000000"};
    QTest::newRow("indices as they are, padded")
        << 8 << bytes({0, 3, 1, 2, 3, 0, 5, 4, 0, 1})
        << QStringList{"00000000", "00000000", "00000000", "12344444"};
    QTest::newRow("runs past the row's end are cut")
        << 8 << bytes({12, 8, 0, 0, 0, 1})
        << QStringList{"00000000", "00000000", "00000000", "88888888"};
    QTest::newRow("4 bits: alternating runs and indices")
        << 4 << bytes({5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1})
        << QStringList{"00000000", "00000000", "34500000", "12121000"};
    QTest::newRow("last row without an end mark")
        << 8 << bytes({8, 1, 0, 0, 8, 2, 0, 0, 8, 3, 0, 0, 8, 4})
        << QStringList{"44444444", "33333333", "22222222", "11111111"};
    QTest::newRow("stream cut in the third row")
        << 8 << bytes({8, 1, 0, 0, 8, 2, 0, 0, 4, 3}) << QStringList{};
    QTest::newRow("indices cut short") << 8 << bytes({0, 6, 1, 2}) << QStringList{};
}

void TestPictureFile::readsRunLengthBmpsWithSkippedPixelsAsZero()
{
    QFETCH(int, bits);
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, rows);
    const QByteArray file = runLengthBmp(bits, stream);
    for (const std::uint8_t scribble : {0x00, 0xFF, 0x5A}) {
        QString reason;
        const QImage image = readScribbled(file, reason, scribble);
        if (rows.isEmpty()) {
            QVERIFY(image.isNull());
            QVERIFY(!reason.isEmpty());
            continue;
        }
        QCOMPARE(reason, QString());
        QCOMPARE(image.size(), QSize(8, 4));
        for (int y = 0; y < 4; ++y) {
            QString seen;
            for (int x = 0; x < 8; ++x)
                seen += QString::number(image.pixelIndex(x, y), 16);
            QCOMPARE(seen, rows[y]);
        }
    }

    // The palette of such a file is cut from the same pixels.
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QString reason;
    QCOMPARE(PictureFile::readBmp(buffer, reason).isNull(), rows.isEmpty());
}

void TestPictureFile::readsWholeFilesOfEveryKind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");
    for (int bits : {1, 8, 24, 32})
        QTest::addRow("BMP of %d bits", bits) << bmpOf(sample(bits)) << sample(bits);
    // Bytes after the last row do not matter.
    QTest::newRow("BMP with a tail") << bmpOf(sample(8)) + "tail" << sample(8);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    sample(32).save(&buffer, "png");
    QTest::newRow("PNG") << png << sample(32);
}

void TestPictureFile::readsWholeFilesOfEveryKind()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QString reason;
    const QImage image = PictureFile::read(reader, reason);
    QCOMPARE(reason, QString());
    QCOMPARE(image.size(), expected.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), expected.pixel(x, y));
}

// Every colour type, bit depth, transparency and interlacing, and chunks
// around the data, read as the image library reads them; what the library
// would take with damage in it (a bad checksum, rows missing, a palette index
// of a transparency entry it lacks) is refused with the reason.
void TestPictureFile::readsPngsLikeTheImageLibrary_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("readable");
    const auto made = [](auto change) {
        HandMadePng png;
        png.rows = filteredRows(0, png.width, png.height);
        change(png);
        return png.bytes();
    };
    const auto same = [](HandMadePng &) {};
    QTest::newRow("plain") << made(same) << true;
    for (char filter = 1; filter <= 4; ++filter)
        QTest::addRow("filter %d", int(filter)) << made([filter](HandMadePng &p) {
            p.width = 9;
            p.height = 5;
            p.rows = filteredRows(filter, 9, 5);
        }) << true;
    QTest::newRow("filters mixed") << made([](HandMadePng &p) {
        for (int y = 0; y < p.height; ++y)
            p.rows[y][0] = char(4 - y);
    }) << true;
    QTest::newRow("transparency") << made([](HandMadePng &p) {
        p.transparency = QByteArray("\x00\x80\xff\x10", 4);
    }) << true;
    QTest::newRow("data in pieces") << made([](HandMadePng &p) { p.dataChunks = 3; }) << true;
    QTest::newRow("text before data")
        << made([](HandMadePng &p) { p.extraBeforeData = pngChunk("tEXt", "Comment\0hello"); })
        << true;
    QTest::newRow("full palette") << made([](HandMadePng &p) { p.paletteEntries = 256; }) << true;
    QTest::newRow("interlaced palette") << made([](HandMadePng &p) {
        p.width = 11;
        p.height = 9;
        p.interlace = 1;
        p.paletteEntries = 32;
        p.rows = adam7Rows(pixelRows(11, 9, 1, [](int x, int y, int) { return (x * 5 + y) % 32; }),
                           11, 1);
    }) << true;
    const auto colours = [&](int type, int depth, int channels, bool interlaced) {
        return made([=](HandMadePng &p) {
            p.width = 7;
            p.height = 5;
            p.colourType = type;
            p.bitDepth = depth;
            p.paletteEntries = 0;
            // 16-bit samples whose two bytes agree: every reader takes them
            // to the same 8 bits.
            const int bytes = channels * (depth == 16 ? 2 : 1);
            QList<QByteArray> rows = pixelRows(7, 5, bytes, [](int x, int y, int b) {
                return (x * 37 + y * 59 + (b / 2) * 91) % 256;
            });
            if (depth < 8) { // packed: one byte of bits a row is enough for 7 pixels of 1
                for (QByteArray &row : rows)
                    row = row.left((7 * depth + 7) / 8);
            }
            p.rows = interlaced && depth >= 8 ? adam7Rows(rows, 7, bytes) : withFilterBytes(rows);
            p.interlace = interlaced && depth >= 8 ? 1 : 0;
        });
    };
    for (const bool interlaced : {false, true}) {
        const char *how = interlaced ? ", interlaced" : "";
        QTest::addRow("grey 8%s", how) << colours(0, 8, 1, interlaced) << true;
        QTest::addRow("grey 16%s", how) << colours(0, 16, 1, interlaced) << true;
        QTest::addRow("RGB 8%s", how) << colours(2, 8, 3, interlaced) << true;
        QTest::addRow("RGB 16%s", how) << colours(2, 16, 3, interlaced) << true;
        QTest::addRow("grey and alpha 8%s", how) << colours(4, 8, 2, interlaced) << true;
        QTest::addRow("RGBA 8%s", how) << colours(6, 8, 4, interlaced) << true;
        QTest::addRow("RGBA 16%s", how) << colours(6, 16, 4, interlaced) << true;
    }
    QTest::newRow("grey 2") << colours(0, 2, 1, false) << true;
    QTest::newRow("grey 1") << colours(0, 1, 1, false) << true;

    QTest::newRow("unknown filter") << made([](HandMadePng &p) { p.rows[1][0] = 5; }) << false;
    QTest::newRow("rows missing") << made([](HandMadePng &p) { p.rows.removeLast(); }) << false;
    // More alpha values than colours: those beyond the palette belong to no colour.
    QTest::newRow("transparency beyond the palette")
        << made([](HandMadePng &p) { p.transparency = QByteArray(17, '\x10'); }) << true;
    QTest::newRow("unknown critical chunk")
        << made([](HandMadePng &p) { p.extraBeforeData = pngChunk("ABCD", "x"); }) << false;
    QByteArray badCrc = made(same);
    badCrc[badCrc.size() - 20] = char(badCrc[badCrc.size() - 20] ^ 1); // inside the data
    QTest::newRow("bad checksum") << badCrc << false;
    QTest::newRow("cut short") << made(same).chopped(30) << false;
}

void TestPictureFile::readsPngsLikeTheImageLibrary()
{
    QFETCH(QByteArray, png);
    QFETCH(bool, readable);
    QString reason;
    const QImage image = readScribbled(png, reason, 0x5A);
    if (!readable) {
        QVERIFY(image.isNull());
        QVERIFY(!reason.isEmpty());
        return;
    }
    QCOMPARE(reason, QString());
    const QImage library = QImage::fromData(png, "PNG");
    QVERIFY(!library.isNull());
    QCOMPARE(image.size(), library.size());
    // Palette pictures keep their indices, for the import to keep them too.
    constexpr int ColourTypeAt = 25;
    if (png[ColourTypeAt] == 3) {
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorTable(), library.colorTable());
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), library.pixel(x, y));
    // Read again over other memory: the same picture.
    QCOMPARE(readScribbled(png, reason, 0xA5), image);
}

// 16-bit pictures with a tRNS colour key (as PngSuite's tbbn2c16 and
// tbgn2c16), which the image library reads with pixels left as whatever the
// memory held: every pixel is the file's, the key's pixels transparent, and
// two reads over different memory agree.
void TestPictureFile::readsColourKeysExactly_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QImage>("expected");
    // Pixels of 16-bit samples: the key (0x1234, 0x5678, 0x9ABC) on a diagonal.
    const auto build = [](int colourType, bool interlaced, const QByteArray &extra) {
        const int width = 9, height = 6;
        const int channels = colourType == 2 ? 3 : 1;
        static const int key[3] = {0x1234, 0x5678, 0x9ABC};
        QList<QByteArray> rows;
        QImage expected(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            QByteArray row;
            for (int x = 0; x < width; ++x) {
                int sample[3];
                for (int c = 0; c < channels; ++c)
                    sample[c] = x == y ? key[c] : (x * 7000 + y * 3000 + c * 11111) % 65536;
                for (int c = 0; c < channels; ++c)
                    row += char(sample[c] >> 8) + QByteArray(1, char(sample[c] & 0xFF));
                const int r = sample[0] >> 8;
                const int g = sample[channels == 3 ? 1 : 0] >> 8;
                const int b = sample[channels == 3 ? 2 : 0] >> 8;
                expected.setPixel(x, y, x == y ? qRgba(r, g, b, 0) : qRgba(r, g, b, 255));
            }
            rows.append(row);
        }
        HandMadePng png;
        png.width = width;
        png.height = height;
        png.colourType = colourType;
        png.bitDepth = 16;
        png.paletteEntries = 0;
        png.interlace = interlaced ? 1 : 0;
        png.rows = interlaced ? adam7Rows(rows, width, 2 * channels) : withFilterBytes(rows);
        png.transparency =
            colourType == 2 ? bytesOf({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}) : bytesOf({0x12, 0x34});
        png.extraBeforeData = extra;
        return std::pair{png.bytes(), expected};
    };
    const QByteArray blackBackground = pngChunk("bKGD", bytesOf({0, 0, 0, 0, 0, 0}));
    const QByteArray greyBackground =
        pngChunk("bKGD", bytesOf({0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
    for (const auto &[name, colourType, interlaced, extra] :
         {std::tuple{"RGB, black background", 2, false, blackBackground},
          std::tuple{"RGB, grey background", 2, false, greyBackground},
          std::tuple{"RGB, interlaced", 2, true, QByteArray()},
          std::tuple{"grey", 0, false, QByteArray()}}) {
        const auto [png, expected] = build(colourType, interlaced, extra);
        QTest::newRow(name) << png << expected;
    }
}

void TestPictureFile::readsColourKeysExactly()
{
    QFETCH(QByteArray, png);
    QFETCH(QImage, expected);
    QString reason;
    for (const std::uint8_t scribble : {0x00, 0xFF, 0x5A}) {
        const QImage image = readScribbled(png, reason, scribble);
        QCOMPARE(reason, QString());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), expected.pixel(x, y));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
    }
}

// A size check sees the picture's size before anything is decoded, and its
// reason is the read's.
void TestPictureFile::checksSizesBeforeDecoding()
{
    HandMadePng png;
    png.width = 30000;
    png.height = 30000;
    png.rows = {QByteArray(1, '\0')}; // nowhere near the rows such a picture needs
    QByteArray bytes = png.bytes();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QString reason;
    QSize seen;
    const QImage image = PictureFile::read(reader, reason, [&](QSize size) {
        seen = size;
        return QStringLiteral("too large for this test");
    });
    QVERIFY(image.isNull());
    QCOMPARE(seen, QSize(30000, 30000));
    QCOMPARE(reason, QStringLiteral("too large for this test"));
}

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
