// The arithmetic behind the view's zoom, the pixel readout of the status bar
// and the thumbnails of the picture strip: plain functions and a cache, no
// window.

#include "viewfixture.h"

#include "canvas/drawing.h"
#include "canvas/pixelreadout.h"
#include "canvas/thumbnailcache.h"
#include "canvas/zoomlevels.h"
#include "sti/pictureregistry.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

using namespace viewfixture;

// QtTest runs each private slot as one test; a slot with a matching _data slot runs once per row
// that slot adds, and reads the row's columns with QFETCH.
class TestViewMath : public QObject
{
    Q_OBJECT

private slots:
    void zoomAllowed_data();
    void zoomAllowed();
    void cycledZoom_data();
    void cycledZoom();
    void steppedZoom_data();
    void steppedZoom();
    void fittingZoom_data();
    void fittingZoom();
    void zoomKeepsPointUnderCursor_data();
    void zoomKeepsPointUnderCursor();

    void readPixel_data();
    void readPixel();
    void readPixelOfSinglePage();

    void thumbnailSize_data();
    void thumbnailSize();
    void thumbnailsLeaveDecodedPicturesAlone();
    void thumbnailShowsPresentPixelsAndPalette();
    void thumbnailCacheStaysWithinBudget();
    void thumbnailsOfLargeFont();
};

void TestViewMath::zoomAllowed_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("page at 4") << QSize(640, 480) << 4 << true;
    // At zoom 8 the view is 5120 x 3840 pixels; at four bytes a pixel that is 78,643,200 bytes,
    // over the 64 MiB limit.
    QTest::newRow("page at 8 needs 75 MiB") << QSize(640, 480) << 8 << false;
    QTest::newRow("sprite at 16") << QSize(32, 32) << 16 << true;
    // 4096 x 4096 x 4 is 67,108,864 bytes, exactly 64 MiB, so the limit includes its bound; one
    // more column crosses it.
    QTest::newRow("exactly 64 MiB") << QSize(2048, 2048) << 2 << true;
    QTest::newRow("one column more") << QSize(2049, 2048) << 2 << false;
    // Zoom 1 passes even where the view itself would be 8192 x 8192 x 4 = 256 MiB.
    QTest::newRow("zoom 1 always") << QSize(8192, 8192) << 1 << true;
    QTest::newRow("empty picture") << QSize(0, 0) << 16 << true;
}

void TestViewMath::zoomAllowed()
{
    QFETCH(QSize, picture);
    QFETCH(int, zoom);
    QFETCH(bool, allowed);
    QCOMPARE(ZoomAllowed(picture, zoom), allowed);
}

void TestViewMath::cycledZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("singlePage");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("next");
    const QSize sprite(40, 30);
    const QSize page(640, 480);
    // A picture that is not a single page cycles 1, 2, 4 and back to 1; 8 and 16 also return to 1.
    QTest::newRow("1 -> 2") << 1 << false << sprite << 2;
    QTest::newRow("2 -> 4") << 2 << false << sprite << 4;
    QTest::newRow("4 -> 1") << 4 << false << sprite << 1;
    QTest::newRow("8 -> 1") << 8 << false << sprite << 1;
    QTest::newRow("16 -> 1") << 16 << false << sprite << 1;
    // A single page cycles only between 1 and 2.
    QTest::newRow("single page 1 -> 2") << 1 << true << page << 2;
    QTest::newRow("single page 2 -> 1") << 2 << true << page << 1;
    QTest::newRow("single page 4 -> 1") << 4 << true << page << 1;
    // Zoom 4 would make a 256 MiB view of this picture, over the limit, so the cycle goes from 2
    // straight to 1.
    QTest::newRow("large picture skips 4") << 2 << false << QSize(2048, 2048) << 1;
}

void TestViewMath::cycledZoom()
{
    QFETCH(int, zoom);
    QFETCH(bool, singlePage);
    QFETCH(QSize, picture);
    QFETCH(int, next);
    QCOMPARE(CycledZoom(zoom, singlePage, picture), next);
}

void TestViewMath::steppedZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("next");
    const QSize sprite(32, 32);
    const QSize page(640, 480);
    // Stepping doubles or halves the zoom within 1 to 16 and stays put at either end.
    QTest::newRow("up 1 -> 2") << 1 << 1 << sprite << 2;
    QTest::newRow("up 4 -> 8") << 4 << 1 << sprite << 8;
    QTest::newRow("up 8 -> 16") << 8 << 1 << sprite << 16;
    QTest::newRow("16 is the top") << 16 << 1 << sprite << 16;
    QTest::newRow("down 16 -> 8") << 16 << -1 << sprite << 8;
    QTest::newRow("down 2 -> 1") << 2 << -1 << sprite << 1;
    QTest::newRow("1 is the bottom") << 1 << -1 << sprite << 1;
    // Zoom 8 fails the memory limit for a 640 x 480 page, so stepping up from 4 leaves it at 4.
    QTest::newRow("page stops at 4") << 4 << 1 << page << 4;
    QTest::newRow("page 2 -> 4") << 2 << 1 << page << 4;
    QTest::newRow("page down from 4") << 4 << -1 << page << 2;
}

