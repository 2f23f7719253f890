// Nearest-colour matching of true-colour bitmaps to a document palette.

#include "colour/matching.h"
#include "sti/colourvalue.h"
#include "sti/stiheader.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

using Entries = QList<QPair<int, QRgb>>;

// A header whose palette holds fill everywhere except the given entries.
StiHeader headerWith(const Entries &entries, QRgb fill = qRgb(200, 0, 200))
{
    StiHeader header;
    header.TypeCode = MultiPage;
    header.Palette.palVersion = 0x300;
    // All 256 entries get the fill first, so entries not named keep it and still take part in
    // matching.
    header.Palette.palNumEntries = 256;
    for (auto &e : header.Palette.palPalEntry)
        e = {std::uint8_t(qRed(fill)), std::uint8_t(qGreen(fill)), std::uint8_t(qBlue(fill)), 0};
    for (const auto &[index, colour] : entries)
        header.Palette.palPalEntry[std::size_t(index)] = {std::uint8_t(qRed(colour)),
                                                          std::uint8_t(qGreen(colour)),
                                                          std::uint8_t(qBlue(colour)), 0};
    // PaletteHandle mirrors the entries as QRgb values; the result's colour table is compared with
    // it.
    for (const auto &e : header.Palette.palPalEntry)
        header.PaletteHandle.append(qRgb(e.peRed, e.peGreen, e.peBlue));
    return header;
}

// One row of pixels in the given colours.
QImage row(const QList<QRgb> &pixels, QImage::Format format = QImage::Format_RGB32)
{
    // Pixels are set in ARGB32 and then converted, so the requested format decides how the colours
    // are stored.
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < pixels.size(); ++x)
        image.setPixel(x, 0, pixels[x]);
    return image.convertToFormat(format);
}

QList<int> indices(const QImage &image)
{
    QList<int> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.append(image.constScanLine(y)[x]);
    return out;
}

// A photograph-like picture: smooth gradients with noise.
QImage photograph(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Noise in [-12, 12] is added to red, subtracted from green and halved for blue, then
            // each channel is clamped to 0..255.
            const int noise = random.bounded(-12, 13);
            line[x] = qRgb(std::clamp(x * 255 / width + noise, 0, 255),
                           std::clamp(y * 255 / height - noise, 0, 255),
                           std::clamp((x + y) * 255 / (width + height) + noise / 2, 0, 255));
        }
    }
    return image;
}

} // namespace

class TestMatching : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void resultCarriesPaletteAndSize();
    void emptySource();
    void reservedByteIgnored_data();
    void reservedByteIgnored();
    void agreesWithFullSearch_data();
    void agreesWithFullSearch();
    void copyAsTrueColor();
};

void TestMatching::rules_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<int>("expected");

    // Equal distances go to the lowest index, here 5 over 9; entries not listed hold the fill
    // colour.
    QTest::newRow("equal colour: lowest index holding it")
        << Entries{{0, qRgb(9, 9, 9)}, {5, qRgb(100, 50, 25)}, {9, qRgb(100, 50, 25)}}
        << qRgb(100, 50, 25) << 5;
    QTest::newRow("black goes to entry 0 when it is black")
        << Entries{{0, qRgb(0, 0, 0)}, {7, qRgb(0, 0, 0)}} << qRgb(0, 0, 0) << 0;
    // Distance 2*2 + 2*2 = 8 to entry 0 against 8*8 + 2*2 = 68 to entry 1.
    QTest::newRow("entry 0 takes part whatever its colour")
        << Entries{{0, qRgb(10, 200, 30)}, {1, qRgb(20, 200, 30)}} << qRgb(12, 198, 30) << 0;
    // Both entries are 5 away in red, squared 25; the tie goes to index 3.
    QTest::newRow("halfway: lower index")
        << Entries{{3, qRgb(10, 0, 0)}, {4, qRgb(20, 0, 0)}} << qRgb(15, 0, 0) << 3;
    QTest::newRow("halfway: lower index, not darker colour")
        << Entries{{3, qRgb(20, 0, 0)}, {4, qRgb(10, 0, 0)}} << qRgb(15, 0, 0) << 3;
    // Entry 1 is 900 away (30 squared in blue) and entry 2 is 3 * 17 squared = 867, so entry 2
    // wins although two of entry 1's channels match exactly.
    QTest::newRow("squared distance over all channels")
        << Entries{{1, qRgb(100, 100, 130)}, {2, qRgb(117, 117, 117)}} << qRgb(100, 100, 100) << 2;
    // Distance 1 to entry 255 beats the fill colour in every other entry.
    QTest::newRow("a high index can win") << Entries{{255, qRgb(1, 2, 3)}} << qRgb(0, 2, 3) << 255;
    // Every entry holds the fill colour, so the tie goes to index 0.
    QTest::newRow("all entries equal: index 0") << Entries{} << qRgb(0, 255, 0) << 0;
}

