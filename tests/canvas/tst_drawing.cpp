// The drawing layer on its own: the pixels each primitive touches.

#include "canvas/drawing.h"
#include "colourgrid.h"

#include <QRandomGenerator>
#include <QTest>

using namespace drawing;
using colourgrid::countColour;
using colourgrid::imageFromGrid;

namespace {

constexpr ColourValue White = 0xFFFFFF;
constexpr ColourValue Black = 0x000000;
constexpr ColourValue Red = 0x0000FF;
constexpr ColourValue Blue = 0xFF0000;

// An RGB32 canvas filled white, the colour the legend writes as '.'.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(toQRgb(White));
    return image;
}

ColourValue at(const QImage &image, int x, int y)
{
    return fromQRgb(image.pixel(x, y));
}

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    void thinLine_data();
    void thinLine();
    void thinLineLeavesOutItsEndPoint();
    void widePen_data();
    void widePen();
    void fillRectExcludesRightAndBottom_data();
    void fillRectExcludesRightAndBottom();
    void rectangle_data();
    void rectangle();
    void wideRectangleHasRoundOuterCorners();
    void smallCircle();
    void ellipseStaysInItsBox_data();
    void ellipseStaysInItsBox();
    void wideEllipseStraddlesTheOutline();
    void sprayDisc();
    void floodFillFollowsFourNeighbours();
    void floodFillLeavesSameColourAndOutsideSeedsAlone();
    void floodFillLargeWindingArea();
    void copyRectClips();
    void stretch_data();
    void stretch();
    void stretchTransparentSkipsTheKey();
    void otherDepthsAreLeftAlone();
};

void TestDrawing::thinLine_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("grid");

    // From x 1 to 5 the pixels 1 to 4 are drawn: the end point is left out.
    QTest::newRow("rightwards") << QPoint(1, 1) << QPoint(5, 1)
                                << QStringList{"......", ".####.", "......"};
    // Leftwards the start (5) is drawn and the end (1) is not, so the pixels are 2 to 5 rather
    // than the rightwards 1 to 4.
    QTest::newRow("leftwards") << QPoint(5, 1) << QPoint(1, 1)
                               << QStringList{"......", "..####", "......"};
    QTest::newRow("downwards") << QPoint(1, 0) << QPoint(1, 2)
                               << QStringList{".#....", ".#....", "......"};
    // Three steps from (0,0) give (0,0), (1,1) and (2,2). The end (3,3) is left out and would also
    // fall below the 3-row image.
    QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(3, 3)
                              << QStringList{"#.....", ".#....", "..#..."};
    // A thin zero-length line draws nothing, unlike the wide pens' round dots below.
    QTest::newRow("zero length") << QPoint(2, 1) << QPoint(2, 1)
                                 << QStringList{"......", "......", "......"};
}

void TestDrawing::thinLine()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, grid);
    QImage image = blank(6, 3);
    drawLine(image, from, to, Pen{Black, 1});
    COMPARE_GRID(image, QPoint(0, 0), grid);
}

// Any thin line: its start is drawn, its end is not, one pixel per step of
// the longer axis, every pixel inside the box of the two points.
void TestDrawing::thinLineLeavesOutItsEndPoint()
{
    // A fixed seed makes every random pair the same from run to run, so a failing pair can be
    // reproduced from its printed coordinates.
    QRandomGenerator random(7);
    for (int i = 0; i < 300; ++i) {
        const QPoint a(random.bounded(40), random.bounded(40));
        const QPoint b(random.bounded(40), random.bounded(40));
        if (a == b)
            continue;
        QImage image = blank(40, 40);
        drawLine(image, a, b, Pen{Black, 1});
        // One pixel per step of the longer axis: (3,4) to (10,6) gives 7 pixels.
        const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        const QString where =
            QStringLiteral("(%1,%2)-(%3,%4)").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y());
        QVERIFY2(at(image, a.x(), a.y()) == Black, qPrintable(where));
        QVERIFY2(at(image, b.x(), b.y()) == White, qPrintable(where));
        QVERIFY2(countColour(image, Black) == steps, qPrintable(where));
        const QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        // No drawn pixel falls outside the box spanned by the two points.
        QVERIFY2(box.contains(colourgrid::boundsOf(image, Black)), qPrintable(where));
    }
}

