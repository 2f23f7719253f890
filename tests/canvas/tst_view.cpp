// The canvas view: scroll-box layout, display origin, offset text, zoom
// changes, commit and rebuild, transparency display.

#include "canvas/canvasview.h"
#include "canvas/editor.h"
#include "canvas/editorstate.h"
#include "canvas/scrollboxlayout.h"
#include "canvas/viewimage.h"
#include "viewfixture.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace viewfixture;

// Lets QFETCH carry ScrollBoxInput values through the data-driven layout test; without it the
// addColumn and QFETCH calls for that type would not compile.
Q_DECLARE_METATYPE(ScrollBoxInput)

namespace {

// Each character is one palette index per pixel, and each row is the one above shifted left by
// one, so no two rows or columns match and a scaled or transposed view would fail a grid compare.
const QStringList Stripes = {"1234", "2341", "3412"};
// A uniform 3 x 2 picture of index 5, useful where only a single colour should appear or a second
// picture must be told apart from the first.
const QStringList Plain = {"555", "555"};

// Builds a 16-bit bitmap filled with one colour; the single-page tests use it, while collections
// here are built from indexed grids.
QImage rgb16(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB16);
    image.fill(colour);
    return image;
}

} // namespace

// Runs the canvas tests in two groups: pure functions (scroll-box layout, display origin, offset
// text) fed from data tables, then Editor and CanvasView scenarios that check zoom steps, commits,
// reloads and the transparency display against the view and picture grids.
class TestView : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void displayOrigin_data();
    void displayOrigin();
    void offsetText_data();
    void offsetText();

    void widgetsAndNames();
    void scrollBoxFollowsLayout();
    void mouseInViewPixels();
    void zoomCycle_data();
    void zoomCycle();
    void zoomEndsTypingAndStrokes();
    void strokeSurvivesZoomRoundTrip();
    void partialCellsBecomeWholeCells();
    void rebuildCommitsIntoShownPicture();
    void reloadOfSamePictureKeepsEdits();
    void commitKeepsZoomAndTakesViewSize();
    void commitOutsideListDoesNothing();
    void singlePageOfAnySize();
    void transparencyDisplay();
    void transparencyFollowsPaletteAndZoom();
};

