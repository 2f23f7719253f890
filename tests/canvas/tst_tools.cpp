// The drawing tools: press, move and release on a view bitmap, checked by the
// pixels they leave and the state they set.

#include "canvas/tools.h"
#include "colourgrid.h"

#include <QTest>

using colourgrid::boundsOf;
using colourgrid::countColour;
using colourgrid::imageFromGrid;

namespace {

// White, the fill for fresh views and the colour of a cleared or untouched pixel.
constexpr ColourValue White = 0xFFFFFF;
constexpr ColourValue Red = 0x0000FF;     // foreground
constexpr ColourValue Blue = 0xFF0000;    // background
// The value passed to every ToolContext below; the eraser squares come out in it.
constexpr ColourValue Magenta = 0xFF00FF; // palette entry 0
constexpr ColourValue Green = 0x00FF00;

// A view, the editor state with a document open, and the tools, with the
// window's hooks replaced by counters.
struct Rig
{
    // Defaults to a 48 x 48 white view at zoom 1 with picture 0 open, so tool presses take effect.
    explicit Rig(int width = 48, int height = 48, int zoom = 1)
        : view(width, height, QImage::Format_RGB32)
    {
        view.fill(toQRgb(White));
        state.CurrentPicture = 0;
        state.Zoom = zoom;
        state.ForeColor = Red;
        state.BackColor = Blue;
    }

    // The undo hook both counts and copies the view at the moment it is called, so a test can tell
    // whether the entry was recorded before any drawing; the spray hook only counts starts.
    ToolContext context()
    {
        return ToolContext{view,
                           state,
                           [this] {
                               ++undos;
                               snapshot = view.copy();
                           },
                           [this] { ++sprayStarts; },
                           Magenta,
                           {}};
    }
    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        ToolContext ctx = context();
        tools.press(ctx, button, p);
    }
    void move(QPoint p)
    {
        ToolContext ctx = context();
        tools.move(ctx, p);
    }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        ToolContext ctx = context();
        tools.release(ctx, button, p);
    }
    // Sets the tool, presses at from, moves through each point in order and releases at the last
    // of them.
    void drag(ToolKind tool, QPoint from, const QList<QPoint> &moves,
              Qt::MouseButton button = Qt::LeftButton)
    {
        state.Tool = tool;
        press(from, button);
        for (const QPoint &p : moves)
            move(p);
        // With no moves the release falls on the press point, making the drag a plain click.
        release(moves.isEmpty() ? from : moves.last(), button);
    }
    // Reads a view pixel back as a ColourValue, for comparing with the colour constants.
    ColourValue at(int x, int y) const { return fromQRgb(view.pixel(x, y)); }

    QImage view;
    EditorState state;
    ToolController tools;
    int undos = 0;
    int sprayStarts = 0;
    // Stays a null image until the undo hook runs.
    QImage snapshot; // the view as the undo hook saw it
};

// Diagonal stripes, so that anything put back in the wrong place shows.
QImage stripes(int width, int height)
{
    // Every third diagonal is green, e.g. (0, 0), (1, 2) and (3, 0).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, toQRgb((x + y) % 3 == 0 ? Green : White));
    return image;
}

} // namespace

// These types are used as QTest data columns and fetched with QFETCH, which needs them registered
// as metatypes.
Q_DECLARE_METATYPE(ToolKind)
Q_DECLARE_METATYPE(FillMode)
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestTools : public QObject
{
    Q_OBJECT
private slots:
    void snapping_data();
    void snapping();
    void eraserSquare_data();
    void eraserSquare();
    void eraserDragLeavesSeparateSquares();
    void fillUsesTheBrush_data();
    void fillUsesTheBrush();
    void penDrawsSegmentsBetweenMoves();
    void penReleaseGoesToTheUnsnappedPoint();
    void shapeFillModes_data();
    void shapeFillModes();
    void rubberBandLeavesOnlyTheLastShape_data();
    void rubberBandLeavesOnlyTheLastShape();
    void everyPressRecordsUndoAndMarksTheView_data();
    void everyPressRecordsUndoAndMarksTheView();
    void nothingWithoutADocument();
    void movesAndReleasesOutsideAStroke();
    void airbrushPressStartsTheSpray();
    void pressWhileTypingEndsTheText();
    void tipSize_data();
    void tipSize();
};