void TestDrawing::widePen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("grid");

    // Zero-length strokes of wide pens show the round tip.
    QTest::newRow("dot 2") << 2 << QPoint(3, 3) << QPoint(3, 3)
                           << QStringList{".......", ".......", "..##...", "..##...",
                                          ".......", ".......", "......."};
    // Centred on (3,3), odd widths reach width/2 each way: width 3 covers 2..4. Even widths reach
    // one further up and left than down and right: width 2 covers 2..3.
    QTest::newRow("dot 3") << 3 << QPoint(3, 3) << QPoint(3, 3)
                           << QStringList{".......", ".......", "..###..", "..###..",
                                          "..###..", ".......", "......."};
    // Width 4 covers 1..4 each way, with the four corner pixels cut off for the round tip.
    QTest::newRow("dot 4") << 4 << QPoint(3, 3) << QPoint(3, 3)
                           << QStringList{".......", "..##...", ".####..", ".####..",
                                          "..##...", ".......", "......."};
    QTest::newRow("dot 5") << 5 << QPoint(3, 3) << QPoint(3, 3)
                           << QStringList{".......", "..###..", ".#####.", ".#####.",
                                          ".#####.", "..###..", "......."};
    // A wide line covers its end point and ends round.
    QTest::newRow("line 5") << 5 << QPoint(2, 3) << QPoint(8, 3)
                            << QStringList{"............", ".#########..", "###########.",
                                           "###########.", "###########.", ".#########..",
                                           "............"};
    // The 3-wide dot is a full square, so this line covers rows 1..6, one past each end point,
    // with square ends.
    QTest::newRow("line 3 vertical")
        << 3 << QPoint(2, 2) << QPoint(2, 5) << QStringList{"......", ".###..", ".###..", ".###..",
                                                            ".###..", ".###..", ".###..", "......"};
}

void TestDrawing::widePen()
{
    QFETCH(int, width);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, grid);
    QImage image = blank(int(grid.first().size()), int(grid.size()));
    drawLine(image, from, to, Pen{Black, width});
    COMPARE_GRID(image, QPoint(0, 0), grid);
}

void TestDrawing::fillRectExcludesRightAndBottom_data()
{
    QTest::addColumn<QRect>("box"); // left, top, right, bottom as x, y, x2, y2
    QTest::addColumn<QStringList>("grid");
    // The box (1,1)-(4,3) fills x 1..3 and y 1..2: the right column and bottom row are excluded.
    QTest::newRow("inside") << QRect(QPoint(1, 1), QPoint(4, 3))
                            << QStringList{
                                   ".....",
                                   ".rrr.",
                                   ".rrr.",
                                   ".....",
                               };
    // (-2,-2)-(2,2) is clipped to the image, leaving x 0..1 and y 0..1.
    QTest::newRow("clipped top-left")
        << QRect(QPoint(-2, -2), QPoint(2, 2)) << QStringList{"rr...", "rr...", ".....", "....."};
    // (3,2)-(9,9) fills x 3..4 and y 2..3, clipped at the image's right and bottom.
    QTest::newRow("clipped bottom-right")
        << QRect(QPoint(3, 2), QPoint(9, 9)) << QStringList{".....", ".....", "...rr", "...rr"};
    // Equal left and right give zero width, so nothing is filled.
    QTest::newRow("empty") << QRect(QPoint(2, 2), QPoint(2, 4))
                           << QStringList{".....", ".....", ".....", "....."};
}

