// The airbrush: the spray disc, the dots of each tick and their randomness.

#include "canvas/airbrush.h"
#include "canvas/tools.h"
#include "colourgrid.h"

#include <QTest>

#include <cmath>

using colourgrid::countColour;

namespace {

constexpr ColourValue White = 0xFFFFFF;
constexpr ColourValue Black = 0x000000;
constexpr ColourValue Grey = 0x808080;
constexpr ColourValue Red = 0x0000FF;
constexpr ColourValue Blue = 0xFF0000;

// Each tick builds a fresh ToolContext over the same view and state and sprays at the fixed
// centre. The view starts grey and only Red is the foreground, so any pixel that is not grey was
// sprayed.
struct SprayRig
{
    SprayRig(int zoom, QPoint centre) : view(96, 96, QImage::Format_RGB32), centre(centre)
    {
        view.fill(toQRgb(Grey));
        state.CurrentPicture = 0;
        state.Zoom = zoom;
        state.ForeColor = Red;
        state.BackColor = Blue;
    }
    ToolContext context() { return ToolContext{view, state, {}, {}, 0xFF00FF, {}}; }
    void tick()
    {
        ToolContext ctx = context();
        airbrush.tick(ctx, centre);
    }

    QImage view;
    QPoint centre;
    EditorState state;
    Airbrush airbrush;
};

// Coordinates outside the 16 x 16 mask count as outside the disc, so the negative cells that floor
// division gives left of or above the stamp are never painted.
bool inDisc(const QImage &mask, int x, int y)
{
    return mask.valid(x, y) && fromQRgb(mask.pixel(x, y)) == Black;
}

} // namespace

class TestAirbrush : public QObject
{
    Q_OBJECT
private slots:
    void maskIsABlackDisc();
    void dotsStayInTheDisc_data();
    void dotsStayInTheDisc();
    void whiteForegroundHidesTheStampBackground();
    void rightButtonSpraysTheForeground();
    void sequenceRepeatsFromRunToRun();
    void dotRateAndNormalDraws();
    void tickAfterTheStrokeStopsTheTimer();
};

void TestAirbrush::maskIsABlackDisc()
{
    const Airbrush airbrush;
    const QImage &mask = airbrush.SprayMask();
    QCOMPARE(mask.size(), QSize(16, 16));
    QCOMPARE(mask.format(), QImage::Format_RGB32);
    QCOMPARE(countColour(mask, Black) + countColour(mask, White), 256);
    // 208 of the 256 pixels are in the disc: the same count as the disc grid drawn in the drawing
    // tests (6+10+12+14+14+6*16+14+14+12+10+6).
    QCOMPARE(countColour(mask, Black), 208);
    // The stamp's see-through colour is read at the bottom-left corner,
    // which must lie outside the disc.
    QVERIFY(!inDisc(mask, 0, 15));
    // The midpoints of all four edges are inside, so the disc touches every side of its box.
    QVERIFY(inDisc(mask, 0, 7) && inDisc(mask, 15, 8) && inDisc(mask, 7, 0) && inDisc(mask, 8, 15));
}

void TestAirbrush::dotsStayInTheDisc_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("centre"); // a cell centre, as the press snaps it
    QTest::newRow("zoom 1") << 1 << QPoint(40, 41);
    QTest::newRow("zoom 2") << 2 << QPoint(41, 45);
    QTest::newRow("zoom 4") << 4 << QPoint(46, 42);
    // With zoom 2 the stamp starts at (1-16, 95-16) = (-15, 79), so most of it lies outside the
    // view.
    QTest::newRow("at the view's corner") << 2 << QPoint(1, 95);
}

