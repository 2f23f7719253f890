// The selection of the editor: region operations on a small picture, each
// checked pixel by pixel and offset by offset, then undone and redone; the
// ground point of the sprite through changes of size; indices and colours
// pasted within and between documents.

#include "canvas/editor.h"
#include "canvas/regionops.h"
#include "colour/matching.h"
#include "viewfixture.h"

#include <QBuffer>
#include <QMap>
#include <QSignalSpy>
#include <QTest>

using namespace viewfixture;

namespace {

// Six colours, 1 to 6, framed by index 0 in a 5 by 4 picture.
const QStringList Fixture = {"00000", //
                             "01230", //
                             "04560", //
                             "00000"};
// The offset every row starts from; flips, turns, crops and canvas changes move it.
const QPoint FixtureOffset(10, 20);

// Opens a collection holding grid at offset and shows it at zoom.
void openFixture(Editor &editor, const QStringList &grid, QPoint offset, int zoom,
                 const std::array<ColourValue, 256> *palette = nullptr)
{
    // The picture is built in a separate state and saved, and the editor then opens those bytes,
    // so each test starts from a loaded, unmodified file. That is what undoing every step must
    // return to.
    EditorState source;
    collection(source, {grid});
    if (palette)
        source.Document.SetPalette(*palette);
    source.Document.picture(0).OffsetX = std::int16_t(offset.x());
    source.Document.picture(0).OffsetY = std::int16_t(offset.y());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed QVERIFY returns only from this helper; the calling test goes on with an editor that
    // never opened.
    QVERIFY(source.Document.Save(buffer));
    buffer.close();
    // The buffer is reopened for reading so the editor reads from the start.
    buffer.open(QIODevice::ReadOnly);
    editor.open(buffer);
    editor.UpdateView(false);
    editor.setZoom(zoom);
}

// The centre of picture pixel (x, y) in view pixels.
QPoint cellCentre(const Editor &editor, int x, int y)
{
    // At zoom 4, pixel (2, 1) has its centre at (10, 6).
    const int zoom = editor.State.Zoom;
    return QPoint(x * zoom + zoom / 2, y * zoom + zoom / 2);
}

// QStringList::value gives an empty string past the end, so a missing number reads as 0.
int number(const QStringList &words, int i)
{
    return words.value(i).toInt();
}

// Runs one step of a row: "select x y w h", "all", "none", "move dx dy",
// "drag x1 y1 x2 y2" (the selection tool), "put", "delete", "copy",
// "paste x y", "flipH", "flipV", "rotate n", "crop", "trim",
// "canvas left top right bottom", "background i", "replace x y",
// "replaceRight x y".
void runStep(Editor &editor, const QString &step, QImage &clip)
{
    // split always returns at least one word, so front() is valid even for an empty step.
    const QStringList w = step.split(QLatin1Char(' '));
    const QString &op = w.front();
    if (op == "select") {
        editor.select(QRect(number(w, 1), number(w, 2), number(w, 3), number(w, 4)));
    } else if (op == "all") {
        editor.selectAll();
    } else if (op == "none") {
        editor.deselect();
    } else if (op == "move") {
        editor.moveSelection(QPoint(number(w, 1), number(w, 2)));
    } else if (op == "drag") {
        // A drag presses at the first pixel, passes through the midpoint, found by integer
        // division, then moves to and releases on the second.
        editor.chooseTool(ToolKind::Select);
        editor.press(Qt::LeftButton, cellCentre(editor, number(w, 1), number(w, 2)));
        editor.move(cellCentre(editor, (number(w, 1) + number(w, 3)) / 2,
                               (number(w, 2) + number(w, 4)) / 2));
        editor.move(cellCentre(editor, number(w, 3), number(w, 4)));
        editor.release(Qt::LeftButton, cellCentre(editor, number(w, 3), number(w, 4)));
    } else if (op == "put") {
        editor.putDown();
    } else if (op == "delete") {
        editor.clearSelection();
    } else if (op == "copy") {
        // clip lives across the steps of a row, so a later "paste" uses what "copy" took.
        clip = editor.selectionPixels();
    } else if (op == "paste") {
        editor.paste(clip, QPoint(number(w, 1), number(w, 2)));
    } else if (op == "flipH") {
        editor.flip(Qt::Horizontal);
    } else if (op == "flipV") {
        editor.flip(Qt::Vertical);
    } else if (op == "rotate") {
        editor.rotate(number(w, 1));
    } else if (op == "crop") {
        editor.cropToSelection();
    } else if (op == "trim") {
        editor.trim();
    } else if (op == "canvas") {
        // QMargins takes left, top, right and bottom; a negative margin cuts pixels away.
        editor.resizeCanvas(QMargins(number(w, 1), number(w, 2), number(w, 3), number(w, 4)));
    } else if (op == "background" || op == "foreground") {
        // "foreground" is handled here too. Index and colour are both set from the palette so the
        // editor's two views of the colour agree.
        const int index = number(w, 1);
        const ColourValue colour = ColourValue(editor.State.Document.PaletteEntry(index));
        if (op == "background") {
            editor.State.BackColorIndex = index;
            editor.State.BackColor = colour;
        } else {
            editor.State.ForeColorIndex = index;
            editor.State.ForeColor = colour;
        }
    } else if (op == "replace" || op == "replaceRight") {
        // In the data, the left button fills with the background index and the right button with
        // the foreground index.
        editor.replaceColour(op == "replace" ? Qt::LeftButton : Qt::RightButton,
                             cellCentre(editor, number(w, 1), number(w, 2)));
    } else {
        // QFAIL returns only from runStep; the failure is recorded and the test's own checks still
        // run.
        QFAIL(qPrintable("unknown step " + step));
    }
}

QPoint offsetOf(Editor &editor)
{
    const StiPicture &picture = editor.State.Document.picture(0);
    return QPoint(picture.OffsetX, picture.OffsetY);
}

// The picture as the document keeps it once the view is committed.
QStringList committed(Editor &editor)
{
    // Pixels still floating or pending in the view are committed first, so the grid read back is
    // what a save would store.
    editor.UpdateView(false);
    editor.CommitView(-1);
    return pictureGrid(editor.State, 0);
}

// The screen pixels the game covers with a picture drawn at its offsets:
// each pixel that is not index 0 at its place relative to the ground point.
QMap<QPair<int, int>, QChar> screenPixels(const QStringList &grid, QPoint offset)
{
    // Keys are screen coordinates. Fixture pixel '1' at (1, 1) with offset (10, 20) maps to (11,
    // 21). Zeros are left out, so removing a border of 0 does not change the map.
    QMap<QPair<int, int>, QChar> pixels;
    for (int y = 0; y < grid.size(); ++y)
        for (int x = 0; x < grid[y].size(); ++x)
            if (grid[y][x] != QLatin1Char('0'))
                pixels.insert({x + offset.x(), y + offset.y()}, grid[y][x]);
    return pixels;
}

} // namespace