void TestDrawing::fillRectExcludesRightAndBottom()
{
    QFETCH(QRect, box);
    QFETCH(QStringList, grid);
    QImage image = blank(5, 4);
    // QRect built from two points returns them unchanged from left(), top(), right() and bottom(),
    // so the x2 and y2 given to fillRect are the row's points as written.
    fillRect(image, box.left(), box.top(), box.right(), box.bottom(), Red);
    COMPARE_GRID(image, QPoint(0, 0), grid);
}

void TestDrawing::rectangle_data()
{
    QTest::addColumn<bool>("hollow");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QStringList>("grid");
    // Box (1,1)-(6,5) covers pixels 1..5 by 1..4. The pen draws that border and the brush fills
    // 2..4 by 2..3.
    QTest::newRow("filled") << false << QRect(QPoint(1, 1), QPoint(6, 5))
                            << QStringList{".......", ".#####.", ".#rrr#.",
                                           ".#rrr#.", ".#####.", "......."};
    QTest::newRow("hollow") << true << QRect(QPoint(1, 1), QPoint(6, 5))
                            << QStringList{".......", ".#####.", ".#...#.",
                                           ".#...#.", ".#####.", "......."};
    // A one-pixel box gives a single pen pixel and leaves no room for the brush.
    QTest::newRow("one pixel") << false << QRect(QPoint(2, 2), QPoint(3, 3))
                               << QStringList{".......", ".......", "..#....",
                                              ".......", ".......", "......."};
    // Zero width draws neither the pen nor the brush.
    QTest::newRow("empty box draws nothing")
        << false << QRect(QPoint(2, 1), QPoint(2, 5))
        << QStringList{".......", ".......", ".......", ".......", ".......", "......."};
}

void TestDrawing::rectangle()
{
    QFETCH(bool, hollow);
    QFETCH(QRect, box);
    QFETCH(QStringList, grid);
    QImage image = blank(7, 6);
    drawRectangle(image, box.left(), box.top(), box.right(), box.bottom(), Pen{Black, 1},
                  Brush{Red, hollow});
    COMPARE_GRID(image, QPoint(0, 0), grid);
}

void TestDrawing::wideRectangleHasRoundOuterCorners()
{
    QImage image = blank(20, 20);
    drawRectangle(image, 5, 5, 15, 13, Pen{Black, 5}, Brush{Red, false});
    // The pen is centred on the outline through pixels 5..14 and 5..12.
    QCOMPARE(at(image, 3, 9), Black); // two left of the left edge
    // A width-5 pen reaches two pixels out from the left edge at x 5, so x 3 is black and x 2 is
    // white.
    QCOMPARE(at(image, 2, 9), White);
    QCOMPARE(at(image, 16, 9), Black); // two right of the last column
    QCOMPARE(at(image, 17, 9), White);
    QCOMPARE(at(image, 9, 3), Black);
    // The bottom outline is row 12, so the pen reaches down to row 14 and row 15 stays white.
    QCOMPARE(at(image, 9, 14), Black);
    QCOMPARE(at(image, 9, 15), White);
    QCOMPARE(at(image, 3, 3), White); // the corner is rounded off
    QCOMPARE(at(image, 4, 3), Black);
    QCOMPARE(at(image, 9, 9), Red);
    QCOMPARE(at(image, 8, 8), Red);
    // The pen also reaches two pixels inward, to x and y 7, so (7,7) is black and (8,8) is the
    // brush's red.
    QCOMPARE(at(image, 7, 7), Black);
}

