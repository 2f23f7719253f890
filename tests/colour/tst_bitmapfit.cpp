// Fitting an imported bitmap onto a single page.

#include "colour/bitmapfit.h"

#include <QTest>

// Table-driven test of fitToPage: each row gives a bitmap size, a page size and the rectangle the
// bitmap should take on the page.
class TestBitmapFit : public QObject
{
    Q_OBJECT

private slots:
    void fit_data();
    void fit();
};

void TestBitmapFit::fit_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRect>("expected");

    const QSize vga(640, 480);
    // Expected rectangles shrink an oversize source to the page, keep its proportions with integer
    // division, and centre it; a source that fits keeps its size.
    QTest::newRow("twice the page: whole page") << QSize(1280, 960) << vga << QRect(0, 0, 640, 480);
    // 200 * 640 / 1000 = 128 high, so the top margin is (480 - 128) / 2 = 176.
    QTest::newRow("too wide: width first") << QSize(1000, 200) << vga << QRect(0, 176, 640, 128);
    QTest::newRow("small: unscaled, centred") << QSize(100, 50) << vga << QRect(270, 215, 100, 50);
    // Height is cut to 480, width becomes 300 * 480 / 1000 = 144, left margin (640 - 144) / 2 =
    // 248.
    QTest::newRow("too tall") << QSize(300, 1000) << vga << QRect(248, 0, 144, 480);
    // 900 * 640 / 1000 = 576 is still too tall: the second step uses it.
    QTest::newRow("both steps") << QSize(1000, 900) << vga << QRect(53, 0, 533, 480);
    // 333 * 640 / 1000 = 213.12 gives 213, and (480 - 213) / 2 = 133.5 gives 133.
    QTest::newRow("truncated, not rounded") << QSize(1000, 333) << vga << QRect(0, 133, 640, 213);
    QTest::newRow("odd margin rounds down") << QSize(101, 51) << vga << QRect(269, 214, 101, 51);
    QTest::newRow("exact page") << vga << vga << QRect(0, 0, 640, 480);
    QTest::newRow("800x600 page, large source")
        << QSize(1600, 1200) << QSize(800, 600) << QRect(0, 0, 800, 600);
    QTest::newRow("800x600 page, VGA source") << vga << QSize(800, 600) << QRect(80, 60, 640, 480);
    QTest::newRow("800x600 page, wide source")
        << QSize(1000, 200) << QSize(800, 600) << QRect(0, 220, 800, 160);
    // A zero-size source sits at the page centre, (640 - 0) / 2 = 320 and 240.
    QTest::newRow("empty source") << QSize(0, 0) << vga << QRect(320, 240, 0, 0);
}

void TestBitmapFit::fit()
{
    QFETCH(QSize, source);
    QFETCH(QSize, page);
    QFETCH(QRect, expected);
    QCOMPARE(fitToPage(source, page), expected);
}

QTEST_GUILESS_MAIN(TestBitmapFit)
#include "tst_bitmapfit.moc"