// Rows drive editor operations through runStep and compare the pixels, offsets and history they
// leave.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void regionOperations_data();
    void regionOperations();
    void groundPointStays_data();
    void groundPointStays();
    void selectionStaysInsideThePicture();
    void indicesTravelBetweenDocuments();
    void foreignImageIsMatchedLikeAnImport();
    void singlePageKeepsItsSize();
    void selectionToolDragsARectangle();
    void moveAfterSaveIsAChange();
    void offsetsMirrorAboutTheGroundPoint_data();
    void offsetsMirrorAboutTheGroundPoint();
    void opaqueZerosStayWithTheirPixels_data();
    void opaqueZerosStayWithTheirPixels();
};

// entries is the number of history entries the steps must leave. The offset column checks how the
// ground point moves: a horizontal flip of the 5-wide picture gives -(10 + 5) = -15, a vertical
// one -(20 + 4) = -24.
void TestSelection::regionOperations_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("entries");

    const QPoint same = FixtureOffset;
    // Two moves of a floating selection make one history entry. "12" lands at columns 3 and 4 and
    // covers the 3.
    QTest::newRow("move by keys, one step")
        << 1 << QStringList{"select 1 1 2 1", "move 1 0", "move 1 0", "put"}
        << QStringList{"00000", "00012", "04560", "00000"} << same << 1;
    QTest::newRow("move by drag at zoom 4")
        << 4 << QStringList{"select 1 1 3 1", "drag 2 1 2 2", "put"}
        << QStringList{"00000", "00000", "01230", "00000"} << same << 1;
    // The floating "000/012" lands at (2, 1). Its zeros are see-through, so the 3 at (3, 1)
    // survives while "12" covers 5 and 6.
    QTest::newRow("moved index 0 lets the picture show")
        << 2 << QStringList{"select 0 0 3 2", "move 2 1", "put"}
        << QStringList{"00000", "00030", "04512", "00000"} << same << 1;
    // A put down between two moves makes them two entries.
    QTest::newRow("two moves, two steps")
        << 1 << QStringList{"select 1 1 1 1", "move 0 -1", "put", "move 3 0", "put"}
        << QStringList{"00001", "00230", "04560", "00000"} << same << 2;
    QTest::newRow("delete") << 2 << QStringList{"select 1 1 2 2", "delete"}
                            << QStringList{"00000", "00030", "00060", "00000"} << same << 1;
    // Deleting while the pixels float drops them, and their old place stays cleared.
    QTest::newRow("delete drops lifted pixels")
        << 1 << QStringList{"select 1 1 1 2", "move 3 0", "delete"}
        << QStringList{"00000", "00230", "00560", "00000"} << same << 1;
    // The delete and the paste are separate entries.
    QTest::newRow("copy, delete, paste")
        << 1 << QStringList{"select 1 1 1 2", "copy", "delete", "paste 3 0", "put"}
        << QStringList{"00010", "00240", "00560", "00000"} << same << 2;
    QTest::newRow("flip selection horizontally")
        << 2 << QStringList{"select 1 1 3 1", "flipH"}
        << QStringList{"00000", "03210", "04560", "00000"} << same << 1;
    QTest::newRow("flip floating selection vertically")
        << 1 << QStringList{"select 1 1 3 2", "move 1 0", "flipV", "put"}
        << QStringList{"00000", "00456", "00123", "00000"} << same << 1;
    QTest::newRow("flip picture horizontally")
        << 4 << QStringList{"flipH"} << QStringList{"00000", "03210", "06540", "00000"}
        << QPoint(-15, 20) << 1;
    QTest::newRow("flip picture vertically")
        << 1 << QStringList{"flipV"} << QStringList{"00000", "04560", "01230", "00000"}
        << QPoint(10, -24) << 1;
    // A quarter turn makes the picture 4 wide and 5 high, and its offset becomes (-(20 + 4), 10).
    QTest::newRow("rotate picture 90")
        << 2 << QStringList{"rotate 1"} << QStringList{"0000", "0410", "0520", "0630", "0000"}
        << QPoint(-24, 10) << 1;
    QTest::newRow("rotate picture 180")
        << 1 << QStringList{"rotate 2"} << QStringList{"00000", "06540", "03210", "00000"}
        << QPoint(-15, -24) << 1;
    QTest::newRow("rotate picture 270")
        << 4 << QStringList{"rotate 3"} << QStringList{"0000", "0360", "0250", "0140", "0000"}
        << QPoint(20, -15) << 1;
    // The 3 by 2 selection at (1, 1) becomes 2 by 3 about its centre and lands in columns 2 and 3.
    QTest::newRow("rotate selection 90 about its centre")
        << 1 << QStringList{"select 1 1 3 2", "rotate 1", "put"}
        << QStringList{"00410", "00520", "00630", "00000"} << same << 1;
    // The offset moves by the selection's corner: (10 + 1, 20 + 1).
    QTest::newRow("crop to selection") << 2 << QStringList{"select 1 1 3 2", "crop"}
                                       << QStringList{"123", "456"} << QPoint(11, 21) << 1;
    // The 0 border is removed, giving the same result as cropping to the colours.
    QTest::newRow("trim") << 1 << QStringList{"trim"} << QStringList{"123", "456"} << QPoint(11, 21)
                          << 1;
    // The width becomes 5 + 2 - 1 = 6 and the height 4 + 1 = 5; the offset moves back by the added
    // margins to (8, 19).
    QTest::newRow("canvas size: add left and top, cut right")
        << 2 << QStringList{"canvas 2 1 -1 0"}
        << QStringList{"000000", "000000", "000123", "000456", "000000"} << QPoint(8, 19) << 1;
    // With nothing selected, every 0 in the picture becomes 9.
    QTest::newRow("replace colour in the picture")
        << 2 << QStringList{"background 9", "replace 0 0"}
        << QStringList{"99999", "91239", "94569", "99999"} << same << 1;
    // Only the zeros in the selected columns 0 and 1 become 8; the click at (4, 3) lies outside
    // the selection.
    QTest::newRow("replace colour in the selection, right button")
        << 1 << QStringList{"foreground 8", "select 0 0 2 4", "replaceRight 4 3"}
        << QStringList{"88000", "81230", "84560", "88000"} << same << 1;
    // The lifted column 0 falls off the left edge; the vacated right column stays 0.
    QTest::newRow("select all and move")
        << 1 << QStringList{"all", "move -1 0", "put"}
        << QStringList{"00000", "12300", "45600", "00000"} << same << 1;
}

