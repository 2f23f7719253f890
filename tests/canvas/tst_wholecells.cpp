// The whole-cell step: after each tool action at zoom 2 and 4 the view shows
// exactly what the commit keeps, and the committed picture is the one the
// action gives without the step.

#include "canvas/editor.h"
#include "canvas/tools.h"
#include "canvas/wholecells.h"
#include "support/cellcheck.h"
#include "viewfixture.h"

#include <QTest>

#include <memory>

using namespace viewfixture;

namespace {

// One event of a tool action, in view pixels at zoom 4 (scaled to the zoom
// of the row, so that the points fall on the same picture pixels).
struct Step
{
    enum Kind
    {
        Press,
        Move,
        Release,
        Tick,
        Key
    };
    Kind kind = Press;
    QPoint at;
    int key = 0;
    QString text;
};

Step press(int x, int y)
{
    return {Step::Press, {x, y}, 0, {}};
}
Step move(int x, int y)
{
    return {Step::Move, {x, y}, 0, {}};
}
Step release(int x, int y)
{
    return {Step::Release, {x, y}, 0, {}};
}
Step tick()
{
    return {Step::Tick, {}, 0, {}};
}
Step key(int code, const QString &text = QString())
{
    return {Step::Key, {}, code, text};
}
Step type(QChar c)
{
    return key(Qt::Key_unknown, QString(c));
}

// Stripes of three colours in blocks, so that fills, erasing and shapes meet
// borders inside the picture.
QStringList blocks()
{
    QStringList rows;
    for (int y = 0; y < 16; ++y) {
        QString row;
        for (int x = 0; x < 24; ++x)
            row += PixelGrid::charOf((x / 6 + y / 4) % 3 + 2);
        rows << row;
    }
    return rows;
}

// A document with one picture shown at zoom, the canvas, the tools and the
// kept colours; act() runs one event, with the whole-cell step when asked.
struct Rig
{
    Rig(int zoom, bool singlePage, bool wholeCells) : wholeCells(wholeCells)
    {
        if (singlePage) {
            newDocument(state, SinglePage);
            const QStringList grid = blocks();
            QImage page(int(grid.first().size()), int(grid.size()), QImage::Format_RGB32);
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    page.setPixel(x, y, toQRgb(paletteColour(PixelGrid::indexOf(grid[y][x]))));
            state.Document.append(StiPicture(&state.Document.Header, page));
            state.CurrentPicture = 0;
        } else {
            collection(state, {blocks()});
        }
        state.Zoom = zoom;
        state.ForeColor = paletteColour(1);
        state.BackColor = paletteColour(3);
        editor.UpdateView(false);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        font.setItalic(true);
        tools.text().setFont(font, QColor(250, 10, 20));
    }

    void act(const Step &step)
    {
        ToolContext ctx{editor.view(), state, {}, {}, paletteColour(0), {}};
        ctx.keptColour = wholeCells ? &kept : nullptr;
        const QPoint at = step.at * state.Zoom / 4;
        switch (step.kind) {
        case Step::Press:
            tools.press(ctx, Qt::LeftButton, at);
            break;
        case Step::Move:
            tools.move(ctx, at);
            break;
        case Step::Release:
            tools.release(ctx, Qt::LeftButton, at);
            break;
        case Step::Tick:
            tools.sprayTick(ctx);
            break;
        case Step::Key:
            tools.handleKey(ctx, step.key, step.text);
            break;
        }
    }

    QImage committed()
    {
        editor.CommitView(-1);
        return *state.Document.picture(0).GetBitmap();
    }

    Editor editor;
    EditorState &state = editor.State;
    bool wholeCells;
    ToolController tools;
    KeptColour kept;
};

// A view of Format_RGB32 with cells of several colours: every pixel from a
// small hash, some of them off the palette.
QImage speckled(int width, int height)
{
    QImage view(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int h = (x * 7 + y * 13 + x * y) % 11;
            view.setPixel(x, y,
                          h < 6 ? toQRgb(paletteColour(h)) : qRgb(20 * h, 255 - 17 * h, 9 * h));
        }
    return view;
}

} // namespace

Q_DECLARE_METATYPE(ToolKind)
Q_DECLARE_METATYPE(FillMode)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<Step>)