// Each expected point fits (p / zoom) * zoom + zoom / 2 with C++ division that truncates toward
// zero, i.e. the centre of the zoom-sized cell holding p.
void TestTools::snapping_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("snapped");
    QTest::newRow("zoom 1 keeps the point") << 1 << QPoint(7, 3) << QPoint(7, 3);
    QTest::newRow("zoom 2") << 2 << QPoint(3, 4) << QPoint(3, 5);
    // At zoom 4, x = 9 lies in the cell 8..11 and goes to 10; y = 15 lies in 12..15 and goes to
    // 14.
    QTest::newRow("zoom 4") << 4 << QPoint(9, 15) << QPoint(10, 14);
    // Truncation toward zero puts x = -3 in the cell at 0, giving 0 + 2 = 2, while y = -5 gives -1
    // * 4 + 2 = -2.
    QTest::newRow("left of the view") << 4 << QPoint(-3, -5) << QPoint(2, -2);
}

void TestTools::snapping()
{
    QFETCH(int, zoom);
    QFETCH(QPoint, position);
    QFETCH(QPoint, snapped);
    QCOMPARE(snapToCell(position, zoom), snapped);
}

// The square side works out as 8 x zoom x tip, centred on the snapped press point, and the button
// makes no difference.
void TestTools::eraserSquare_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("tip");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QRect>("square");
    QTest::newRow("zoom 1") << 1 << 1 << Qt::LeftButton << QPoint(10, 10) << QRect(6, 6, 8, 8);
    QTest::newRow("zoom 1, right button")
        << 1 << 1 << Qt::RightButton << QPoint(10, 10) << QRect(6, 6, 8, 8);
    // At zoom 2, (10, 10) snaps to (11, 11); the side is 16, so the square starts at 11 - 8 = 3.
    QTest::newRow("zoom 2") << 2 << 1 << Qt::LeftButton << QPoint(10, 10) << QRect(3, 3, 16, 16);
    QTest::newRow("tip x3") << 1 << 3 << Qt::LeftButton << QPoint(20, 20) << QRect(8, 8, 24, 24);
    // At zoom 4, (21, 21) snaps to (22, 22); the side is 32, so the square starts at 22 - 16 = 6.
    QTest::newRow("zoom 4") << 4 << 1 << Qt::LeftButton << QPoint(21, 21) << QRect(6, 6, 32, 32);
    // At (1, 2) the 8-wide square would run from -3 to 4 and -2 to 5; clipped to the view it keeps
    // 5 columns and 6 rows.
    QTest::newRow("clipped at the corner")
        << 1 << 1 << Qt::LeftButton << QPoint(1, 2) << QRect(0, 0, 5, 6);
}

void TestTools::eraserSquare()
{
    QFETCH(int, zoom);
    QFETCH(int, tip);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, position);
    QFETCH(QRect, square);
    Rig rig(48, 48, zoom);
    rig.state.TipSize = tip;
    rig.drag(ToolKind::Eraser, position, {}, button);
    QCOMPARE(boundsOf(rig.view, Magenta), square);
    // The count matching the area proves the square is solid, with no holes.
    QCOMPARE(countColour(rig.view, Magenta), square.width() * square.height());
}

// The eraser stamps only at reported points, so a jump from (8, 8) to (30, 8) leaves two squares
// and no trail between them.
void TestTools::eraserDragLeavesSeparateSquares()
{
    Rig rig;
    rig.drag(ToolKind::Eraser, QPoint(8, 8), {QPoint(30, 8)});
    QCOMPARE(countColour(rig.view, Magenta), 2 * 64);
    // The first square spans x 4..11 and the second 26..33, so the bounds are 30 wide.
    QCOMPARE(boundsOf(rig.view, Magenta), QRect(4, 4, 30, 8));
    QCOMPARE(rig.at(19, 8), White); // the gap between them stays
}

// The '#' outline and the last '.' column stay; only the cells enclosed by the outline change, to
// the colour the button picks.
void TestTools::fillUsesTheBrush_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QStringList>("grid");
    // The left button fills with the background colour.
    QTest::newRow("left") << Qt::LeftButton << QStringList{"#####.", "#bbb#.", "#bbb#.", "#####."};
    QTest::newRow("right") << Qt::RightButton
                           << QStringList{"#####.", "#rrr#.", "#rrr#.", "#####."};
}

void TestTools::fillUsesTheBrush()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QStringList, grid);
    Rig rig;
    rig.view = imageFromGrid({"#####.", "#...#.", "#...#.", "#####."});
    // (2, 1) lies inside the enclosure, so the fill stays within the outline.
    rig.drag(ToolKind::Fill, QPoint(2, 1), {}, button);
    COMPARE_GRID(rig.view, QPoint(0, 0), grid);
}