void TestViewMath::steppedZoom()
{
    QFETCH(int, zoom);
    QFETCH(int, direction);
    QFETCH(QSize, picture);
    QFETCH(int, next);
    QCOMPARE(SteppedZoom(zoom, direction, picture), next);
}

void TestViewMath::fittingZoom_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<int>("zoom");
    // Every row passes 2 as the third argument; the expected zoom is the largest of 1 to 16 that
    // fits both the panel and the memory limit.
    QTest::newRow("sprite reaches 16") << QSize(32, 32) << QSize(1000, 700) << 16;
    QTest::newRow("height decides") << QSize(100, 40) << QSize(820, 400) << 8;
    // Zoom 8 is lost at 803 although 100 x 8 = 800 is less than 803, so the argument 2 takes up
    // more than three of those pixels.
    QTest::newRow("frame counts") << QSize(100, 40) << QSize(803, 400) << 4;
    // At zoom 2 the page is 960 rows high, more than the panel's 700.
    QTest::newRow("page fits once") << QSize(640, 480) << QSize(1366, 700) << 1;
    QTest::newRow("page twice") << QSize(640, 480) << QSize(1300, 1000) << 2;
    // The panel alone would allow zoom 8, but 5120 x 3840 exceeds 64 MiB, so the answer stops at
    // 4.
    QTest::newRow("64 MiB caps it") << QSize(640, 480) << QSize(9000, 9000) << 4;
    // A picture larger than the panel still gets zoom 1 rather than nothing.
    QTest::newRow("too large for the panel") << QSize(2000, 2000) << QSize(800, 600) << 1;
}

void TestViewMath::fittingZoom()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, panel);
    QFETCH(int, zoom);
    QCOMPARE(FittingZoom(picture, panel, 2), zoom);
}

void TestViewMath::zoomKeepsPointUnderCursor_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QPoint>("newScroll");
    // The picture pixel (200, 125) sits under the cursor before and after.
    QTest::newRow("2 -> 4") << QPoint(100, 50) << QPoint(300, 200) << 2 << 4 << QPoint(700, 450);
    // The rows agree with point = (cursor + scroll) / zoom and new scroll = point x zoom − cursor:
    // (100 + 700) / 4 = 200, and 200 x 2 − 100 = 300.
    QTest::newRow("4 -> 2") << QPoint(100, 50) << QPoint(700, 450) << 4 << 2 << QPoint(300, 200);
    // A point inside a cell keeps its place inside the cell as well.
    QTest::newRow("8 -> 16") << QPoint(13, 7) << QPoint(0, 0) << 8 << 16 << QPoint(13, 7);
    // Here 64 / 16 = 4 and 4 x 1 − 64 = −60: the scroll may go negative when zooming out.
    QTest::newRow("16 -> 1") << QPoint(64, 32) << QPoint(0, 0) << 16 << 1 << QPoint(-60, -30);
}

void TestViewMath::zoomKeepsPointUnderCursor()
{
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, scroll);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QPoint, newScroll);
    // The anchor is fractional, so the place inside a cell is kept too: in the 8 -> 16 row, 13 / 8
    // = 1.625 becomes 26 − 13 = 13.
    const QPointF anchor = PicturePointAt(cursor, scroll, from);
    QCOMPARE(ScrollKeeping(anchor, cursor, to), newScroll);
    // The same picture pixel lies under the cursor at the new zoom.
    const QPointF after = PicturePointAt(cursor, newScroll, to);
    // Flooring compares the picture pixel under the cursor, not the exact fractional point.
    QCOMPARE(QPoint(int(std::floor(after.x())), int(std::floor(after.y()))),
             QPoint(int(std::floor(anchor.x())), int(std::floor(anchor.y()))));
}

void TestViewMath::readPixel_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("viewPosition");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("index");
    QTest::newRow("zoom 1") << 1 << QPoint(2, 1) << true << QPoint(2, 1) << 5;
    // The pixel is the view position divided by the zoom, looked up in the rows "1234" and "0456",
    // whose digits are the indices: (11, 7) / 4 = (2, 1) gives 5.
    QTest::newRow("last pixel of a cell") << 4 << QPoint(11, 7) << true << QPoint(2, 1) << 5;
    QTest::newRow("first pixel of the next") << 4 << QPoint(12, 7) << true << QPoint(3, 1) << 6;
    QTest::newRow("zoom 16") << 16 << QPoint(20, 3) << true << QPoint(1, 0) << 2;
    // At zoom 4 the view of the 4 x 2 picture is 16 x 8, so x = 16 lies just past its right edge.
    QTest::newRow("right of the view") << 4 << QPoint(16, 0) << false << QPoint() << -1;
    QTest::newRow("above the view") << 2 << QPoint(0, -1) << false << QPoint() << -1;
}