// Each row runs its steps, undoes them all and redoes them all, checking the pixels and the offset
// at each stage.
void TestSelection::regionOperations()
{
    QFETCH(int, zoom);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(QPoint, offset);
    QFETCH(int, entries);

    Editor editor;
    openFixture(editor, Fixture, FixtureOffset, zoom);
    QImage clip;
    for (const QString &step : steps)
        runStep(editor, step, clip);
    QVERIFY(editor.State.Modified);
    // The view keeps whole cells at the zoom, and shows what is committed.
    QVERIFY(!viewGrid(editor.view(), zoom).join(QString()).contains(QLatin1Char('?')));
    QCOMPARE(committed(editor), expected);
    QCOMPARE(offsetOf(editor), offset);
    // UndoTop is the index of the top entry, -1 when the history is empty, so one is added to
    // count entries.
    QCOMPARE(editor.History.UndoTop() + 1, entries);

    for (int i = 0; i < entries; ++i)
        editor.undo();
    QCOMPARE(committed(editor), Fixture);
    QCOMPARE(offsetOf(editor), FixtureOffset);
    // Undoing every entry returns the document to its opened, saved state.
    QVERIFY(!editor.State.Modified);

    for (int i = 0; i < entries; ++i)
        editor.redo();
    QCOMPARE(committed(editor), expected);
    QCOMPARE(offsetOf(editor), offset);
}