// Pen points are joined by straight segments drawn in the press's pen colour; the final point is
// not drawn, so (5, 5) stays white.
void TestTools::penDrawsSegmentsBetweenMoves()
{
    Rig rig(8, 7);
    rig.drag(ToolKind::Pen, QPoint(1, 1), {QPoint(5, 1), QPoint(5, 5)});
    // Straight segments between the reported points; the last point is the
    // end of a thin line and stays undrawn.
    COMPARE_GRID(rig.view, QPoint(0, 0),
                 (QStringList{"........", ".rrrrr..", ".....r..", ".....r..", ".....r..",
                              "........", "........"}));

    // With the right button the segment from (1, 1) to (4, 1) covers columns 1 to 3 only, again
    // leaving the end point undrawn.
    Rig right(8, 3);
    right.drag(ToolKind::Pen, QPoint(1, 1), {QPoint(4, 1)}, Qt::RightButton);
    COMPARE_GRID(right.view, QPoint(0, 0), (QStringList{"........", ".bbb....", "........"}));
}

void TestTools::penReleaseGoesToTheUnsnappedPoint()
{
    // Zoom 4: the pen is 4 pixels wide, centred half a pixel up and left of
    // the cell centre it starts from.
    Rig rig(40, 20, 4);
    rig.state.Tool = ToolKind::Pen;
    rig.press(QPoint(9, 9)); // snapped to (10, 10)
    // The press snaps and the release does not; the Red bounds (8, 8)-(22, 11) follow from a
    // 4-wide pen reaching 2 left/up and 1 right/down of 10 and of 21.
    rig.release(QPoint(21, 10));
    // Snapped, the release point would have been (22, 10), one column further.
    QCOMPARE(boundsOf(rig.view, Red), QRect(QPoint(8, 8), QPoint(22, 11)));
}

void TestTools::shapeFillModes_data()
{
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<FillMode>("fill");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<ColourValue>("outline");
    QTest::addColumn<ColourValue>("inside");

    // Expected colours per fill mode: the left button's outline and inside, then the right
    // button's, which swap the pen colours.
    const struct
    {
        FillMode fill;
        const char *name;
        ColourValue leftOutline, leftInside, rightOutline, rightInside;
    } modes[] = {
        {FillMode::Empty, "empty", Red, White, Blue, White},
        {FillMode::NoBorder, "no border", Blue, Blue, Red, Red},
        {FillMode::FillBorder, "fill border", Red, Blue, Blue, Red},
    };
    // 2 shapes x 3 modes x 2 zooms x 2 buttons give 24 rows.
    for (const ToolKind tool : {ToolKind::Box, ToolKind::Ellipse}) {
        for (const auto &m : modes) {
            for (const int zoom : {1, 4}) {
                const QByteArray name = QByteArray(tool == ToolKind::Box ? "box" : "ellipse") +
                                        ", " + m.name + ", zoom " + QByteArray::number(zoom);
                QTest::newRow(name + ", left")
                    << tool << m.fill << Qt::LeftButton << zoom << m.leftOutline << m.leftInside;
                QTest::newRow(name + ", right")
                    << tool << m.fill << Qt::RightButton << zoom << m.rightOutline << m.rightInside;
            }
        }
    }
}

void TestTools::shapeFillModes()
{
    QFETCH(ToolKind, tool);
    QFETCH(FillMode, fill);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, zoom);
    QFETCH(ColourValue, outline);
    QFETCH(ColourValue, inside);
    Rig rig(48, 40, zoom);
    rig.state.Fill = fill;
    // Corners are compared at their snapped cell centres: at zoom 4, (30, 24) becomes (30, 26), so
    // the middle row is (10 + 26) / 2 = 18.
    const QPoint a = snapToCell(QPoint(10, 10), zoom);
    const QPoint b = snapToCell(QPoint(30, 24), zoom);
    // The middle move to (20, 30) must leave no trace; only the shape to the last point stays.
    rig.drag(tool, QPoint(10, 10), {QPoint(20, 30), QPoint(30, 24)}, button);
    const int middle = (a.y() + b.y()) / 2;
    // On the middle row the left corner's column lies on the outline for both the box and the
    // ellipse.
    QCOMPARE(rig.at(a.x(), middle), outline);
    QCOMPARE(rig.at((a.x() + b.x()) / 2, middle), inside);
    // zoom + 2 pixels outside the left and bottom edges the view must still be white, so the shape
    // does not overshoot.
    QCOMPARE(rig.at(a.x() - zoom - 2, middle), White);
    QCOMPARE(rig.at((a.x() + b.x()) / 2, b.y() + zoom + 2), White);
    // Release ends the stroke.
    QVERIFY(!rig.tools.strokeActive());
}