// Held still for long, the spray fills exactly the disc, each stamp pixel a
// Zoom x Zoom block around the centre, and nothing else.
void TestAirbrush::dotsStayInTheDisc()
{
    QFETCH(int, zoom);
    QFETCH(QPoint, centre);
    SprayRig rig(zoom, centre);
    // At about 6.7 % per disc pixel per tick, a pixel is left unsprayed after 300 ticks with
    // chance 0.933^300, about 1e-9.
    for (int i = 0; i < 300; ++i)
        rig.tick();
    const QImage &mask = rig.airbrush.SprayMask();
    // The 16-pixel stamp, scaled by zoom, has the centre at its pixel 8. For zoom 4 at (46, 42) it
    // starts at (14, 10).
    const QPoint origin = centre - QPoint(8 * zoom, 8 * zoom);
    int expected = 0;
    for (int y = 0; y < rig.view.height(); ++y) {
        for (int x = 0; x < rig.view.width(); ++x) {
            // Floor division: the stamp may start left of the view.
            const int sx = int(std::floor(double(x - origin.x()) / zoom));
            // For zoom 2 and origin.x 5, view x 4 gives -0.5: truncation would give stamp column 0
            // and wrongly count it inside, while floor gives -1, which is outside.
            const int sy = int(std::floor(double(y - origin.y()) / zoom));
            const ColourValue want = inDisc(mask, sx, sy) ? Red : Grey;
            expected += want == Red;
            if (fromQRgb(rig.view.pixel(x, y)) != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    // Keeps the row from passing when no disc pixel falls inside the view.
    QVERIFY(expected > 0);
}

void TestAirbrush::whiteForegroundHidesTheStampBackground()
{
    SprayRig rig(1, QPoint(30, 30));
    rig.state.ForeColor = White;
    for (int i = 0; i < 5; ++i)
        rig.tick();
    QVERIFY(countColour(rig.view, White) > 0);
    // The view holds only white dots and untouched grey, so none of the stamp's other pixels reach
    // the view.
    QCOMPARE(countColour(rig.view, White) + countColour(rig.view, Grey), 96 * 96);
    // With a white foreground, the corner where the see-through colour is read is black, so it
    // differs from the white dots.
    QCOMPARE(fromQRgb(rig.airbrush.SprayStamp().pixel(0, 15)), Black);
}

void TestAirbrush::rightButtonSpraysTheForeground()
{
    SprayRig rig(1, QPoint(0, 0));
    rig.state.Tool = ToolKind::Airbrush;
    ToolController tools;
    ToolContext ctx = rig.context();
    // A right-button press still sprays ForeColor (Red); the test checks below that BackColor
    // (Blue) never appears.
    tools.press(ctx, Qt::RightButton, QPoint(30, 30));
    QVERIFY(tools.strokeActive());
    for (int i = 0; i < 5; ++i)
        QVERIFY(tools.sprayTick(ctx));
    QVERIFY(countColour(rig.view, Red) > 0);
    QCOMPARE(countColour(rig.view, Blue), 0);
}

void TestAirbrush::sequenceRepeatsFromRunToRun()
{
    SprayRig first(2, QPoint(41, 41));
    SprayRig second(2, QPoint(41, 41));
    QList<QImage> stamps;
    for (int i = 0; i < 10; ++i) {
        first.tick();
        second.tick();
        // Two fresh airbrushes give equal stamps tick by tick, so the random sequence starts the
        // same in each instance.
        QCOMPARE(first.airbrush.SprayStamp(), second.airbrush.SprayStamp());
        // copy() keeps a snapshot of this tick's stamp apart from later ticks.
        stamps.append(first.airbrush.SprayStamp().copy());
    }
    QCOMPARE(first.view, second.view);
    QVERIFY(stamps[0] != stamps[1]); // each tick its own pattern
}

// About 6.7 % of the disc gets a dot at each tick: the share of draws from
// N(100, 10) below 85.
void TestAirbrush::dotRateAndNormalDraws()
{
    SprayRig rig(1, QPoint(40, 40));
    const int ticks = 2000;
    long dots = 0;
    for (int i = 0; i < ticks; ++i) {
        rig.tick();
        dots += countColour(rig.airbrush.SprayStamp(), Red);
    }
    // Dots per disc pixel per tick: 208 is the disc's pixel count. The bounds 0.062 to 0.072
    // bracket the expected 0.067.
    const double rate = double(dots) / (208.0 * ticks);
    QVERIFY2(rate > 0.062 && rate < 0.072, qPrintable(QString::number(rate)));

    Airbrush airbrush;
    const int n = 100000;
    double sum = 0;
    double squares = 0;
    for (int i = 0; i < n; ++i) {
        const double v = airbrush.nextNormal();
        sum += v;
        squares += v * v;
    }
    const double mean = sum / n;
    // Population deviation from the mean of the squares minus the squared mean.
    const double deviation = std::sqrt(squares / n - mean * mean);
    // The standard error of the mean is 10 / sqrt(100000), about 0.03, so the 0.2 tolerance is
    // about six of them.
    QVERIFY2(std::abs(mean - 100) < 0.2, qPrintable(QString::number(mean)));
    QVERIFY2(std::abs(deviation - 10) < 0.2, qPrintable(QString::number(deviation)));
}

void TestAirbrush::tickAfterTheStrokeStopsTheTimer()
{
    SprayRig rig(1, QPoint(0, 0));
    rig.state.Tool = ToolKind::Airbrush;
    ToolController tools;
    ToolContext ctx = rig.context();
    // Without a press there is no stroke, so the tick draws nothing and returns false.
    QVERIFY(!tools.sprayTick(ctx)); // no stroke yet
    tools.press(ctx, Qt::LeftButton, QPoint(30, 30));
    QVERIFY(tools.sprayTick(ctx));
    const QImage afterOne = rig.view;
    tools.release(ctx, Qt::LeftButton, QPoint(30, 30));
    // After release the tick returns false and leaves the view exactly as after the one tick.
    QVERIFY(!tools.sprayTick(ctx));
    QCOMPARE(rig.view, afterOne);
}

QTEST_MAIN(TestAirbrush)
#include "tst_airbrush.moc"