void TestViewMath::readPixel()
{
    QFETCH(int, zoom);
    QFETCH(QPoint, viewPosition);
    QFETCH(bool, inside);
    QFETCH(QPoint, pixel);
    QFETCH(int, index);
    EditorState state;
    collection(state, {{"1234", "0456"}});
    const QImage picture = *state.Document.picture(0).GetBitmap();
    // ReadPixel reads the stretched view rather than the picture, so the view is built at zoom
    // times the picture's 4 x 2.
    const QImage view = drawing::stretched(picture, QSize(4 * zoom, 2 * zoom));
    const std::optional<PixelReadout> readout =
        ReadPixel(view, zoom, viewPosition, state.Document.Header);
    QCOMPARE(readout.has_value(), inside);
    if (!inside)
        return;
    QCOMPARE(readout->pixel, pixel);
    QCOMPARE(readout->paletteIndex, index);
    QCOMPARE(readout->colour, toQRgb(paletteColour(index)));
}

void TestViewMath::readPixelOfSinglePage()
{
    EditorState state;
    newDocument(state, SinglePage);
    // A single page has no palette index, so the readout reports −1 and takes the view pixel's
    // colour; (5, 6) at zoom 2 is picture pixel (2, 3).
    QImage view(8, 8, QImage::Format_RGB32);
    view.fill(qRgb(18, 52, 86));
    view.setPixel(5, 6, qRgb(200, 10, 0));
    const std::optional<PixelReadout> readout =
        ReadPixel(view, 2, QPoint(5, 6), state.Document.Header);
    QVERIFY(readout);
    QCOMPARE(readout->pixel, QPoint(2, 3));
    QCOMPARE(readout->paletteIndex, -1);
    // The true colour, not the nearest palette entry.
    QCOMPARE(readout->colour, qRgb(200, 10, 0));
}

void TestViewMath::thumbnailSize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("thumbnail");
    // The thumbnail keeps its shape within 48 x 48 and enlarges by whole factors: factor 4 gives
    // 40 rows, while factor 5 would need 50.
    QTest::newRow("glyph enlarged by 4") << QSize(8, 10) << QSize(32, 40);
    QTest::newRow("fits as it is") << QSize(48, 48) << QSize(48, 48);
    // Reduction may be fractional: 48 / 640 = 0.075, and 480 x 0.075 = 36 rows.
    QTest::newRow("page reduced") << QSize(640, 480) << QSize(48, 36);
    // Enlargement stops at 8 even where 48 would fit.
    QTest::newRow("dot enlarged at most 8 times") << QSize(1, 1) << QSize(8, 8);
    // 5 x 0.048 = 0.24 rows, yet the thumbnail keeps at least one row.
    QTest::newRow("thin strip keeps a row") << QSize(1000, 5) << QSize(48, 1);
    QTest::newRow("empty") << QSize(0, 0) << QSize();
}

void TestViewMath::thumbnailSize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, thumbnail);
    QCOMPARE(ThumbnailSize(source, 48), thumbnail);
}

namespace {

// A collection of count pictures read back from its file, so that every
// picture is encoded as after opening a file.
bool loadEncodedCollection(Sti &loaded, int count)
{
    EditorState state;
    newDocument(state);
    for (int i = 0; i < count; ++i) {
        // Picture i is 3 x 2 in colour 1 + i % 15, so neighbouring pictures differ and none uses
        // index 0.
        const QString row = QString(3, PixelGrid::charOf(1 + i % 15));
        state.Document.append(
            StiPicture(&state.Document.Header, indexedPicture(state.Document, {row, row})));
    }
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    // Saving to a memory buffer and loading back leaves each picture encoded; the buffer must be
    // rewound before the load reads it.
    if (!state.Document.Save(file) || !file.seek(0))
        return false;
    return loaded.Load(file);
}

} // namespace

void TestViewMath::thumbnailsLeaveDecodedPicturesAlone()
{
    Sti document;
    // GetBitmap decodes pictures 10, 20 and 30 before the count is taken, so the comparison below
    // sees only what the cache does.
    QVERIFY(loadEncodedCollection(document, 100));
    // Three pictures are being worked on.
    for (int i : {10, 20, 30})
        QVERIFY(document.picture(i).GetBitmap());
    const int decoded = DecodedCount();

    ThumbnailCache cache;
    for (int i = 0; i < document.count(); ++i)
        QVERIFY(!cache.thumbnail(document, i).isNull());

    // Drawing all 100 thumbnails must neither decode any other picture nor drop the three already
    // decoded.
    QCOMPARE(DecodedCount(), decoded);
    for (int i = 0; i < document.count(); ++i)
        QCOMPARE(document.picture(i).isDecoded(), i == 10 || i == 20 || i == 30);
}