// kept is given in picture coordinates from before the change.
void TestSelection::groundPointStays_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QRect>("kept"); // the picture pixels that must stay (before the change)

    // Trimming keeps every colour; only zeros go, and screenPixels ignores them anyway.
    QTest::newRow("trim") << QStringList{"trim"} << QRect(0, 0, 7, 5);
    QTest::newRow("crop") << QStringList{"select 2 1 4 3", "crop"} << QRect(2, 1, 4, 3);
    QTest::newRow("canvas larger") << QStringList{"canvas 3 2 1 4"} << QRect(0, 0, 7, 5);
    // Cuts one column left and right and one row at the top, so the kept pixels start at (1, 1)
    // and span 5 by 4.
    QTest::newRow("canvas smaller") << QStringList{"canvas -1 -1 -1 0"} << QRect(1, 1, 5, 4);
}

// Each pixel that is kept must stay at the same screen place after the change. The offset must
// make up for every pixel the picture's origin gains or loses.
void TestSelection::groundPointStays()
{
    QFETCH(QStringList, steps);
    QFETCH(QRect, kept);
    const QStringList sprite = {"0000000", "0012000", "03456b0", "0089a00", "0000000"};
    const QPoint offset(-3, -40);

    Editor editor;
    openFixture(editor, sprite, offset, 2);
    QImage clip;
    for (const QString &step : steps)
        runStep(editor, step, clip);

    QMap<QPair<int, int>, QChar> before;
    const auto all = screenPixels(sprite, offset);
    for (auto it = all.begin(); it != all.end(); ++it)
        if (kept.translated(offset).contains(it.key().first, it.key().second))
            before.insert(it.key(), it.value());
    QCOMPARE(screenPixels(committed(editor), offsetOf(editor)), before);
}

