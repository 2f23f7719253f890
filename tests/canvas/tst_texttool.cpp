// The text tool: placing, typing, backspace, Enter and Escape, colours, the
// zoom-scaled font and who gets the keys while typing.

#include "canvas/tools.h"
#include "colourgrid.h"

#include <QTest>

using colourgrid::boundsOf;
using colourgrid::countColour;

namespace {

// White, the only colour besides Green in the stripes below and the colour that inkOnly accepts
// next to ink.
constexpr ColourValue White = 0xFFFFFF;
constexpr ColourValue Red = 0x0000FF;  // foreground
constexpr ColourValue Blue = 0xFF0000; // background
constexpr ColourValue Green = 0x00FF00;

// Striped background where (x + 2y) % 5 == 0 is green, e.g. (0, 0), (5, 0) and (1, 2). Any area
// the text tool puts back in the wrong place or not at all shows up as a pixel difference.
QImage stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, toQRgb((x + 2 * y) % 5 == 0 ? Green : White));
    return image;
}

// One text-tool setup per test: a 160 x 80 white view, picture 0 open so the tools act, Red and
// Blue as the pen colours, and the tool waiting to place text with a 14-pixel font.
struct TextRig
{
    explicit TextRig(int zoom = 1) : view(160, 80, QImage::Format_RGB32)
    {
        view.fill(toQRgb(White));
        state.CurrentPicture = 0;
        state.Zoom = zoom;
        state.ForeColor = Red;
        state.BackColor = Blue;
        state.Tool = ToolKind::TextPlace;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        // The font colour is black, yet the tests expect Red ink, because in an indexed document
        // the text takes the placing press's pen colour.
        tools.text().setFont(font, Qt::black);
    }
    ToolContext context()
    {
        // Each call builds a fresh context over the same view and state; the undo hook only counts
        // and the next hook is left empty.
        return ToolContext{view, state, [this] { ++undos; }, {}, 0xFF00FF, {}};
    }
    // A press and release at one point is what places the text and switches the tool to
    // TextTyping.
    void place(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        ToolContext ctx = context();
        tools.press(ctx, button, p);
        tools.release(ctx, button, p);
    }
    // The result is whether the tool consumed the key; the tests use it to check who gets the
    // keys.
    bool key(int key, const QString &text)
    {
        ToolContext ctx = context();
        return tools.handleKey(ctx, key, text);
    }
    // Each character goes in as a separate key with Key_unknown, so only its text decides what is
    // typed.
    void type(const QString &text)
    {
        for (const QChar c : text)
            key(Qt::Key_unknown, QString(c));
    }
    bool enter() { return key(Qt::Key_Return, QStringLiteral("\r")); }
    bool escape() { return key(Qt::Key_Escape, QStringLiteral("\x1b")); }
    bool backspace() { return key(Qt::Key_Backspace, QStringLiteral("\b")); }

    QImage view;
    EditorState state;
    ToolController tools;
    // Counts calls of the undo hook, one per recorded press.
    int undos = 0;
};

// Pixels of the given colour and nothing but white besides.
int inkOnly(const QImage &image, ColourValue colour)
{
    // Returns the ink count only if every other pixel is white, else -1, so a check of > 0 proves
    // ink of exactly this colour. E.g. 40 ink pixels and 12760 white ones in 160 x 80 = 12800 give
    // 40.
    const int ink = countColour(image, colour);
    return ink + countColour(image, White) == image.width() * image.height() ? ink : -1;
}

} // namespace

class TestTextTool : public QObject
{
    Q_OBJECT
private slots:
    void placingShowsACaretThatEnterKeeps();
    void backspaceRedrawsFromTheSavedArea();
    void backspaceRightAfterPlacingLeavesNothing();
    void escapeRemovesTheText();
    void textIsCutAtTheViewEdges();
    void textColour_data();
    void textColour();
    void fontHeightFollowsTheZoom_data();
    void fontHeightFollowsTheZoom();
    void keysBelongToTheTextWhileTyping();
    void replacedViewBringsBackTheDefaultFont();
};

// Placing at (10, 12) records one undo entry, sets the anchor and shows the caret "|" as the typed
// text, drawn in the pen colour.
void TestTextTool::placingShowsACaretThatEnterKeeps()
{
    TextRig rig;
    rig.place(QPoint(10, 12));
    QCOMPARE(rig.state.Tool, ToolKind::TextTyping);
    QCOMPARE(rig.tools.text().typedText(), QStringLiteral("|"));
    QCOMPARE(rig.tools.text().anchor(), QPoint(10, 12));
    QCOMPARE(rig.undos, 1);
    QVERIFY(inkOnly(rig.view, Red) > 0);
    // The rectangle runs from the anchor to the view's bottom-right corner (10 + 150 = 160, 12 +
    // 68 = 80), so the caret starts at the anchor and goes right and down.
    QVERIFY(QRect(10, 12, 150, 68).contains(boundsOf(rig.view, Red)));
    const QImage withCaret = rig.view;

    // Enter is consumed, ends typing and clears the anchor to (-1, -1), but leaves the drawn
    // pixels in place.
    QVERIFY(rig.enter());
    QCOMPARE(rig.state.Tool, ToolKind::TextPlace);
    QCOMPARE(rig.tools.text().anchor(), QPoint(-1, -1));
    QCOMPARE(rig.view, withCaret);
    rig.type(QStringLiteral("x")); // no longer typing
    QCOMPARE(rig.view, withCaret);
}