class TestWholeCells : public QObject
{
    Q_OBJECT
private slots:
    void stepShowsTheRebuiltPicture_data();
    void stepShowsTheRebuiltPicture();
    void onlyCellsMeetingTheAreaChange();
    void keptColourFollowsThePalette();
    void toolActions_data();
    void toolActions();
};

void TestWholeCells::stepShowsTheRebuiltPicture_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("singlePage");
    QTest::newRow("indexed, zoom 1") << 1 << false;
    QTest::newRow("indexed, zoom 2") << 2 << false;
    QTest::newRow("indexed, zoom 4") << 4 << false;
    QTest::newRow("single page, zoom 2") << 2 << true;
}

// The strongest form of "what you see is what you get": after the step over
// the whole view, committing and rebuilding gives back the view unchanged,
// off-palette colours and colours held by two entries included.
void TestWholeCells::stepShowsTheRebuiltPicture()
{
    QFETCH(int, zoom);
    QFETCH(bool, singlePage);
    Rig rig(zoom, singlePage, true);
    QImage &view = rig.editor.view();
    view = speckled(view.width(), view.height());
    const QImage unstepped = view.copy();

    rig.kept.follow(rig.state.Document.Header);
    QCOMPARE(MakeCellsWhole(view, zoom, view.rect(), rig.kept), view.rect());
    QVERIFY2(brokenCell(view, zoom).isEmpty(), qPrintable(brokenCell(view, zoom)));
    const QImage stepped = view.copy();

    const QImage picture = rig.committed();
    rig.state.ReloadView = true;
    rig.editor.UpdateView(false);
    QCOMPARE(rig.editor.view(), stepped);

    // The same picture as the commit of the view without the step.
    Rig plain(zoom, singlePage, false);
    plain.editor.view() = unstepped;
    QCOMPARE(plain.committed(), picture);
}

void TestWholeCells::onlyCellsMeetingTheAreaChange()
{
    KeptColour kept; // true colour until it follows a document
    QImage view = speckled(16, 12);
    const QImage before = view.copy();

    // One pixel inside cell (1, 1) at zoom 4 makes that cell whole, nothing else.
    QCOMPARE(MakeCellsWhole(view, 4, QRect(6, 5, 1, 1), kept), QRect(4, 4, 4, 4));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inCell = QRect(4, 4, 4, 4).contains(x, y);
            // The sample of cell (1, 1) is pixel (6, 6).
            QCOMPARE(view.pixel(x, y), inCell ? before.pixel(6, 6) : before.pixel(x, y));
        }

    // An area reaching outside the view is cut to it; one outside does nothing.
    QCOMPARE(MakeCellsWhole(view, 4, QRect(-10, 9, 13, 50), kept), QRect(0, 8, 4, 4));
    QCOMPARE(view.pixel(0, 11), before.pixel(2, 10));
    QCOMPARE(MakeCellsWhole(view, 4, QRect(20, 0, 5, 5), kept), QRect());
    QCOMPARE(MakeCellsWhole(view, 4, QRect(), kept), QRect());
}

// A palette change between two steps is honoured; an unchanged palette keeps
// the same answers.
void TestWholeCells::keptColourFollowsThePalette()
{
    EditorState state;
    newDocument(state);
    KeptColour kept;
    kept.follow(state.Document.Header);
    const QRgb nearRed = qRgb(250, 5, 5);
    QCOMPARE(kept(nearRed), toQRgb(paletteColour(1)));
    // Entry 7 repeats entry 0: the lower index is the one kept.
    QCOMPARE(kept(toQRgb(paletteColour(7))), toQRgb(paletteColour(0)));

    state.Document.PaletteEntry(9, int(colourValue(251, 4, 4)));
    kept.follow(state.Document.Header);
    QCOMPARE(kept(nearRed), qRgb(251, 4, 4));

    state.Document.New(SinglePage);
    kept.follow(state.Document.Header);
    QCOMPARE(kept(nearRed), nearRed);
}