void TestView::layout_data()
{
    QTest::addColumn<ScrollBoxInput>("input");
    QTest::addColumn<QRect>("expected");

    // Base input for an open document; the bar sizes of 16 and 17 are what the "too wide" and "too
    // high" rows add to the box.
    auto open = [](int w, int h, int cw, int ch) {
        ScrollBoxInput in;
        in.viewWidth = w;
        in.viewHeight = h;
        in.clientWidth = cw;
        in.clientHeight = ch;
        in.documentOpen = true;
        in.horizontalBarHeight = 16;
        in.verticalBarWidth = 17;
        return in;
    };
    // Turns on position display and sets the picture offset and display origin; passing show =
    // false keeps the values but asks the layout to ignore them.
    auto shown = [](ScrollBoxInput in, int ox, int oy, int gx, int gy, bool show = true) {
        in.showPosition = show;
        in.offsetX = ox;
        in.offsetY = oy;
        in.originX = gx;
        in.originY = gy;
        return in;
    };

    // The box is the view plus 4 (104 x 54), centred: (800 - 104) / 2 = 348 and (600 - 54) / 2 =
    // 273.
    QTest::newRow("small view centred") << open(100, 50, 800, 600) << QRect(348, 273, 104, 54);
    // (801 - 104) / 2 = 348.5 and (601 - 54) / 2 = 273.5 both truncate, so one extra pixel of
    // panel changes nothing.
    QTest::newRow("odd room truncates") << open(100, 50, 801, 601) << QRect(348, 273, 104, 54);
    QTest::newRow("view larger than panel: panel size")
        << open(800, 600, 500, 400) << QRect(0, 0, 500, 400);
    QTest::newRow("large view takes the whole panel")
        << open(2560, 1920, 1000, 800) << QRect(0, 0, 1000, 800);
    // A maximised window on a 1366 x 768 screen shows a 1024 x 768 page...
    QTest::newRow("page fits a large panel")
        << open(1024, 768, 1366, 780) << QRect(169, 4, 1028, 772);
    // ... and one row less of panel brings a vertical bar.
    QTest::newRow("page one row too high")
        << open(1024, 768, 1366, 771) << QRect(160, 0, 1045, 771);
    // 704 is wider than the 600 panel, so the width is clamped and the 16-pixel bar makes the
    // height 104 + 16 = 120, centred at (500 - 120) / 2 = 190.
    QTest::newRow("too wide: horizontal bar adds height")
        << open(700, 100, 600, 500) << QRect(0, 190, 600, 120);
    // 704 is higher than the 600 panel, so the height is clamped and the width becomes 104 + 17 =
    // 121, placed at (500 - 121) / 2 = 189.5, truncated to 189.
    QTest::newRow("too high: vertical bar adds width")
        << open(100, 700, 500, 600) << QRect(189, 0, 121, 600);
    // Centred left 348 plus offset 10 plus origin -50 gives 308; centred top 248 plus -20 and -50
    // gives 178.
    QTest::newRow("offsets and origin move the box")
        << shown(open(100, 100, 800, 600), 10, -20, -50, -50) << QRect(308, 178, 104, 104);
    QTest::newRow("offsets ignored unless shown")
        << shown(open(100, 100, 800, 600), 10, -20, -50, -50, false) << QRect(348, 248, 104, 104);
    // 348 - 900 - 50 and 248 - 999 - 50 are both negative, and the layout clamps them to 0 instead
    // of pushing the box off the panel.
    QTest::newRow("very negative offsets stop at 0")
        << shown(open(100, 100, 800, 600), -900, -999, -50, -50) << QRect(0, 0, 104, 104);
    // The box is 404 x 404, centred at 198 and 98; the offset of 5 is added as is, giving 203 and
    // 103.
    QTest::newRow("offsets are not scaled by zoom")
        << shown(open(400, 400, 800, 600), 5, 5, 0, 0) << QRect(203, 103, 404, 404);

    // With no document the view size is irrelevant; the expected box is a 4 x 4 square whose
    // corner sits at the panel centre (400, 300).
    ScrollBoxInput closed = open(0, 0, 800, 600);
    closed.documentOpen = false;
    QTest::newRow("no document: corner at panel centre") << closed << QRect(400, 300, 4, 4);
    // Even extreme offsets with position display on leave the closed-document box where it was.
    closed = shown(closed, -900, -900, -50, -50);
    QTest::newRow("no document ignores offsets") << closed << QRect(400, 300, 4, 4);
}

void TestView::layout()
{
    QFETCH(ScrollBoxInput, input);
    QFETCH(QRect, expected);
    // ScrollBoxLayout is compared as a QRect, so its result must be convertible to one.
    QCOMPARE(ScrollBoxLayout(input), expected);
}

void TestView::displayOrigin_data()
{
    // Each picture: width, height, offset x, offset y.
    QTest::addColumn<QList<QList<int>>>("pictures");
    QTest::addColumn<QPoint>("origin");

    // -(101) / 2 truncates toward zero to -50, the same origin as a 100-pixel picture.
    QTest::newRow("maximum 101 gives -50")
        << QList<QList<int>>{{101, 101, 0, 0}} << QPoint(-50, -50);
    QTest::newRow("new collection") << QList<QList<int>>{{100, 100, 0, 0}} << QPoint(-50, -50);
    QTest::newRow("new single page") << QList<QList<int>>{{640, 480, 0, 0}} << QPoint(-320, -240);
    // The largest right edge is max(100 + 10, 20 + 95) = 115, giving -57; the largest bottom edge
    // is max(50 - 5, 80 + 0) = 80, giving -40.
    QTest::newRow("largest edge over all pictures")
        << QList<QList<int>>{{100, 50, 10, -5}, {20, 80, 95, 0}} << QPoint(-57, -40);
    // The right edge 10 - 20 = -10 and the bottom edge 10 - 30 = -20 are both taken as 0, so the
    // origin is 0.
    QTest::newRow("edges left of zero count as zero")
        << QList<QList<int>>{{10, 10, -20, -30}} << QPoint(0, 0);
    QTest::newRow("no pictures") << QList<QList<int>>{} << QPoint(0, 0);
}