void TestDrawing::smallCircle()
{
    QImage image = blank(7, 7);
    // Box (1,1)-(6,6) holds 5 x 5 pixels. The thin outline cuts the corners and the brush fills
    // the 3 x 3 middle.
    drawEllipse(image, 1, 1, 6, 6, Pen{Black, 1}, Brush{Red, false});
    COMPARE_GRID(
        image, QPoint(0, 0),
        (QStringList{".......", "..###..", ".#rrr#.", ".#rrr#.", ".#rrr#.", "..###..", "......."}));
    image = blank(7, 7);
    drawEllipse(image, 1, 1, 6, 6, Pen{Black, 1}, Brush{Red, true});
    COMPARE_GRID(
        image, QPoint(0, 0),
        (QStringList{".......", "..###..", ".#...#.", ".#...#.", ".#...#.", "..###..", "......."}));
}

void TestDrawing::ellipseStaysInItsBox_data()
{
    QTest::addColumn<QRect>("box");
    // The rows cover wide, tall, odd and even sizes down to a 2 x 2 box, so rounding in both axes
    // is exercised.
    QTest::newRow("wide") << QRect(QPoint(3, 4), QPoint(30, 15));
    QTest::newRow("tall") << QRect(QPoint(2, 1), QPoint(9, 28));
    QTest::newRow("odd square") << QRect(QPoint(5, 5), QPoint(18, 18));
    QTest::newRow("even square") << QRect(QPoint(4, 4), QPoint(20, 20));
    QTest::newRow("two pixels") << QRect(QPoint(6, 6), QPoint(8, 8));
}

// A thin-pen ellipse touches all four sides of its box (right and bottom
// excluded), its outline is one pixel thin and closed, and the brush fills
// the rest.
void TestDrawing::ellipseStaysInItsBox()
{
    QFETCH(QRect, box);
    QImage image = blank(34, 34);
    drawEllipse(image, box.left(), box.top(), box.right(), box.bottom(), Pen{Black, 1},
                Brush{Red, false});
    // Right and bottom are excluded, so the drawn pixels end one short of the box's right and
    // bottom.
    const QRect inner(box.topLeft(), QPoint(box.right() - 1, box.bottom() - 1));
    QRect painted = colourgrid::boundsOf(image, Black).united(colourgrid::boundsOf(image, Red));
    // Brush and pen together stay inside inner, and the outline alone reaches every side of it.
    QCOMPARE(painted, inner);
    QCOMPARE(colourgrid::boundsOf(image, Black), inner);
    // A pixel belongs to the shape when it is in the image and not white. Pixels off the image
    // count as outside, so a shape at the image border is treated as edge there.
    const auto shape = [&](int x, int y) { return image.valid(x, y) && at(image, x, y) != White; };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // An edge pixel has a 4-neighbour outside the shape. Black must be an edge (one pixel
            // thin), and red must not be (the outline is closed with no 4-connected gap).
            const bool edge =
                !shape(x - 1, y) || !shape(x + 1, y) || !shape(x, y - 1) || !shape(x, y + 1);
            if (at(image, x, y) == Black)
                QVERIFY2(edge, qPrintable(QStringLiteral("outline inside at %1,%2").arg(x).arg(y)));
            if (at(image, x, y) == Red)
                QVERIFY2(!edge, qPrintable(QStringLiteral("brush on edge at %1,%2").arg(x).arg(y)));
        }
    }
    // Symmetric about the box's centre lines.
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            // Mirror column: for the wide box, inner runs 3..29, so x 3 is compared with x 29.
            QCOMPARE(at(image, x, y), at(image, inner.left() + inner.right() - x, y));
            QCOMPARE(at(image, x, y), at(image, x, inner.top() + inner.bottom() - y));
        }
}

void TestDrawing::wideEllipseStraddlesTheOutline()
{
    QImage image = blank(16, 12);
    // The box covers pixels 2..11 by 2..9. A width-3 pen straddles each side by one pixel,
    // reaching 1..3 on the left and 10..12 on the right.
    drawEllipse(image, 2, 2, 12, 10, Pen{Black, 3}, Brush{Red, false});
    // The middle row: three pen pixels around each side of the box, the brush
    // in between.
    COMPARE_GRID(image, QPoint(0, 5), QStringList{".###rrrrrr###..."});
    COMPARE_GRID(image, QPoint(0, 6), QStringList{".###rrrrrr###..."});
    // At the top edge (y 2) the pen covers rows 1 to 3, so row 0 is white and row 4 is the brush.
    QCOMPARE(at(image, 7, 0), White);
    QCOMPARE(at(image, 7, 1), Black);
    QCOMPARE(at(image, 7, 3), Black);
    QCOMPARE(at(image, 7, 4), Red);
}