// Typing "ab", backspace and "c" on a striped background must give exactly the pixels of typing
// "ac" straight away, which only holds if the area under the text is put back before the text is
// redrawn.
void TestTextTool::backspaceRedrawsFromTheSavedArea()
{
    TextRig edited;
    edited.view = stripes(160, 80);
    edited.place(QPoint(20, 20));
    // The first typed character replaces the caret placeholder, so the text is "ab" and not "|ab".
    edited.type(QStringLiteral("ab"));
    QCOMPARE(edited.tools.text().typedText(), QStringLiteral("ab"));
    const QImage ab = edited.view;
    edited.backspace();
    edited.type(QStringLiteral("c"));
    QCOMPARE(edited.tools.text().typedText(), QStringLiteral("ac"));

    TextRig straight;
    straight.view = stripes(160, 80);
    straight.place(QPoint(20, 20));
    straight.type(QStringLiteral("ac"));
    QCOMPARE(edited.view, straight.view);
    QVERIFY(edited.view != ab);
}

// Backspace on the bare caret empties the text and puts back the untouched white view; typing
// afterwards starts a new text.
void TestTextTool::backspaceRightAfterPlacingLeavesNothing()
{
    TextRig rig;
    const QImage before = rig.view;
    rig.place(QPoint(30, 30));
    rig.backspace();
    QCOMPARE(rig.tools.text().typedText(), QString());
    QCOMPARE(rig.view, before);
    rig.type(QStringLiteral("W"));
    QCOMPARE(rig.tools.text().typedText(), QStringLiteral("W"));
    QVERIFY(inkOnly(rig.view, Red) > 0);
}

// Escape takes away the caret and every typed character, giving back the striped view as it was
// before the placing press.
void TestTextTool::escapeRemovesTheText()
{
    TextRig rig;
    rig.view = stripes(160, 80);
    const QImage before = rig.view;
    rig.place(QPoint(15, 25));
    rig.type(QStringLiteral("Hello"));
    QVERIFY(rig.view != before);
    QVERIFY(rig.escape());
    QCOMPARE(rig.view, before);
    QCOMPARE(rig.state.Tool, ToolKind::TextPlace);
    QCOMPARE(rig.tools.text().anchor(), QPoint(-1, -1));
    QCOMPARE(rig.undos, 1); // the placing press's entry stays
}

// At (150, 72) only 10 columns and 8 rows remain, so "WWWW" runs past the right and bottom edges.
void TestTextTool::textIsCutAtTheViewEdges()
{
    TextRig rig;
    rig.view = stripes(160, 80);
    const QImage before = rig.view;
    const QPoint anchor(150, 72);
    rig.place(anchor);
    rig.type(QStringLiteral("WWWW"));
    QVERIFY(countColour(rig.view, Red) > 0);
    // Nothing left of or above the anchor changes.
    QCOMPARE(rig.view.copy(0, 0, 160, anchor.y()), before.copy(0, 0, 160, anchor.y()));
    QCOMPARE(rig.view.copy(0, 0, anchor.x(), 80), before.copy(0, 0, anchor.x(), 80));
    // Even with the clipped text, Escape restores the whole view exactly.
    rig.escape();
    QCOMPARE(rig.view, before);
}

// Each row says which document kind and button is used and which single colour the text must come
// out in.
void TestTextTool::textColour_data()
{
    QTest::addColumn<bool>("singlePage");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<ColourValue>("colour");
    // Indexed documents write in the placing press's pen colour.
    QTest::newRow("indexed, left") << false << Qt::LeftButton << Red;
    QTest::newRow("indexed, right") << false << Qt::RightButton << Blue;
    // A single page keeps the font's own colour.
    QTest::newRow("single page, left") << true << Qt::LeftButton << Green;
    QTest::newRow("single page, right") << true << Qt::RightButton << Green;
}

void TestTextTool::textColour()
{
    QFETCH(bool, singlePage);
    QFETCH(Qt::MouseButton, button);
    QFETCH(ColourValue, colour);
    TextRig rig;
    if (singlePage)
        rig.state.Document.Header.TypeCode = SinglePage;
    QFont font = rig.tools.text().font();
    // Green is given as the font colour, so a Green result can only come from the font and not
    // from a pen colour.
    rig.tools.text().setFont(font, QColor(toQRgb(Green)));
    rig.place(QPoint(10, 10), button);
    rig.type(QStringLiteral("Tx"));
    // inkOnly also fails if the text mixes in any other colour, e.g. Green where Red is expected.
    QVERIFY(inkOnly(rig.view, colour) > 0);
}