void TestView::displayOrigin()
{
    QFETCH(QList<QList<int>>, pictures);
    QFETCH(QPoint, origin);

    // Each row checks the free function and the Editor method against the same document, so both
    // must agree.
    Editor editor;
    EditorState &state = editor.State;
    newDocument(state);
    for (const QList<int> &p : pictures) {
        QImage bitmap(p[0], p[1], QImage::Format_Indexed8);
        // The bitmap takes the document's colour table so StiPicture can accept it as an indexed
        // picture of that palette.
        bitmap.setColorTable(state.Document.Header.PaletteHandle);
        bitmap.fill(0);
        StiPicture picture(&state.Document.Header, bitmap);
        // Offsets are narrowed to int16_t because that is the picture fields' type; every table
        // value fits.
        picture.OffsetX = std::int16_t(p[2]);
        picture.OffsetY = std::int16_t(p[3]);
        state.Document.append(picture);
    }
    QCOMPARE(ComputeDisplayOrigin(state.Document), origin);

    editor.ComputeDisplayOrigin();
    QCOMPARE(QPoint(state.DisplayOriginX, state.DisplayOriginY), origin);
}

void TestView::offsetText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filtered");
    QTest::addColumn<int>("value"); // INT_MIN: no value (nothing to apply)

    // Marks rows where OffsetTextValue must return an empty optional.
    const int none = INT_MIN;
    QTest::newRow("letter dropped") << "1a2"
                                    << "12" << none;
    QTest::newRow("trailing minus dropped") << "5-"
                                            << "5" << none;
    QTest::newRow("minus alone") << "-"
                                 << "-" << none;
    QTest::newRow("empty") << ""
                           << "" << none;
    QTest::newRow("leading minus kept") << "-12"
                                        << "-12" << -12;
    // Only a minus in the first position survives the filter; the row still has no value even
    // though "-3" would parse, so the value is taken from the raw text, not from the filtered
    // text.
    QTest::newRow("second minus dropped") << "--3"
                                          << "-3" << none;
    QTest::newRow("minus after letter dropped") << "a-1"
                                                << "1" << none;
    QTest::newRow("plain number") << "12"
                                  << "12" << 12;
    QTest::newRow("leading zeros") << "007"
                                   << "007" << 7;
    // Values are clamped to ±999 instead of rejected, as this row and the next show.
    QTest::newRow("held to the edit's maximum") << "5000"
                                                << "5000" << 999;
    // Twenty digits overflow any 64-bit integer, yet the result is still clamped to -999 rather
    // than failing.
    QTest::newRow("beyond 32 bits") << "-99999999999999999999"
                                    << "-99999999999999999999" << -999;
}

void TestView::offsetText()
{
    QFETCH(QString, text);
    QFETCH(QString, filtered);
    QFETCH(int, value);

    QCOMPARE(FilterOffsetText(text), filtered);
    const std::optional<int> parsed = OffsetTextValue(text);
    // The test requires a value exactly when the row gives one, and then checks that the two are
    // equal.
    QCOMPARE(parsed.has_value(), value != INT_MIN);
    if (parsed)
        QCOMPARE(*parsed, value);
}