// The airbrush's disc: a 16 x 16 box filled black.
void TestDrawing::sprayDisc()
{
    QImage image = blank(16, 16);
    // The box (0,0)-(16,16) takes the whole 16 x 16 image. The brush fills the disc black with the
    // same 208 pixels the airbrush mask counts.
    drawEllipse(image, 0, 0, 16, 16, Pen{Black, 1}, Brush{Black, false});
    COMPARE_GRID(
        image, QPoint(0, 0),
        (QStringList{".....######.....", "...##########...", "..############..", ".##############.",
                     ".##############.", "################", "################", "################",
                     "################", "################", "################", ".##############.",
                     ".##############.", "..############..", "...##########...",
                     ".....######....."}));
}

void TestDrawing::floodFillFollowsFourNeighbours()
{
    const QStringList fixture{
        ".#....", "#.#...", ".#..#.", "...#.#", "....#.",
    };
    QImage image = imageFromGrid(fixture);
    // The white area around (3,0) is filled through its 4-neighbours. (0,0), (1,1), (0,2) side and
    // (5,4) are cut off because their only links are diagonal.
    floodFill(image, QPoint(3, 0), Blue);
    // Diagonal gaps do not let the fill through.
    COMPARE_GRID(image, QPoint(0, 0),
                 (QStringList{".#bbbb", "#.#bbb", "b#bb#b", "bbb#.#", "bbbb#."}));

    image = imageFromGrid(fixture);
    // (1,1) has black on all four sides, so only it is filled.
    floodFill(image, QPoint(1, 1), Blue);
    COMPARE_GRID(image, QPoint(0, 0),
                 (QStringList{".#....", "#b#...", ".#..#.", "...#.#", "....#."}));

    // The seed's own colour decides the area, walls included.
    image = imageFromGrid(fixture);
    // The seed (1,0) is black and has no black 4-neighbour, so only it turns red.
    floodFill(image, QPoint(1, 0), Red);
    COMPARE_GRID(image, QPoint(0, 0),
                 (QStringList{".r....", "#.#...", ".#..#.", "...#.#", "....#."}));
}

void TestDrawing::floodFillLeavesSameColourAndOutsideSeedsAlone()
{
    const QImage fixture = imageFromGrid({"..#", "#..", "..."});
    QImage image = fixture;
    // Filling with the seed's own colour changes nothing.
    floodFill(image, QPoint(0, 0), White);
    QCOMPARE(image, fixture);
    floodFill(image, QPoint(-1, 0), Red);
    floodFill(image, QPoint(3, 0), Red);
    // Seeds left of, right of and below the 3 x 3 image are ignored.
    floodFill(image, QPoint(0, 3), Red);
    QCOMPARE(image, fixture);
}

// A winding corridor through a large picture: every run of it is reached,
// and the fill needs no deep recursion.
void TestDrawing::floodFillLargeWindingArea()
{
    // 1500 x 1500 is 2.25 million pixels, and almost all of them lie along one corridor.
    const int size = 1500;
    QImage image = blank(size, size);
    // Walls on every odd column, open at the top or at the bottom by turns.
    for (int x = 1; x < size; x += 2) {
        // Wall x 1 gives x/2 = 0 and a gap at the bottom; wall x 3 gives 1 and a gap at the top.
        // The gaps alternate, so the corridor winds down and up through every column.
        const int gap = (x / 2) % 2 == 0 ? size - 1 : 0;
        for (int y = 0; y < size; ++y)
            if (y != gap)
                image.setPixel(x, y, toQRgb(Black));
    }
    const int walls = countColour(image, Black);
    floodFill(image, QPoint(0, 0), Red);
    // Every pixel that is not a wall is reached and none is left white.
    QCOMPARE(countColour(image, Red), size * size - walls);
    QCOMPARE(countColour(image, White), 0);
}