void TestMatching::rules()
{
    QFETCH(Entries, entries);
    QFETCH(QRgb, pixel);
    QFETCH(int, expected);
    const StiHeader header = headerWith(entries);
    // The same colour at both ends of a wider picture, with other colours in
    // between, gets the same index.
    const QImage result =
        MatchToPalette(row({pixel, qRgb(255, 255, 255), qRgb(3, 3, 3), pixel}), header);
    QCOMPARE(result.pixelIndex(0, 0), expected);
    QCOMPARE(result.pixelIndex(3, 0), expected);
}

void TestMatching::resultCarriesPaletteAndSize()
{
    // Indices are read in row-major order: (250, 0, 0) maps to red at 1 and the black pixel at (1,
    // 1) to 0.
    const StiHeader header = headerWith({{0, qRgb(0, 0, 0)}, {1, qRgb(255, 0, 0)}});
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(QColor(250, 0, 0));
    source.setPixel(1, 1, qRgb(0, 0, 0));
    const QImage before = source.copy();

    const QImage result = MatchToPalette(source, header);
    QCOMPARE(result.format(), QImage::Format_Indexed8);
    QCOMPARE(result.size(), QSize(3, 2));
    QCOMPARE(result.colorTable(), header.PaletteHandle);
    QCOMPARE(indices(result), (QList<int>{1, 1, 1, 1, 0, 1}));
    // Comparing with the earlier copy shows matching leaves the source unchanged.
    QCOMPARE(source, before);
}

void TestMatching::emptySource()
{
    const StiHeader header = headerWith({});
    // Both a zero-size image and a null image give an empty result.
    const QImage result = MatchToPalette(QImage(0, 0, QImage::Format_RGB32), header);
    QCOMPARE(result.size(), QSize(0, 0));
    QCOMPARE(MatchToPalette(QImage(), header).size(), QSize(0, 0));
}

void TestMatching::reservedByteIgnored_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
}

void TestMatching::reservedByteIgnored()
{
    QFETCH(int, format);
    const StiHeader header =
        headerWith({{0, qRgb(0, 0, 0)}, {1, qRgb(90, 60, 30)}, {2, qRgb(91, 61, 31)}});
    // Write the fourth byte directly, whatever the format would normally keep.
    QImage source(4, 1, QImage::Format(format));
    // Top bytes range from zero to all set; every pixel must still match entry 2, so only the low
    // three bytes count.
    const quint32 tops[] = {0x00, 0x01, 0x80, 0xFF};
    QRgb *line = reinterpret_cast<QRgb *>(source.scanLine(0));
    for (int x = 0; x < 4; ++x)
        line[x] = (tops[x] << 24) | 0x5B3D1Fu; // (91, 61, 31)
    QCOMPARE(indices(MatchToPalette(source, header)), (QList<int>{2, 2, 2, 2}));
}