void TestView::widgetsAndNames()
{
    Editor editor;
    CanvasView canvas(editor);
    // The object names are fixed strings that the layout and lookup code depend on, so they are
    // part of the contract checked here.
    QCOMPARE(canvas.objectName(), QStringLiteral("P1"));
    auto *box = canvas.findChild<QScrollArea *>(QStringLiteral("SB1"));
    QVERIFY(box);
    QCOMPARE(box, canvas.scrollBox());
    auto *image = canvas.findChild<ViewImage *>(QStringLiteral("I1"));
    QVERIFY(image);
    QCOMPARE(image, canvas.image());
    // The ViewImage must be the scroll area's own widget, so it scrolls with the box.
    QCOMPARE(box->widget(), image);
    QCOMPARE(box->frameWidth(), ScrollBoxBorder);
    // The box has no maximum size of its own; its size comes only from ScrollBoxLayout.
    QCOMPARE(box->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TestView::scrollBoxFollowsLayout()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Stripes});
    CanvasView canvas(editor);
    canvas.resize(900, 700);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));

    // Rebuilds ScrollBoxInput from the live widgets so each geometry check compares the canvas
    // with what ScrollBoxLayout would return for the same state.
    auto input = [&](int w, int h) {
        ScrollBoxInput in;
        in.viewWidth = w;
        in.viewHeight = h;
        in.clientWidth = canvas.contentsRect().width();
        in.clientHeight = canvas.contentsRect().height();
        in.documentOpen = true;
        in.showPosition = canvas.showPosition();
        in.offsetX = state.Document.picture(0).OffsetX;
        in.offsetY = state.Document.picture(0).OffsetY;
        in.originX = state.DisplayOriginX;
        in.originY = state.DisplayOriginY;
        // Bar sizes are read from the scroll bars' size hints, the same source the layout is
        // expected to use.
        in.horizontalBarHeight = canvas.scrollBox()->horizontalScrollBar()->sizeHint().height();
        in.verticalBarWidth = canvas.scrollBox()->verticalScrollBar()->sizeHint().width();
        return ScrollBoxLayout(in);
    };

    // A big view fills the whole panel and scrolls.
    QImage big(1000, 800, QImage::Format_RGB32);
    big.fill(Qt::white);
    // A 1000 x 800 view in a 900 x 700 window is larger than the panel, so the box should fill the
    // contents rect and show both bars.
    editor.RenderView(big, 1);
    QCOMPARE(canvas.image()->size(), QSize(1000, 800));
    QCOMPARE(canvas.scrollBox()->geometry(), canvas.contentsRect());
    QCOMPARE(canvas.scrollBox()->geometry(), input(1000, 800));
    // QTRY_VERIFY waits, since a scroll bar's visibility can change only after pending layout
    // events are processed.
    QTRY_VERIFY(canvas.scrollBox()->horizontalScrollBar()->isVisible());
    QVERIFY(canvas.scrollBox()->verticalScrollBar()->isVisible());

    // The picture's own view, shown at its display position.
    state.Document.picture(0).OffsetX = 30;
    state.Document.picture(0).OffsetY = -1000;
    // The display origin has to be recomputed after the offsets change and before the view is
    // refreshed, or the box would be placed using the old origin.
    editor.ComputeDisplayOrigin();
    canvas.setShowPosition(true);
    editor.UpdateView(false);
    // UpdateView without a reload still replaces the rendered 1000 x 800 image with the 4 x 3
    // picture at zoom 1.
    QCOMPARE(canvas.image()->size(), QSize(4, 3));
    const QRect placed = input(4, 3);
    QCOMPARE(canvas.scrollBox()->geometry(), placed);
    // OffsetY -1000 puts the box far above the panel, and the clamp at 0 holds its top there.
    QCOMPARE(placed.top(), 0);
    // Origin: -(4 + 30) / 2 = -17 across, 0 down (3 - 1000 is below 0).
    QCOMPARE(placed.left(), (900 - 8) / 2 + 30 - 17);

    // A resize of the panel lays the box out again.
    canvas.resize(600, 500);
    // QTRY_COMPARE is needed because the new layout takes effect from the resize event, not from
    // the resize call itself.
    QTRY_COMPARE(canvas.scrollBox()->geometry(), input(4, 3));
}

void TestView::mouseInViewPixels()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Stripes});
    CanvasView canvas(editor);
    canvas.resize(400, 300);
    editor.UpdateView(false);
    // Two zoom steps take a collection from 1 to 4, so view pixels and picture pixels differ.
    editor.ChangeZoom(1);
    editor.ChangeZoom(1);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));

    QSignalSpy pressed(&canvas, &CanvasView::mousePressed);
    QSignalSpy moved(&canvas, &CanvasView::mouseMoved);
    QSignalSpy released(&canvas, &CanvasView::mouseReleased);
    // The press position in the image widget is emitted unchanged, which shows that the signals
    // carry view-pixel coordinates, not picture cells.
    QTest::mousePress(canvas.image(), Qt::RightButton, {}, QPoint(9, 5));
    QTest::mouseMove(canvas.image(), QPoint(12, 7));
    QTest::mouseRelease(canvas.image(), Qt::RightButton, {}, QPoint(13, 8));
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(pressed[0][1].toPoint(), QPoint(9, 5));
    // Only the last move is checked; the test framework may deliver more than one move event.
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last()[0].toPoint(), QPoint(12, 7));
    QCOMPARE(released.size(), 1);
    QCOMPARE(released[0][1].toPoint(), QPoint(13, 8));

    // Over the panel outside the box: translated by the box's position only.
    const QPoint onPanel(2, 3);
    // The point must lie outside the box, so the release goes to the canvas rather than to the
    // image.
    QVERIFY(!canvas.scrollBox()->geometry().contains(onPanel));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, onPanel);
    QCOMPARE(released.size(), 2);
    QCOMPARE(released[1][0].value<Qt::MouseButton>(), Qt::LeftButton);
    // Panel events are translated into the image's frame by subtracting the box position, with no
    // clamping to the image.
    QCOMPARE(released[1][1].toPoint(), onPanel - canvas.scrollBox()->pos());
}