void TestSelection::selectionStaysInsideThePicture()
{
    Editor editor;
    openFixture(editor, Fixture, FixtureOffset, 2);
    QSignalSpy changed(&editor, &Editor::selectionChanged);
    // The rectangle is clipped to the 5 by 4 picture: x from 0 to 4 and y from 2 to 3.
    editor.select(QRect(-3, 2, 20, 9));
    QCOMPARE(editor.State.Selection.Rect, QRect(0, 2, 5, 2));
    // One change signal, although the requested rectangle was altered.
    QCOMPARE(changed.count(), 1);
    // Moved over the edge and put down, it keeps what lies inside.
    editor.moveSelection(QPoint(3, 0));
    // While floating, the selection may reach past the edge.
    QCOMPARE(editor.State.Selection.Rect, QRect(3, 2, 5, 2));
    editor.putDown();
    // When put down, it is clipped back to columns 3 and 4.
    QCOMPARE(editor.State.Selection.Rect, QRect(3, 2, 2, 2));
    // The lifted "04560" moved by 3 places only its "04" at columns 3 and 4. The 0 is see-through,
    // so the row becomes "00004".
    QCOMPARE(committed(editor), QStringList({"00000", "01230", "00004", "00000"}));
    // Another picture of another size clips the selection; none is empty.
    editor.deselect();
    QVERIFY(!editor.State.Selection.active());
    // With no selection, move and clear report no change.
    QVERIFY(editor.moveSelection(QPoint(1, 0)) == EditorChanges());
    QVERIFY(editor.clearSelection() == EditorChanges());
}

void TestSelection::indicesTravelBetweenDocuments()
{
    // The second document's palette runs backwards: the same indices show
    // other colours there, and must stay the same indices.
    std::array<ColourValue, 256> reversed{};
    // Entries 1 to 15 take the colours of 16 - i; for example, entry 1 shows entry 15's colour.
    // Entry 0 and entries 16 and up stay as they are.
    for (int i = 0; i < 256; ++i)
        reversed[std::size_t(i)] = paletteColour(i < 16 ? (i == 0 ? 0 : 16 - i) : i);
    Editor from, to;
    openFixture(from, Fixture, FixtureOffset, 2);
    openFixture(to, {"000", "000", "000"}, QPoint(0, 0), 4, &reversed);

    from.select(QRect(1, 1, 2, 2));
    // The region comes out as indices, not colours.
    const QImage region = from.selectionPixels();
    QCOMPARE(region.format(), QImage::Format_Indexed8);
    QCOMPARE(pictureGrid(region), QStringList({"12", "45"}));

    to.paste(region, QPoint(1, 0));
    QVERIFY(to.State.Selection.Floating);
    // A paste floats at the given point until it is put down.
    QCOMPARE(to.State.Selection.Rect, QRect(1, 0, 2, 2));
    to.putDown();
    // The indices arrive unchanged even though they show other colours in this palette.
    QCOMPARE(committed(to), QStringList({"012", "045", "000"}));
    // Putting the paste down was one step, so one undo clears it.
    to.undo();
    QCOMPARE(committed(to), QStringList({"000", "000", "000"}));
}

void TestSelection::foreignImageIsMatchedLikeAnImport()
{
    Editor editor;
    openFixture(editor, {"0000", "0000", "0000"}, QPoint(0, 0), 2);
    // Colours near, not on, palette entries, as another program may give them.
    QImage foreign(3, 2, QImage::Format_RGB32);
    const QRgb colours[6] = {qRgb(250, 10, 5),  qRgb(5, 240, 12),    qRgb(20, 0, 250),
                             qRgb(240, 250, 9), qRgb(131, 140, 149), qRgb(120, 70, 10)};
    for (int i = 0; i < 6; ++i)
        foreign.setPixel(i % 3, i / 3, colours[i]);
    editor.paste(foreign, QPoint(1, 1));
    editor.putDown();

    // The expected grid comes from the same matching an import uses.
    const QImage matched = MatchToPalette(foreign, editor.State.Document.Header);
    const QStringList expected = pictureGrid(matched);
    QCOMPARE(expected, QStringList({"123", "4c6"}));
    // The matched pixels sit one pixel in and one pixel down, where they were pasted.
    QCOMPARE(committed(editor), QStringList({"0000", "0" + expected[0], "0" + expected[1]}));
}