void TestMatching::agreesWithFullSearch_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width"); // and three quarters of it high
    // "few colours" holds four distinct entries and black in the rest; "random with repeats"
    // copies earlier entries into its upper half, so equal colours exercise the lowest-index rule.
    const QStringList palettes{"random",    "random with repeats", "grey ramp",
                               "clustered", "single colour",       "few colours"};
    for (const QString &palette : palettes)
        QTest::newRow(qPrintable(palette)) << palette << int(QImage::Format_RGB32) << 200;
    QTest::newRow("random, RGB888 source") << "random" << int(QImage::Format_RGB888) << 200;
    QTest::newRow("random, RGB16 source") << "random" << int(QImage::Format_RGB16) << 200;
    // Small pictures search the whole palette.
    for (const char *palette : {"random", "random with repeats", "few colours"})
        QTest::newRow(qPrintable(QString(palette) + ", 24 x 18"))
            << QString(palette) << int(QImage::Format_RGB32) << 24;
    // Large pictures are matched through smaller cells.
    for (const char *palette : {"random", "grey ramp", "clustered", "few colours"})
        QTest::newRow(qPrintable(QString(palette) + ", 640 x 480"))
            << QString(palette) << int(QImage::Format_RGB32) << 640;
}

void TestMatching::agreesWithFullSearch()
{
    QFETCH(QString, palette);
    QFETCH(int, format);
    QFETCH(int, width);
    const int height = width * 3 / 4;
    // Seeded so the palette and the noise pixels repeat between runs.
    QRandomGenerator random(1234);
    Entries entries;
    for (int i = 0; i < 256; ++i) {
        QRgb c = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
        if (palette == "random with repeats" && i >= 128)
            c = entries[random.bounded(i)].second;
        else if (palette == "grey ramp")
            c = qRgb(i, i, i);
        else if (palette == "clustered")
            c = qRgb(100 + random.bounded(20), 50 + random.bounded(20), 200 + random.bounded(20));
        else if (palette == "single colour")
            c = qRgb(77, 88, 99);
        else if (palette == "few colours")
            c = i < 4 ? qRgb(i * 80, 255 - i * 60, 128) : qRgb(0, 0, 0);
        entries.append({i, c});
    }
    const StiHeader header = headerWith(entries);

    QImage source = photograph(width, height, 99);
    // Some pure random pixels too, to reach every corner of the colour cube.
    for (int i = 0; i < width * 20; ++i)
        source.setPixel(random.bounded(width), random.bounded(height),
                        random.generate() | 0xFF000000u);
    // RGB888 stores colours in three bytes and RGB16 also drops low bits of each channel.
    source = source.convertToFormat(QImage::Format(format));

    const QImage result = MatchToPalette(source, header);
    // The expected index comes from the converted source, so the full search sees the same colours
    // that matching read.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            // nearestPaletteIndex gives the full-search answer for each pixel; the first mismatch
            // stops the test with its position, colour and both indices.
            const int expected = nearestPaletteIndex(header, fromQRgb(p));
            if (result.pixelIndex(x, y) != expected)
                QFAIL(qPrintable(QString("pixel (%1, %2) colour %3: got %4, expected %5")
                                     .arg(x)
                                     .arg(y)
                                     .arg(p & 0xFFFFFF, 6, 16)
                                     .arg(result.pixelIndex(x, y))
                                     .arg(expected)));
        }
}

void TestMatching::copyAsTrueColor()
{
    // An RGB16 source must come back as RGB32 with the same pure red and green.
    QImage source(2, 2, QImage::Format_RGB16);
    source.fill(QColor(255, 0, 0));
    source.setPixel(1, 1, qRgb(0, 255, 0));
    QImage copy = CopyAsTrueColor(source);
    QCOMPARE(copy.format(), QImage::Format_RGB32);
    QCOMPARE(copy.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(copy.pixel(1, 1), qRgb(0, 255, 0));

    QImage same(2, 2, QImage::Format_RGB32);
    same.fill(QColor(1, 2, 3));
    // Changing the copy of an RGB32 image must leave the original as it was.
    QImage sameCopy = CopyAsTrueColor(same);
    sameCopy.setPixel(0, 0, qRgb(9, 9, 9));
    QCOMPARE(same.pixel(0, 0), qRgb(1, 2, 3));
}

QTEST_GUILESS_MAIN(TestMatching)
#include "tst_matching.moc"