void TestView::zoomCycle_data()
{
    QTest::addColumn<uint>("typeCode");
    QTest::addColumn<QList<int>>("zooms");

    // A collection cycles 1, 2, 4 and back to 1; a single page only goes between 1 and 2.
    QTest::newRow("collection") << uint(MultiPage) << QList<int>{2, 4, 1, 2, 4};
    QTest::newRow("single page") << uint(SinglePage) << QList<int>{2, 1, 2, 1};
}

void TestView::zoomCycle()
{
    QFETCH(uint, typeCode);
    QFETCH(QList<int>, zooms);

    Editor editor;
    EditorState &state = editor.State;
    QSize size;
    if (typeCode == SinglePage) {
        newDocument(state, SinglePage);
        // A 640 x 480 page is used because that size is a single page's usual size;
        // singlePageOfAnySize covers other sizes.
        state.Document.append(StiPicture(&state.Document.Header, rgb16(640, 480, qRgb(8, 16, 24))));
        size = QSize(640, 480);
    } else {
        collection(state, {Stripes});
        size = QSize(4, 3);
    }
    // UpdateView shows the current picture, so it must be set before the first refresh.
    state.CurrentPicture = 0;
    editor.UpdateView(false);
    QCOMPARE(editor.view().size(), size);

    for (int zoom : zooms) {
        editor.ChangeZoom(1);
        QCOMPARE(state.Zoom, zoom);
        QCOMPARE(editor.view().size(), size * zoom);
        // The view is 32-bit RGB at every zoom, whatever the picture's own format.
        QCOMPARE(editor.view().format(), QImage::Format_RGB32);
    }

    // Step 0 always returns to 1; from 1, z - 1 returns to any zoom z.
    for (int zoom : {2, 4, 1}) {
        // Zoom 4 is not in the single-page cycle, so that round trip is skipped.
        if (typeCode == SinglePage && zoom == 4)
            continue;
        editor.ChangeZoom(0);
        QCOMPARE(state.Zoom, 1);
        QCOMPARE(editor.view().size(), size);
        // From zoom 1 a step of z - 1 lands on z: 1 gives 2, 3 gives 4, and 0 stays at 1.
        editor.ChangeZoom(zoom - 1);
        QCOMPARE(state.Zoom, zoom);
        QCOMPARE(editor.view().size(), size * zoom);
    }
    // After the last step the zoom is 1 for a collection, so the view's grid still matches the
    // picture.
    if (typeCode != SinglePage)
        QCOMPARE(viewGrid(editor.view(), state.Zoom), Stripes);
}

void TestView::zoomEndsTypingAndStrokes()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Stripes});
    editor.UpdateView(false);

    QSignalSpy replaced(&editor, &Editor::viewReplaced);
    // Puts the editor in text typing with a stroke in progress; the pen is chosen while typing is
    // active so that both states are live at once.
    const auto startTypingAndStroke = [&] {
        state.Tool = ToolKind::TextPlace;
        editor.press(Qt::LeftButton, QPoint(1, 1));
        QCOMPARE(state.Tool, ToolKind::TextTyping);
        state.Tool = ToolKind::Pen; // changed under a pressed button
        editor.press(Qt::LeftButton, QPoint(1, 1));
        QVERIFY(editor.Tools.strokeActive());
        state.Tool = ToolKind::TextTyping;
    };
    startTypingAndStroke();
    editor.ChangeZoom(1);
    // A zoom change ends typing by returning to text placement and drops the stroke.
    QCOMPARE(state.Tool, ToolKind::TextPlace);
    QVERIFY(!editor.Tools.strokeActive());
    // Each zoom change emits viewReplaced once.
    QCOMPARE(replaced.size(), 1);

    // A commit goes through the zoom change too.
    startTypingAndStroke();
    // CommitView(-1) passes through a zoom change, so it also ends typing and strokes, and it
    // leaves the zoom as it was.
    editor.CommitView(-1);
    QCOMPARE(state.Tool, ToolKind::TextPlace);
    QVERIFY(!editor.Tools.strokeActive());
    QCOMPARE(state.Zoom, 2);
    QCOMPARE(replaced.size(), 3); // the commit replaced the view twice

    // A refresh without a reload keeps the view (and its pens and font).
    editor.UpdateView(false);
    // Without ReloadView, UpdateView keeps the same view object and emits nothing.
    QCOMPARE(replaced.size(), 3);

    // Other tools stay.
    state.Tool = ToolKind::Pen;
    editor.ChangeZoom(1);
    QCOMPARE(state.Tool, ToolKind::Pen);
}