void TestSelection::singlePageKeepsItsSize()
{
    // A new single-page document is 640 by 480.
    Editor editor;
    editor.newDocument(SinglePage, QString());
    editor.UpdateView(false);
    QVERIFY(!editor.canResizePicture());
    // With no selection, a quarter turn would change the size, so it is refused.
    QCOMPARE(editor.rotate(1), EditorChanges());
    QCOMPARE(editor.trim(), EditorChanges());
    QCOMPARE(editor.resizeCanvas(QMargins(1, 1, 1, 1)), EditorChanges());
    // cropToSelection is refused, so this selection stays active for the rotate below.
    editor.select(QRect(0, 0, 10, 10));
    QCOMPARE(editor.cropToSelection(), EditorChanges());
    QCOMPARE(editor.pictureSize(), QSize(640, 480));
    // A selection turns on a single page; the page keeps its size.
    QVERIFY(editor.rotate(1) & EditorChange::Pixels);
    editor.putDown();
    QCOMPARE(editor.pictureSize(), QSize(640, 480));
    QVERIFY(editor.deselect() & EditorChange::Selection);
    // A half turn of the whole page keeps its size, so it is allowed.
    QVERIFY(editor.rotate(2) & EditorChange::Pixels);
    QCOMPARE(editor.pictureSize(), QSize(640, 480));
}

void TestSelection::selectionToolDragsARectangle()
{
    Editor editor;
    openFixture(editor, Fixture, FixtureOffset, 4);
    editor.chooseTool(ToolKind::Select);
    // Dragged up and left, past the edge: whole pixels inside the picture.
    editor.press(Qt::LeftButton, QPoint(3 * 4 + 1, 2 * 4 + 3));
    // (-9, 5) lies left of the picture. Its x is clamped to 0 and y = 5 / 4 = 1, giving columns 0
    // to 3 and rows 1 to 2.
    editor.move(QPoint(-9, 5));
    QCOMPARE(editor.State.Selection.Rect, QRect(0, 1, 4, 2));
    editor.release(Qt::LeftButton, QPoint(-9, 5));
    QCOMPARE(editor.State.Selection.Rect, QRect(0, 1, 4, 2));
    // Selecting alone leaves no history entry and no modification.
    QCOMPARE(editor.History.UndoTop(), -1);
    QVERIFY(!editor.State.Modified);
    // A click outside without a drag selects nothing.
    editor.press(Qt::LeftButton, QPoint(4 * 4, 3 * 4));
    editor.release(Qt::LeftButton, QPoint(4 * 4, 3 * 4));
    QVERIFY(!editor.State.Selection.active());
    // Another tool puts floating pixels down.
    editor.select(QRect(1, 1, 1, 1));
    editor.moveSelection(QPoint(1, 1));
    QVERIFY(editor.State.Selection.Floating);
    editor.chooseTool(ToolKind::Pen);
    // Choosing another tool puts the floating pixel down.
    QVERIFY(!editor.State.Selection.Floating);
    // The 1 lands at (2, 2), over the 5.
    QCOMPARE(committed(editor), QStringList({"00000", "00230", "04160", "00000"}));
}

// Pixels still floating when the document is saved are in the file: moving
// them on marks the document modified again, undoable on its own.
void TestSelection::moveAfterSaveIsAChange()
{
    Editor editor;
    openFixture(editor, Fixture, FixtureOffset, 2);
    editor.select(QRect(1, 1, 1, 1));
    editor.moveSelection(QPoint(0, -1));
    // The move is committed and the state marked saved, as a save would do.
    editor.CommitView(-1);
    editor.saved();
    QVERIFY(!editor.State.Selection.Floating);
    QVERIFY(!editor.State.Modified);
    // Moving again is a new history entry and marks the document modified.
    QVERIFY(editor.moveSelection(QPoint(1, 0)) & EditorChange::History);
    QVERIFY(editor.State.Modified);
    editor.undo();
    QVERIFY(!editor.State.Modified);
    // Undo returns to the saved picture, with the 1 moved up to (1, 0).
    QCOMPARE(committed(editor), QStringList({"01000", "00230", "04560", "00000"}));
}