void TestViewMath::thumbnailShowsPresentPixelsAndPalette()
{
    EditorState state;
    collection(state, {{"12"}, {"33"}});
    Sti &document = state.Document;
    ThumbnailCache cache;

    QImage first = cache.thumbnail(document, 0);
    // The 2 x 1 picture "12" is enlarged 8 times to 16 x 8; its left half shows index 1 and its
    // right half index 2.
    QCOMPARE(first.size(), QSize(16, 8));
    QCOMPARE(first.pixel(0, 0), toQRgb(paletteColour(1)));
    QCOMPARE(first.pixel(15, 7), toQRgb(paletteColour(2)));
    cache.thumbnail(document, 0);
    // made counts the thumbnails drawn, so a second request for an unchanged picture must not
    // raise it.
    QCOMPARE(cache.made(), 1); // unchanged pictures come from the cache

    // An edit written into the picture shows at once.
    document.picture(0).GetBitmap()->scanLine(0)[0] = 4;
    // The write puts index 4 into the first byte of the bitmap without telling the cache, yet the
    // next thumbnail must show it.
    QCOMPARE(cache.thumbnail(document, 0).pixel(0, 0), toQRgb(paletteColour(4)));

    // So does the same picture after it went back to its compressed form...
    document.picture(0).Encode();
    QCOMPARE(cache.thumbnail(document, 0).pixel(0, 0), toQRgb(paletteColour(4)));

    // ... and a new colour of its palette entry.
    document.PaletteEntry(4, int(colourValue(1, 2, 3)));
    // Entry 4 now holds (1, 2, 3); picture 0 follows it, while picture 1, drawn only with index 3,
    // keeps its colour.
    QCOMPARE(cache.thumbnail(document, 0).pixel(0, 0), qRgb(1, 2, 3));
    QCOMPARE(cache.thumbnail(document, 1).pixel(0, 0), toQRgb(paletteColour(3)));
}

void TestViewMath::thumbnailCacheStaysWithinBudget()
{
    Sti document;
    QVERIFY(loadEncodedCollection(document, 200));
    // Each thumbnail of a 3 x 2 picture is 24 x 16 pixels, 1536 bytes.
    const qsizetype budget = 10 * 1536;
    // The arguments are the thumbnail edge and a byte budget of ten thumbnails: 3 x 2 enlarged 8
    // times is 24 x 16 at four bytes.
    ThumbnailCache cache(48, budget);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < document.count(); ++i)
            QVERIFY(!cache.thumbnail(document, i).isNull());
    QVERIFY2(cache.peakBytes() <= budget, qPrintable(QString::number(cache.peakBytes())));
    // peakBytes must stay within the budget yet reach nine thumbnails, so the cache really holds
    // pictures and is not emptied early.
    QVERIFY(cache.peakBytes() >= 9 * 1536);
    // The cache held only the last pictures, so the second round made them all again.
    QCOMPARE(cache.made(), 400);
}

void TestViewMath::thumbnailsOfLargeFont()
{
    // VARNELO_SAMPLES names the sample folder; without the file the test is skipped, not failed.
    const QString path = qEnvironmentVariable("VARNELO_SAMPLES") + "/hugefont.sti";
    if (!QFile::exists(path))
        QSKIP("hugefont.sti is not among the samples");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Sti document;
    QVERIFY(document.Load(file));
    // Only the last 108 of the 7108 pictures are drawn; null thumbnails are skipped, but at least
    // one must be drawn.
    QCOMPARE(document.count(), 7108);
    const int decoded = DecodedCount();
    ThumbnailCache cache;
    int drawn = 0;
    for (int i = 7000; i < 7108; ++i) {
        const QImage thumbnail = cache.thumbnail(document, i);
        if (thumbnail.isNull())
            continue;
        ++drawn;
        QVERIFY(thumbnail.width() <= 48 && thumbnail.height() <= 48);
        // The expected size comes from PeekBitmap, and DecodedCount is compared afterwards, so
        // neither this call nor the cache may leave a picture decoded.
        const QSize size = document.picture(i).PeekBitmap().size();
        QCOMPARE(thumbnail.size(), ThumbnailSize(size, 48));
    }
    QVERIFY(drawn > 0);
    QCOMPARE(DecodedCount(), decoded);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestViewMath)
#include "tst_viewmath.moc"