void TestView::strokeSurvivesZoomRoundTrip()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Stripes});
    editor.ChangeZoom(1);
    editor.ChangeZoom(1);
    QCOMPARE(state.Zoom, 4);
    editor.UpdateView(false);
    QCOMPARE(editor.view().size(), QSize(16, 12));

    // A stroke of whole cells at zoom 4.
    paintCell(editor.view(), 4, 0, 0, 6);
    paintCell(editor.view(), 4, 1, 1, 6);
    paintCell(editor.view(), 4, 2, 2, 6);
    const QStringList stroke = {"6234", "2641", "3462"};
    QCOMPARE(viewGrid(editor.view(), 4), stroke);

    // ChangeZoom(0) rebuilds the view at zoom 1 from the current view, not from the picture, so
    // the stroke is kept.
    editor.ChangeZoom(0);
    QCOMPARE(viewGrid(editor.view(), 1), stroke);
    editor.ChangeZoom(3);
    QCOMPARE(state.Zoom, 4);
    QCOMPARE(viewGrid(editor.view(), 4), stroke);
    // Nothing reached the picture: the zoom change works on the view only.
    QCOMPARE(pictureGrid(state, 0), Stripes);
}

void TestView::partialCellsBecomeWholeCells()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Plain});
    // Setting Zoom directly before the first UpdateView gives a 12 x 8 view.
    state.Zoom = 4;
    editor.UpdateView(false);

    // A thin diagonal line and a 2x2 dot across cell borders.
    QPainter painter(&editor.view());
    painter.setPen(QColor(toQRgb(paletteColour(1))));
    painter.drawLine(0, 0, 11, 7);
    painter.fillRect(QRect(3, 3, 2, 2), QColor(toQRgb(paletteColour(2))));
    painter.end();
    // The painting happens behind the editor's back, so viewChanged must be called for it to see
    // the edit.
    editor.viewChanged();

    // Going to zoom 1 and back to 4 must reduce every 4 x 4 cell to one colour, even where the
    // line and the 2 x 2 dot cover only part of a cell.
    editor.ChangeZoom(0);
    editor.ChangeZoom(3);
    const QStringList grid = viewGrid(editor.view(), 4);
    QCOMPARE(grid.size(), 2);
    // The check requires that no row contains '?'.
    for (const QString &row : grid)
        QVERIFY2(!row.contains(u'?'), qPrintable(grid.join(u'/')));
}

void TestView::rebuildCommitsIntoShownPicture()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Stripes, Plain});
    state.Zoom = 2;
    editor.UpdateView(false);
    QCOMPARE(state.ShownPicture, 0);
    QVERIFY(!state.ReloadView);

    paintCell(editor.view(), 2, 3, 0, 6);
    // The view is marked dirty by hand because paintCell only paints pixels.
    state.ViewDirty = true;

    // Choose picture 1: the edit goes into picture 0, never into picture 1.
    state.CurrentPicture = 1;
    state.ReloadView = true;
    editor.UpdateView(false);
    // Cell (3, 0) of picture 0 became index 6, giving "1236".
    QCOMPARE(pictureGrid(state, 0), QStringList({"1236", "2341", "3412"}));
    QCOMPARE(pictureGrid(state, 1), Plain);
    QCOMPARE(state.ShownPicture, 1);
    QVERIFY(!state.ViewDirty);
    QVERIFY(!state.ReloadView);
    // A reload keeps the zoom, so picture 1 appears at zoom 2 straight away.
    QCOMPARE(state.Zoom, 2);
    QCOMPARE(viewGrid(editor.view(), 2), Plain);
}