// offset and size describe the picture; turned is the offset after turns quarter turns. For the
// quarter turn, (10, 20) with size 5 by 4 gives (-(20 + 4), 10) = (-24, 10).
void TestSelection::offsetsMirrorAboutTheGroundPoint_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("turns");
    QTest::addColumn<QPoint>("turned");

    QTest::newRow("quarter") << QPoint(10, 20) << QSize(5, 4) << 1 << QPoint(-24, 10);
    QTest::newRow("half") << QPoint(10, 20) << QSize(5, 4) << 2 << QPoint(-15, -24);
    QTest::newRow("three quarters") << QPoint(10, 20) << QSize(5, 4) << 3 << QPoint(20, -15);
    QTest::newRow("whole turn") << QPoint(-7, 3) << QSize(2, 9) << 4 << QPoint(-7, 3);
    // Half a turn gives (-(-3 + 6), -(-8 + 8)) = (-3, 0).
    QTest::newRow("centred sprite") << QPoint(-3, -8) << QSize(6, 8) << 2 << QPoint(-3, 0);
}

void TestSelection::offsetsMirrorAboutTheGroundPoint()
{
    QFETCH(QPoint, offset);
    QFETCH(QSize, size);
    QFETCH(int, turns);
    QFETCH(QPoint, turned);
    QCOMPARE(regionops::rotatedOffset(offset, size, turns), turned);
    // Half a turn is both mirrors.
    const QPoint mirrored = regionops::flippedOffset(
        regionops::flippedOffset(offset, size, Qt::Horizontal), size, Qt::Vertical);
    // Half a turn must equal a horizontal flip followed by a vertical one.
    QCOMPARE(regionops::rotatedOffset(offset, size, 2), mirrored);
}

// A picture that keeps index 0 opaque at some places (the game draws them
// black): whole-picture changes carry those places along with the pixels,
// trimming keeps them, clearing or lifting a region and an import drop
// them; undo and redo bring them back.
void TestSelection::opaqueZerosStayWithTheirPixels_data()
{
    // opaque lists the places that hold an opaque 0 before the steps; expected lists the places a
    // save holds after them.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<QPoint>>("opaque");
    QTest::addColumn<QList<QPoint>>("expected");

    // Index 0 at (3, 1) lies among the colours of columns 1 to 3, rows 1 and 2.
    const QList<QPoint> inside{QPoint(3, 1)};
    // In a width of 5, (3, 1) mirrors to (5 - 1 - 3, 1) = (1, 1).
    QTest::newRow("flip horizontally") << QStringList{"flipH"} << inside << QList{QPoint(1, 1)};
    QTest::newRow("flip vertically") << QStringList{"flipV"} << inside << QList{QPoint(3, 2)};
    // With a height of 4, a quarter turn sends (3, 1) to (4 - 1 - 1, 3) = (2, 3).
    QTest::newRow("turn 90") << QStringList{"rotate 1"} << inside << QList{QPoint(2, 3)};
    QTest::newRow("turn 180") << QStringList{"rotate 2"} << inside << QList{QPoint(1, 2)};
    QTest::newRow("turn 270") << QStringList{"rotate 3"} << inside << QList{QPoint(1, 1)};
    // Cropping at (1, 1) moves (3, 1) to (2, 0).
    QTest::newRow("crop") << QStringList{"select 1 1 3 2", "crop"} << inside << QList{QPoint(2, 0)};
    // The crop keeps columns 0 to 2, so (3, 1) is cut away.
    QTest::newRow("crop cuts one away") << QStringList{"select 0 0 3 4", "crop"}
                                        << QList{QPoint(0, 0), QPoint(3, 1)} << QList{QPoint(0, 0)};
    // The left margin of 2 and top margin of 1 move (3, 1) to (5, 2).
    QTest::newRow("canvas size") << QStringList{"canvas 2 1 -1 0"} << inside << QList{QPoint(5, 2)};
    QTest::newRow("flip, then turn")
        << QStringList{"flipH", "rotate 1"} << inside << QList{QPoint(2, 1)};
    // An opaque zero on the border is a pixel like any other: trimming keeps it.
    QTest::newRow("trim keeps an opaque zero on the border")
        << QStringList{"trim"} << QList{QPoint(4, 1), QPoint(0, 3)}
        << QList{QPoint(4, 0), QPoint(0, 2)};
    QTest::newRow("trim as a command on chosen pictures")
        << QStringList{"trimPictures"} << QList{QPoint(4, 1), QPoint(0, 3)}
        << QList{QPoint(4, 0), QPoint(0, 2)};
    // What is cleared or lifted away is see-through, as is index 0 among
    // floating pixels, which let the picture beneath show.
    QTest::newRow("clear the selection")
        << QStringList{"select 2 0 3 3", "delete"} << QList{QPoint(3, 1), QPoint(0, 0)}
        << QList{QPoint(0, 0)};
    QTest::newRow("move the selection") << QStringList{"select 2 0 3 3", "move 0 1", "put"}
                                        << QList{QPoint(3, 1), QPoint(0, 0)} << QList{QPoint(0, 0)};
    // Flipping columns 3 and 4 in place moves (3, 1) to (4, 1).
    QTest::newRow("flip the selection in place")
        << QStringList{"select 3 0 2 3", "flipH"} << QList{QPoint(3, 1), QPoint(0, 0)}
        << QList{QPoint(0, 0), QPoint(4, 1)};
    // The import replaces the picture and keeps no opaque zeros.
    QTest::newRow("import") << QStringList{"import"} << inside << QList<QPoint>{};
}