void TestTools::rubberBandLeavesOnlyTheLastShape_data()
{
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("tip");
    // Each shape is tried at zoom 1 with tip 1 and at zoom 4 with tip 5, the wide tip making
    // leftover pixels easier to see.
    for (const ToolKind tool : {ToolKind::Line, ToolKind::Box, ToolKind::Ellipse}) {
        const QByteArray name = tool == ToolKind::Line  ? "line"
                                : tool == ToolKind::Box ? "box"
                                                        : "ellipse";
        QTest::newRow(name + ", zoom 1") << tool << 1 << 1;
        QTest::newRow(name + ", zoom 4, x5") << tool << 4 << 5;
    }
}

// Dragging back and forth, across the anchor and past the view's edges,
// ends with the view as if the mouse had gone straight to the last point.
void TestTools::rubberBandLeavesOnlyTheLastShape()
{
    QFETCH(ToolKind, tool);
    QFETCH(int, zoom);
    QFETCH(int, tip);
    const QImage background = stripes(64, 56);
    const QPoint anchor(30, 26);
    // The moves cross the anchor, go past every edge of the 64 x 56 view and end at (50, 12).
    const QList<QPoint> wandering{QPoint(40, 30), QPoint(5, 3),   QPoint(63, 55), QPoint(-8, 50),
                                  QPoint(31, 27), QPoint(70, -9), QPoint(12, 40), QPoint(50, 12)};

    Rig rig;
    rig.view = background;
    rig.state.Zoom = zoom;
    rig.state.TipSize = tip;
    rig.state.Fill = FillMode::FillBorder;
    rig.drag(tool, anchor, wandering);

    Rig straight;
    straight.view = background;
    straight.state.Zoom = zoom;
    straight.state.TipSize = tip;
    straight.state.Fill = FillMode::FillBorder;
    straight.drag(tool, anchor, {wandering.last()});

    // Without this check both views could match only because nothing was drawn.
    QVERIFY(straight.view != background);
    // Equality means each move puts back everything the previous rubber-band shape covered before
    // drawing the next one.
    QCOMPARE(rig.view, straight.view);
}

void TestTools::everyPressRecordsUndoAndMarksTheView_data()
{
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<bool>("changesView");
    QTest::newRow("none") << ToolKind::None << false;
    QTest::newRow("eraser") << ToolKind::Eraser << true;
    QTest::newRow("fill") << ToolKind::Fill << true;
    // A click has zero length, so line, box, ellipse and pen draw nothing, and the airbrush only
    // starts its spray.
    QTest::newRow("pen") << ToolKind::Pen << false; // the click's line has no length
    QTest::newRow("airbrush") << ToolKind::Airbrush << false;
    QTest::newRow("text") << ToolKind::TextPlace << true;
    QTest::newRow("line") << ToolKind::Line << false;
    QTest::newRow("box") << ToolKind::Box << false;
    QTest::newRow("ellipse") << ToolKind::Ellipse << false;
}

// A click: one undo entry for every tool but None, recorded before anything
// is drawn; the view counts as dirty in any case.
void TestTools::everyPressRecordsUndoAndMarksTheView()
{
    QFETCH(ToolKind, tool);
    QFETCH(bool, changesView);
    Rig rig;
    rig.view = stripes(48, 48);
    const QImage before = rig.view;
    rig.drag(tool, QPoint(20, 20), {});
    // ToolKind::None records nothing; every other tool records exactly one entry per press.
    QCOMPARE(rig.undos, tool == ToolKind::None ? 0 : 1);
    if (rig.undos > 0)
        QCOMPARE(rig.snapshot, before);
    // The view is marked dirty even for None and for tools that drew nothing.
    QVERIFY(rig.state.ViewDirty);
    QCOMPARE(rig.view != before, changesView);
    QVERIFY(!rig.tools.strokeActive());
}

void TestTools::nothingWithoutADocument()
{
    Rig rig;
    // CurrentPicture -1 stands for no open document; then no tool records, marks or draws
    // anything, even with a move.
    rig.state.CurrentPicture = -1;
    const QImage before = rig.view;
    for (const ToolKind tool : {ToolKind::None, ToolKind::Eraser, ToolKind::Fill, ToolKind::Box})
        rig.drag(tool, QPoint(20, 20), {QPoint(30, 30)});
    QCOMPARE(rig.undos, 0);
    QVERIFY(!rig.state.ViewDirty);
    QCOMPARE(rig.view, before);
}