void TestView::reloadOfSamePictureKeepsEdits()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Stripes});
    editor.UpdateView(false);

    // A refresh without a reload leaves the view alone.
    paintCell(editor.view(), 1, 0, 2, 5);
    state.ViewDirty = true;
    editor.UpdateView(false);
    // A refresh without a reload neither commits nor clears the dirty flag.
    QVERIFY(state.ViewDirty);
    QCOMPARE(pictureGrid(state, 0), Stripes);

    // A reload while dirty commits first, then shows the picture again.
    state.ReloadView = true;
    editor.UpdateView(false);
    const QStringList edited = {"1234", "2341", "5412"};
    // Row 2 of the picture now starts with 5, and the reloaded view shows the same grid.
    QCOMPARE(pictureGrid(state, 0), edited);
    QCOMPARE(viewGrid(editor.view(), 1), edited);
    QVERIFY(!state.ViewDirty);
}

void TestView::commitKeepsZoomAndTakesViewSize()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Stripes, Plain});
    state.Zoom = 2;
    editor.UpdateView(false);

    // Like an import: the view gets a bitmap of another size at zoom 1.
    editor.ChangeZoom(0);
    // A 2 x 4 indexed bitmap replaces the 4 x 3 view at zoom 1, and the next step scales it to 4 x
    // 8 at zoom 2.
    editor.RenderView(indexedPicture(state.Document, {"12", "34", "56", "78"}), 1);
    editor.ChangeZoom(1);
    state.ViewDirty = true;

    editor.CommitView(-1);
    // The commit returns to the zoom it started at and keeps the view's size, not the picture's
    // old 4 x 3.
    QCOMPARE(state.Zoom, 2);
    QCOMPARE(editor.view().size(), QSize(4, 8));
    QVERIFY(state.ViewDirty); // the caller's business
    // Entry 7 holds entry 0's colour, so its pixels match index 0.
    QCOMPARE(pictureGrid(state, 0), QStringList({"12", "34", "56", "08"}));
    QCOMPARE(pictureGrid(state, 1), Plain);
}

void TestView::commitOutsideListDoesNothing()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {Stripes});
    editor.UpdateView(false);
    paintCell(editor.view(), 1, 0, 0, 6);

    // Index 1 is just past the one-picture list and 99 is far past it; neither adds a picture nor
    // touches picture 0.
    editor.CommitView(1);
    editor.CommitView(99);
    QCOMPARE(state.Document.count(), 1);
    QCOMPARE(pictureGrid(state, 0), Stripes);

    // With no current picture even an in-range index commits nothing.
    state.CurrentPicture = -1;
    editor.CommitView(0);
    QCOMPARE(pictureGrid(state, 0), Stripes);
}