void TestWholeCells::toolActions_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("singlePage");
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<FillMode>("fillMode");
    QTest::addColumn<int>("tipSize");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<bool>("changes");

    const QList<Step> stroke = {press(5, 6), move(22, 9), move(31, 29), move(9, 41),
                                release(11, 45)};
    const QList<Step> drag = {press(7, 6), move(41, 22), move(26, 51), move(63, 37),
                              release(63, 37)};
    const QList<Step> spray = {press(33, 27), tick(), tick(),
                               move(42, 30),  tick(), release(42, 30)};
    const QList<Step> text = {press(9, 10), type('W'), type('g'),          key(Qt::Key_Backspace),
                              type('j'),    type('|'), key(Qt::Key_Return)};
    const QList<Step> textDropped = {press(9, 10), type('W'), type('g'), key(Qt::Key_Escape)};

    for (const int zoom : {2, 4}) {
        const auto row = [zoom](const char *name) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1, zoom %2").arg(name).arg(zoom)));
        };
        *row("pen") << zoom << false << ToolKind::Pen << FillMode::Empty << 1 << stroke << true;
        *row("pen x3") << zoom << false << ToolKind::Pen << FillMode::Empty << 3 << stroke << true;
        *row("eraser") << zoom << false << ToolKind::Eraser << FillMode::Empty << 1
                       << QList<Step>{press(30, 21), move(47, 34), release(47, 34)} << true;
        *row("line x2") << zoom << false << ToolKind::Line << FillMode::Empty << 2 << drag << true;
        *row("box with border") << zoom << false << ToolKind::Box << FillMode::FillBorder << 1
                                << drag << true;
        *row("box empty x2") << zoom << false << ToolKind::Box << FillMode::Empty << 2 << drag
                             << true;
        *row("ellipse without border")
            << zoom << false << ToolKind::Ellipse << FillMode::NoBorder << 1 << drag << true;
        *row("ellipse empty") << zoom << false << ToolKind::Ellipse << FillMode::Empty << 1 << drag
                              << true;
        *row("fill") << zoom << false << ToolKind::Fill << FillMode::Empty << 1
                     << QList<Step>{press(50, 30), release(50, 30)} << true;
        *row("airbrush") << zoom << false << ToolKind::Airbrush << FillMode::Empty << 1 << spray
                         << true;
        *row("text") << zoom << false << ToolKind::TextPlace << FillMode::Empty << 1 << text
                     << true;
        *row("text dropped") << zoom << false << ToolKind::TextPlace << FillMode::Empty << 1
                             << textDropped << false;
    }
    // A single page keeps true colours (the text's own colour among them).
    QTest::newRow("pen on a single page, zoom 2")
        << 2 << true << ToolKind::Pen << FillMode::Empty << 2 << stroke << true;
    QTest::newRow("text on a single page, zoom 2")
        << 2 << true << ToolKind::TextPlace << FillMode::Empty << 1 << text << true;
}

// After every event of the action every cell of the view is whole; the
// committed picture is the one the action gives without the step.
void TestWholeCells::toolActions()
{
    QFETCH(int, zoom);
    QFETCH(bool, singlePage);
    QFETCH(ToolKind, tool);
    QFETCH(FillMode, fillMode);
    QFETCH(int, tipSize);
    QFETCH(QList<Step>, steps);
    QFETCH(bool, changes);

    Rig whole(zoom, singlePage, true);
    Rig plain(zoom, singlePage, false);
    const QImage original = whole.editor.view().copy();
    const QImage originalPicture = *whole.state.Document.picture(0).GetBitmap();
    for (Rig *rig : {&whole, &plain}) {
        rig->state.Tool = tool;
        rig->state.Fill = fillMode;
        rig->state.TipSize = tipSize;
    }
    for (int i = 0; i < steps.size(); ++i) {
        whole.act(steps[i]);
        plain.act(steps[i]);
        const QString broken = brokenCell(whole.editor.view(), zoom);
        QVERIFY2(broken.isEmpty(),
                 qPrintable(QStringLiteral("cell %1 after event %2").arg(broken).arg(i)));
    }
    if (!changes)
        QCOMPARE(whole.editor.view(), original);

    const QImage shown = whole.editor.view().copy();
    const QImage picture = whole.committed();
    QCOMPARE(picture, plain.committed());
    QCOMPARE(picture != originalPicture, changes);
    // What was shown is what a rebuild from the picture shows.
    whole.state.ReloadView = true;
    whole.editor.UpdateView(false);
    QCOMPARE(whole.editor.view(), shown);
}

QTEST_MAIN(TestWholeCells)
#include "tst_wholecells.moc"