void TestTools::movesAndReleasesOutsideAStroke()
{
    Rig rig;
    rig.state.Tool = ToolKind::Pen;
    const QImage before = rig.view;
    // Moves and releases without a preceding press draw nothing.
    rig.move(QPoint(10, 10));
    rig.release(QPoint(30, 30));
    QCOMPARE(rig.view, before);

    // A stroke ended under the mouse (as a zoom change does) draws no more.
    rig.press(QPoint(5, 5));
    // endStroke drops the stroke, so the following move and release are ignored; the press alone
    // drew nothing as a zero-length pen line.
    rig.tools.endStroke(rig.state);
    rig.move(QPoint(20, 5));
    rig.release(QPoint(20, 20));
    QCOMPARE(rig.view, before);
}

void TestTools::airbrushPressStartsTheSpray()
{
    // Zoom 4 on a 160 x 160 view, so a 16-cell stamp spans 64 pixels.
    Rig rig(160, 160, 4);
    rig.state.Tool = ToolKind::Airbrush;
    // Refills the view and runs 20 ticks; an empty rectangle means a tick reported no spray,
    // otherwise the Red bounds are returned.
    const auto sprayed = [&rig] {
        rig.view.fill(toQRgb(White));
        ToolContext ctx = rig.context();
        for (int i = 0; i < 20; ++i)
            if (!rig.tools.sprayTick(ctx))
                return QRect();
        return boundsOf(rig.view, Red);
    };
    // (101, 109) snaps to (102, 110), the centre the first stamp must lie around.
    rig.press(QPoint(101, 109));
    QCOMPARE(rig.sprayStarts, 1);
    QVERIFY(rig.tools.strokeActive());
    // The stamp of 16 x 16 cells centres on the cell of the press, then of the mouse.
    QRect dots = sprayed();
    // The dots stay within 32 pixels of the snapped centre on every side, and the centre itself is
    // inside their bounds.
    QVERIFY(QRect(102 - 32, 110 - 32, 64, 64).contains(dots));
    QVERIFY(dots.contains(QPoint(102, 110)));
    // (41, 50) snaps to (42, 50); the spray moves with the mouse while the stroke is active.
    rig.move(QPoint(41, 50));
    dots = sprayed();
    QVERIFY(QRect(42 - 32, 50 - 32, 64, 64).contains(dots));
    QVERIFY(dots.contains(QPoint(42, 50)));
    // After release no stroke is active, so the first tick fails and sprayed returns an empty
    // rectangle.
    rig.release(QPoint(41, 50));
    QVERIFY(!rig.tools.strokeActive());
    QCOMPARE(sprayed(), QRect());
}

void TestTools::pressWhileTypingEndsTheText()
{
    Rig rig;
    rig.state.Tool = ToolKind::TextPlace;
    // The first press places text and starts typing.
    rig.press(QPoint(10, 10));
    QCOMPARE(rig.state.Tool, ToolKind::TextTyping);
    const QImage withCaret = rig.view;
    // A press while typing ends the text instead of placing new text at (30, 30).
    rig.press(QPoint(30, 30));
    rig.release(QPoint(30, 30));
    QCOMPARE(rig.state.Tool, ToolKind::TextPlace);
    QCOMPARE(rig.tools.text().anchor(), QPoint(-1, -1));
    // Both presses recorded an undo entry.
    QCOMPARE(rig.undos, 2);
    QCOMPARE(rig.view, withCaret); // no new text placed, the caret stays
}

void TestTools::tipSize_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("size");
    QTest::newRow("x1") << "x1" << 1;
    QTest::newRow("x3") << "x3" << 3;
    QTest::newRow("x5") << "x5" << 5;
    // The accelerator ampersand is ignored when reading the size.
    QTest::newRow("with accelerator") << "&x4" << 4;
    // x6 yields 0, as does a caption with no number.
    QTest::newRow("x6") << "x6" << 0;
    QTest::newRow("no number") << "x" << 0;
}

void TestTools::tipSize()
{
    QFETCH(QString, caption);
    QFETCH(int, size);
    QCOMPARE(tipSizeFromCaption(caption), size);
}

QTEST_MAIN(TestTools)
#include "tst_tools.moc"