void TestView::singlePageOfAnySize()
{
    // A single page is not assumed to be 640 x 480.
    Editor editor;
    EditorState &state = editor.State;
    newDocument(state, SinglePage);
    QImage page = rgb16(800, 600, qRgb(0, 0, 0));
    // Near-white in 16 bits at the far corner checks that the whole 800 x 600 page is carried
    // through, not a 640 x 480 part of it.
    page.setPixel(799, 599, qRgb(248, 252, 248));
    state.Document.append(StiPicture(&state.Document.Header, page));
    state.CurrentPicture = 0;
    editor.UpdateView(false);
    QCOMPARE(editor.view().size(), QSize(800, 600));
    editor.ChangeZoom(1);
    QCOMPARE(editor.view().size(), QSize(1600, 1200));
    // At zoom 2 the corner pixel lands at (1599, 1199) and shows as full white.
    QCOMPARE(editor.view().pixel(1599, 1199) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);

    // Only two of the four pixels of the 2 x 2 cell at the origin are painted red, yet the
    // committed pixel (0, 0) must read red.
    editor.view().setPixel(0, 0, qRgb(255, 0, 0));
    editor.view().setPixel(1, 1, qRgb(255, 0, 0));
    editor.CommitView(-1);
    const QImage *bitmap = state.Document.picture(0).GetBitmap();
    QVERIFY(bitmap);
    // The commit scales back to the page's own 800 x 600 size.
    QCOMPARE(bitmap->size(), QSize(800, 600));
    QCOMPARE(bitmap->pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    QCOMPARE(bitmap->pixel(799, 599) & 0xFFFFFF, 0xFFFFFFu);
}

void TestView::transparencyDisplay()
{
    Editor editor;
    EditorState &state = editor.State;
    // Entry 7 has the colour of entry 0 and must be see-through too.
    collection(state, {{"0173", "3070"}});
    CanvasView canvas(editor);
    canvas.resize(300, 200);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    // UpdateView(true) turns the see-through display on; it is the only call here that does so.
    editor.UpdateView(true);
    QVERIFY(editor.transparencyShown());
    // The key colour is palette entry 0's colour.
    QCOMPARE(editor.TransparentColour(), paletteColour(0));

    // What the screen shows inside the scroll box, whose background gets a
    // marker colour: '.' where it shows through, 'x' where the view covers it.
    const QRgb marker = qRgb(1, 2, 3);
    QWidget *viewport = canvas.scrollBox()->viewport();
    QPalette palette = viewport->palette();
    palette.setColor(QPalette::Window, QColor(marker));
    viewport->setPalette(palette);
    auto seen = [&] {
        // The grab is limited to the image's size at the viewport's corner; each pixel is marked
        // by whether the background marker shows through.
        const QImage shown = viewport->grab(QRect(QPoint(0, 0), canvas.image()->size())).toImage();
        QStringList rows;
        for (int y = 0; y < shown.height(); ++y) {
            QString row;
            for (int x = 0; x < shown.width(); ++x)
                row += (shown.pixel(x, y) & 0xFFFFFF) == (marker & 0xFFFFFF) ? u'.' : u'x';
            rows << row;
        }
        return rows;
    };
    // Row "0173" shows through at indices 0 and 7, giving ".x.x"; row "3070" gives "x...".
    QCOMPARE(seen(), QStringList({".x.x", "x..."}));

    const QImage shown = viewport->grab().toImage();
    // A covered pixel shows the plain palette colour of its index, here entry 1.
    QCOMPARE(shown.pixel(1, 0) & 0xFFFFFF, toQRgb(paletteColour(1)) & 0xFFFFFF);

    // Painting is shown at once, see-through where it uses the key colour.
    paintCell(editor.view(), 1, 1, 0, 0);
    paintCell(editor.view(), 1, 0, 0, 4);
    // Only the changed 2 x 1 rectangle is reported, which must be enough for the display to update
    // at once.
    editor.viewChanged(QRect(0, 0, 2, 1));
    // Cell (1, 0) is now index 0 and shows through, cell (0, 0) is index 4 and is covered, giving
    // "x..x".
    QCOMPARE(seen(), QStringList({"x..x", "x..."}));

    // Button up: everything opaque.
    editor.UpdateView(false);
    QVERIFY(!editor.transparencyShown());
    QCOMPARE(seen(), QStringList({"xxxx", "xxxx"}));
}

void TestView::transparencyFollowsPaletteAndZoom()
{
    Editor editor;
    EditorState &state = editor.State;
    collection(state, {{"01", "10"}});
    CanvasView canvas(editor);
    editor.UpdateView(true);

    QWidget *viewport = canvas.scrollBox()->viewport();
    QPalette palette = viewport->palette();
    palette.setColor(QPalette::Window, Qt::black);
    viewport->setPalette(palette);
    auto seeThrough = [&](int x, int y) {
        const QImage shown = viewport->grab().toImage();
        // The whole pixel is compared with opaque black, so any tint or partial alpha counts as
        // covered.
        return shown.pixel(x, y) == QColor(Qt::black).rgb();
    };
    QVERIFY(seeThrough(0, 0));
    QVERIFY(!seeThrough(1, 0));

    // The zoom change keeps the display on while the button is down.
    editor.ChangeZoom(1);
    QVERIFY(editor.transparencyShown());
    // At zoom 2 pixel (1, 1) is inside cell (0, 0), index 0, and pixel (2, 1) is inside cell (1,
    // 0), index 1.
    QVERIFY(seeThrough(1, 1));
    QVERIFY(!seeThrough(2, 1));

    // Entry 0 takes entry 1's colour: the next refresh uses the new key
    // (the palette change asks for a reload, as it does in the window).
    state.Document.PaletteEntry(0, int(paletteColour(1)));
    state.ReloadView = true;
    editor.UpdateView(true);
    QCOMPARE(editor.TransparentColour(), paletteColour(1));
    QVERIFY(seeThrough(0, 0));
    // Pixel (2, 0) is in cell (1, 0), index 1, which now matches the key.
    QVERIFY(seeThrough(2, 0));
}

// Creates the application object the widget tests need and runs every private slot in declaration
// order.
QTEST_MAIN(TestView)
#include "tst_view.moc"