void TestSelection::opaqueZerosStayWithTheirPixels()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<QPoint>, opaque);
    QFETCH(QList<QPoint>, expected);

    // The places are sorted so the comparison does not depend on their order.
    const auto packed = [](const QList<QPoint> &points) {
        StiCodec::LiteralZeros places;
        for (const QPoint &at : points)
            places.push_back(StiCodec::packPlace(at.x(), at.y()));
        std::sort(places.begin(), places.end());
        return places;
    };
    // What a save writes: the places read back from the stored stream.
    const auto saved = [](Editor &editor) {
        // Returned when the save or the reload fails: a single place that no row expects, so the
        // comparison fails.
        const StiCodec::LiteralZeros failed{StiCodec::packPlace(0xFFFF, 0xFFFF)};
        editor.UpdateView(false);
        // Pending view pixels are committed so the save includes every step.
        editor.commitPendingView();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!editor.State.Document.Save(buffer))
            return failed;
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        Sti reread;
        if (!reread.Load(buffer))
            return failed;
        return reread.picture(0).literalZeros();
    };

    const QStringList grid = {"00000", //
                              "01200", //
                              "04560", //
                              "00000"};
    EditorState source;
    collection(source, {grid});
    StiPicture &picture = source.Document.picture(0);
    picture.SetBitmap(picture.GetBitmap()->copy());
    picture.setLiteralZeros(packed(opaque));
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QVERIFY(source.Document.Save(file));
    file.close();
    file.open(QIODevice::ReadOnly);
    Editor editor;
    editor.open(file);
    editor.UpdateView(false);
    editor.setZoom(2);
    QCOMPARE(editor.State.Document.picture(0).literalZeros(), packed(opaque));

    QImage clip;
    // "import" and "trimPictures" are handled here because runStep does not know them.
    for (const QString &step : steps) {
        if (step == "import")
            editor.importPicture(indexedPicture(editor.State.Document, grid));
        else if (step == "trimPictures")
            editor.trimPictures({0});
        else
            runStep(editor, step, clip);
    }
    QCOMPARE(saved(editor), packed(expected));
    // The number of entries is read from the history, since the steps leave different counts.
    const int entries = editor.History.UndoTop() + 1;
    for (int i = 0; i < entries; ++i)
        editor.undo();
    // Undo must restore the opaque places as loaded.
    QCOMPARE(saved(editor), packed(opaque));
    for (int i = 0; i < entries; ++i)
        editor.redo();
    QCOMPARE(saved(editor), packed(expected));
}

QTEST_GUILESS_MAIN(TestSelection)
#include "tst_selection.moc"