void TestTextTool::fontHeightFollowsTheZoom_data()
{
    QTest::addColumn<bool>("pixelSized");
    QTest::newRow("pixel size") << true;
    QTest::newRow("point size") << false;
}

// The text keeps its size in picture pixels: at zoom z it is z times as
// tall in the view, and the font itself is left as it was.
void TestTextTool::fontHeightFollowsTheZoom()
{
    QFETCH(bool, pixelSized);
    // The same font is used at every zoom, set either in pixels or in points, so both ways of
    // sizing are scaled.
    QFont font(QStringLiteral("DejaVu Sans"));
    if (pixelSized)
        font.setPixelSize(12);
    else
        font.setPointSize(9);
    // Indexed by the zoom itself, so only entries 1, 2 and 4 are filled and 0 and 3 stay zero.
    int heights[5] = {};
    for (const int zoom : {1, 2, 4}) {
        TextRig rig(zoom);
        // A larger view than the rig's so that the letter at zoom 4 fits without being cut.
        rig.view = QImage(240, 120, QImage::Format_RGB32);
        rig.view.fill(toQRgb(White));
        rig.tools.text().setFont(font, Qt::black);
        rig.place(QPoint(4, 4));
        rig.type(QStringLiteral("H"));
        // The text's height is the height of its Red bounding box.
        heights[zoom] = boundsOf(rig.view, Red).height();
        // Scaling for the zoom happens only when drawing; the stored font still compares equal to
        // what was set.
        QCOMPARE(rig.tools.text().font(), font);
    }
    // A height above 4 keeps the ratio checks from passing on a tiny or empty glyph.
    QVERIFY(heights[1] > 4);
    // The tolerance is the zoom in pixels, for rounding: with heights[1] = 10, heights[2] may be
    // 18 to 22 and heights[4] 36 to 44.
    QVERIFY2(std::abs(heights[2] - 2 * heights[1]) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(heights[1]).arg(heights[2])));
    QVERIFY2(std::abs(heights[4] - 4 * heights[1]) <= 4,
             qPrintable(QStringLiteral("%1 %2").arg(heights[1]).arg(heights[4])));
}

// While text is typed, every key is the text's, so that no focused control
// (an offset box, the picture number) also receives the digits.
void TestTextTool::keysBelongToTheTextWhileTyping()
{
    // Before any text is placed the tool is not typing, and a digit key is left for other
    // controls.
    TextRig rig;
    QVERIFY(!rig.key(Qt::Key_5, QStringLiteral("5")));
    QVERIFY(!ToolController::isTyping(rig.state));
    rig.place(QPoint(10, 10));
    QVERIFY(ToolController::isTyping(rig.state));
    // While typing, the digit, the arrow and Tab are all consumed, yet only the digit adds to the
    // text.
    QVERIFY(rig.key(Qt::Key_5, QStringLiteral("5")));
    QVERIFY(rig.key(Qt::Key_Left, QString()));
    QVERIFY(rig.key(Qt::Key_Tab, QStringLiteral("\t")));
    QCOMPARE(rig.tools.text().typedText(), QStringLiteral("5"));
    QVERIFY(rig.enter());
    QCOMPARE(rig.tools.text().typedText(),
             QStringLiteral("5")); // Enter's character is not appended
    // After Enter the tool no longer consumes keys, and the text stays "5".
    QVERIFY(!rig.key(Qt::Key_6, QStringLiteral("6")));
    QCOMPARE(rig.tools.text().typedText(), QStringLiteral("5"));
}

// A replaced view drops the custom 40-pixel serif font and green colour for a default QFont in
// black.
void TestTextTool::replacedViewBringsBackTheDefaultFont()
{
    TextRig big;
    QFont huge(QStringLiteral("DejaVu Serif"));
    huge.setPixelSize(40);
    big.tools.text().setFont(huge, Qt::green);
    big.tools.viewReplaced();
    QCOMPARE(big.tools.text().font(), QFont());
    QCOMPARE(big.tools.text().fontColour(), QColor(Qt::black));
    big.place(QPoint(10, 10));
    big.type(QStringLiteral("Ag"));

    TextRig plain;
    // The second rig resets its font directly, so the comparison shows that viewReplaced draws the
    // same as resetFont.
    plain.tools.text().resetFont();
    plain.place(QPoint(10, 10));
    plain.type(QStringLiteral("Ag"));
    QCOMPARE(big.view, plain.view);
}

QTEST_MAIN(TestTextTool)
#include "tst_texttool.moc"