void TestDrawing::copyRectClips()
{
    const QImage source = imageFromGrid({"rg", "by"});
    QImage image = blank(4, 3);
    // Placed at (-1,-1), only the source's bottom-right 'y' lands in the image, at (0,0).
    copyRect(image, QPoint(-1, -1), source, source.rect());
    // At (3,2) only the top-left 'r' fits, in the image's last pixel.
    copyRect(image, QPoint(3, 2), source, source.rect());
    // The source rect is clipped to the source's column 1, so 'g' and 'y' land at (1,1) and (1,2).
    copyRect(image, QPoint(1, 1), source, QRect(1, 0, 5, 5)); // partly outside the source
    COMPARE_GRID(image, QPoint(0, 0), (QStringList{"y...", ".g..", ".y.r"}));
}

void TestDrawing::stretch_data()
{
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QStringList>("grid");
    // Each source pixel of the 2 x 2 becomes a 2 x 2 block of the 4 x 4 target at (1,1).
    QTest::newRow("enlarge by 2") << QStringList{"rg", "by"} << QRect(1, 1, 4, 4)
                                  << QStringList{"......", ".rrgg.", ".rrgg.",
                                                 ".bbyy.", ".bbyy.", "......"};
    // A reduction keeps the middle pixel of each cell.
    QTest::newRow("reduce by 3") << QStringList{"......", ".r..g.", "......",
                                                "......", ".b..y.", "......"}
                                 << QRect(0, 0, 2, 2) << QStringList{"rg....", "by....", "......",
                                                                     "......", "......", "......"};
    // The target spans x -2..1 and y 4..7. Only x 0..1, the 'g' half, and y 4..5, the source's top
    // row, fall in the 6 x 6 image.
    QTest::newRow("clipped at the target's edge")
        << QStringList{"rg", "by"} << QRect(-2, 4, 4, 4)
        << QStringList{"......", "......", "......", "......", "gg....", "gg...."};
}

void TestDrawing::stretch()
{
    QFETCH(QStringList, source);
    QFETCH(QRect, target);
    QFETCH(QStringList, grid);
    const QImage from = imageFromGrid(source);
    QImage image = blank(6, 6);
    drawing::stretch(image, target, from, from.rect());
    COMPARE_GRID(image, QPoint(0, 0), grid);
}

void TestDrawing::stretchTransparentSkipsTheKey()
{
    const QImage stamp = imageFromGrid({"r.", ".b"});
    QImage image = imageFromGrid({"gggggg", "gggggg", "gggggg", "gggggg"});
    // Enlarged twice into (1,0,4,4), the stamp's white key cells are skipped, so the green
    // underneath shows through.
    stretchTransparent(image, QRect(1, 0, 4, 4), stamp, stamp.rect(), White);
    COMPARE_GRID(image, QPoint(0, 0), (QStringList{"grrggg", "grrggg", "gggbbg", "gggbbg"}));
}

void TestDrawing::otherDepthsAreLeftAlone()
{
    // An 8-bit indexed image: none of the drawing calls below changes it.
    QImage image(4, 4, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    const QImage before = image;
    fillRect(image, 0, 0, 4, 4, Red);
    drawLine(image, QPoint(0, 0), QPoint(3, 3), Pen{Black, 3});
    floodFill(image, QPoint(0, 0), Red);
    QCOMPARE(image, before);
}

QTEST_GUILESS_MAIN(TestDrawing)
#include "tst_drawing.moc"
