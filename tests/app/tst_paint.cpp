// Painting in the real main window, offscreen: the palette bar, the undo
// history through TBUndo and Ctrl+Z, the drawing tools chosen by their
// buttons and driven by the mouse on the view, the airbrush and the text tool.

#include "app/spinedit.h"
#include "app/tfnew.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/colourgrid.h"
#include "canvas/viewimage.h"
#include "colour/colourswatches.h"
#include "colour/palettebar.h"
#include "colour/tfcolselect.h"
#include "fixturefiles.h"
#include "resources/resources.h"
#include "support/cellcheck.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <memory>

using colourgrid::countColour;

namespace {

// Palette entries of the fixture, named after their legend characters.
enum Entry
{
    Magenta = 0, // 't', the transparent colour
    Black = 1,   // '#'
    White = 2,   // '.'
    Red = 3,     // 'r'
    Green = 4,   // 'g'
    Blue = 5,    // 'b'
    Yellow = 6,  // 'y'
};
constexpr ColourValue MagentaValue = 0xFF00FF;
constexpr ColourValue RedValue = 0x0000FF;
constexpr ColourValue BlueValue = 0xFF0000;
constexpr ColourValue YellowValue = 0x00FFFF;

constexpr int PictureWidth = 24;
constexpr int PictureHeight = 20;

// A collection of three pictures. Picture 0 is white with a black column at
// x = 20 and, right of it, one red pixel at (22, 0) and one blue at (22, 1);
// picture 1 is yellow, picture 2 green. Entries 7..255 have blue 100, so no
// drawn colour is near them.
bool writePaintFixture(const QString &path)
{
    Sti document;
    document.New(MultiPage);
    std::array<std::uint32_t, 256> colours{};
    const ColourValue named[] = {MagentaValue, 0x000000,  0xFFFFFF,   RedValue,
                                 0x00FF00,     BlueValue, YellowValue};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = i < 7 ? named[i] : colourValue(i, (i * 3) & 0xFF, 100);
    document.SetPalette(colours);
    const auto picture = [&](int fill) {
        QImage bitmap(PictureWidth, PictureHeight, QImage::Format_Indexed8);
        bitmap.setColorTable(document.Header.PaletteHandle);
        bitmap.fill(uint(fill));
        return bitmap;
    };
    QImage first = picture(White);
    for (int y = 0; y < PictureHeight; ++y)
        first.setPixel(20, y, Black);
    first.setPixel(22, 0, Red);
    first.setPixel(22, 1, Blue);
    document.append(StiPicture(&document.Header, first));
    document.append(StiPicture(&document.Header, picture(Yellow)));
    document.append(StiPicture(&document.Header, picture(Green)));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && document.Save(file);
}

// The grid of picture 0 as the fixture has it, for the rectangle given.
QStringList untouched(const QRect &rect)
{
    QStringList rows;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QString row;
        for (int x = rect.left(); x <= rect.right(); ++x)
            row += x == 20 ? '#' : x == 22 && y == 0 ? 'r' : x == 22 && y == 1 ? 'b' : '.';
        rows << row;
    }
    return rows;
}

// Rows in which '*' matches any pixel: the edges of wide pens and ellipses
// that the commit may keep either way.
QString gridMismatchWild(const QImage &image, const QRect &rect, const QStringList &expected)
{
    const QStringList actual = colourgrid::gridOf(image, rect);
    bool same = actual.size() == expected.size();
    for (int y = 0; same && y < int(expected.size()); ++y) {
        same = actual[y].size() == expected[y].size();
        for (int x = 0; same && x < int(expected[y].size()); ++x)
            same = expected[y][x] == '*' || expected[y][x] == actual[y][x];
    }
    if (same)
        return QString();
    return QStringLiteral("pixels differ in (%1, %2, %3 x %4)\nexpected:\n  %5\nactual:\n  %6")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(expected.join("\n  "), actual.join("\n  "));
}

// The pixels in which after differs from before (images of one size).
QList<QPoint> changedPixels(const QImage &before, const QImage &after)
{
    QList<QPoint> changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed << QPoint(x, y);
    return changed;
}

QRect boundsOf(const QList<QPoint> &points)
{
    QRect bounds;
    for (const QPoint &p : points)
        bounds = bounds.united(QRect(p, QSize(1, 1)));
    return bounds;
}

QSet<ColourValue> coloursAt(const QImage &image, const QList<QPoint> &points)
{
    QSet<ColourValue> colours;
    for (const QPoint &p : points)
        colours.insert(fromQRgb(image.pixel(p)));
    return colours;
}

QPoint cellOf(int entry)
{
    return QPoint(entry % 8 * PaletteBar::CellSize, entry / 8 * PaletteBar::CellSize);
}

// A view position inside the cell of picture pixel p, at its far corner, so
// that the tools' snapping to the cell centre counts.
QPoint viewPoint(QPoint p, int zoom)
{
    return p * zoom + QPoint(zoom - 1, zoom - 1);
}

} // namespace

class TestPaint : public WindowTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Palette bar
    void paletteSelection_data();
    void paletteSelection();
    void exchangeKeepsPictures();
    void chosenColourSwatches();
    void refusedChoiceSaysWhy_data();
    void refusedChoiceSaysWhy();
    void paletteColourEdit_data();
    void paletteColourEdit();
    void paletteChangeKeepsPendingEdit_data();
    void paletteChangeKeepsPendingEdit();
    void sampleStrokeSaved();

    // Undo history
    void elevenStrokesTenUndos();
    void undoOfTheOnlyStroke();
    void redoByButtonAndKeys_data();
    void redoByButtonAndKeys();
    void undoDepthSetting_data();
    void undoDepthSetting();
    void undoAcross_data();
    void undoAcross();

    // Tools
    void toolButtons_data();
    void toolButtons();
    void toolCursorAfterFailedLoad();
    void tipSize_data();
    void tipSize();
    void tools_data();
    void tools();
    void strokeShowsOnScreen();
    void strokeLeavesTheBox();

    // Airbrush and text
    void airbrush_data();
    void airbrush();
    void text_data();
    void text();
    void shortcutsWhileTyping();
    void textFont_data();
    void textFont();

    // Eyedropper and keys
    void eyedropper_data();
    void eyedropper();
    void keys_data();
    void keys();
    void commandKeys();
    void lettersStayWithTextAndFields();

private:
    void start(const QString &file);
    // Through the palette bar: red foreground, blue background.
    void chooseRedOnBlue();
    void clickBar(Qt::MouseButton button, int entry);
    void doubleClickBar(int entry);
    void zoomTo(int zoom);
    // A press, moves and a release at picture pixels (the last point is the
    // release); a single point is a press and release at the same place.
    void stroke(Qt::MouseButton button, const QList<QPoint> &points);
    void penStroke(int x);
    // Commits the view into the picture it shows and returns picture index
    // as 32-bit colours.
    QImage committed(int index);
    void activate();

    QString m_fixture;
    QString m_single;
};

void TestPaint::initTestCase()
{
    QVERIFY(useOwnFolder());
    m_fixture = path("paint.sti");
    m_single = path("single.sti");
    QVERIFY(writePaintFixture(m_fixture));
    QVERIFY(writeSinglePage(m_single, 64, 32));
}

void TestPaint::init()
{
    start(m_fixture);
}

void TestPaint::start(const QString &file)
{
    QVERIFY(startWindow(file));
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
}

void TestPaint::cleanup()
{
    closeWindow(false);
}

void TestPaint::clickBar(Qt::MouseButton button, int entry)
{
    QTest::mouseClick(w().PBPal, button, {}, cellOf(entry) + QPoint(5, 5));
}

void TestPaint::doubleClickBar(int entry)
{
    // What a real double click delivers: a click, then the double click and
    // its release.
    const QPoint pos = cellOf(entry) + QPoint(5, 5);
    QTest::mouseClick(w().PBPal, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(w().PBPal, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w().PBPal, Qt::LeftButton, {}, pos);
}

void TestPaint::chooseRedOnBlue()
{
    clickBar(Qt::LeftButton, Red);
    clickBar(Qt::RightButton, Blue);
    QCOMPARE(w().Edit.State.ForeColor, RedValue);
    QCOMPARE(w().Edit.State.BackColor, BlueValue);
}

void TestPaint::zoomTo(int zoom)
{
    for (int i = 0; i < 3 && w().Edit.State.Zoom != zoom; ++i)
        w().TBMag->click();
    QCOMPARE(w().Edit.State.Zoom, zoom);
    QCOMPARE(w().Edit.view().size(), QSize(PictureWidth, PictureHeight) * zoom);
}

void TestPaint::stroke(Qt::MouseButton button, const QList<QPoint> &points)
{
    const int zoom = w().Edit.State.Zoom;
    QTest::mousePress(w().I1, button, {}, viewPoint(points.first(), zoom));
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        QTest::mouseMove(w().I1, viewPoint(points[i], zoom));
    QTest::mouseRelease(w().I1, button, {}, viewPoint(points.last(), zoom));
}

void TestPaint::penStroke(int x)
{
    stroke(Qt::LeftButton, {{x, 2}, {x, 6}, {x, 6}});
}

QImage TestPaint::committed(int index)
{
    // The view belongs to the picture it shows.
    w().Edit.CommitView(w().Edit.State.ShownPicture);
    const QImage *bitmap = w().Edit.State.Document.picture(index).GetBitmap();
    return bitmap ? bitmap->convertToFormat(QImage::Format_RGB32) : QImage();
}

void TestPaint::activate()
{
    QVERIFY(activateForKeys(w()));
}

// --- palette bar -----------------------------------------------------------------

void TestPaint::paletteSelection_data()
{
    QTest::addColumn<QString>("clicks"); // L<entry> left click, R right, M middle
    QTest::addColumn<int>("fore");
    QTest::addColumn<int>("back");

    QTest::newRow("left picks the foreground") << "L3" << 3 << 0;
    QTest::newRow("right picks the background") << "R5" << 1 << 5;
    QTest::newRow("both") << "L3 R5" << 3 << 5;
    QTest::newRow("left on the background refused") << "L0" << 1 << 0;
    QTest::newRow("right on the foreground refused") << "R1" << 1 << 0;
    QTest::newRow("middle does nothing") << "M9" << 1 << 0;
    QTest::newRow("foreground again") << "L3 L3" << 3 << 0;
    QTest::newRow("refused after a change") << "L9 R5 L5 R9" << 9 << 5;
    QTest::newRow("last row") << "L255 R248" << 255 << 248;
}

void TestPaint::paletteSelection()
{
    QFETCH(QString, clicks);
    QFETCH(int, fore);
    QFETCH(int, back);

    for (const QString &click : clicks.split(' ')) {
        const Qt::MouseButton button = click[0] == 'L'   ? Qt::LeftButton
                                       : click[0] == 'R' ? Qt::RightButton
                                                         : Qt::MiddleButton;
        clickBar(button, click.mid(1).toInt());
    }
    EditorState &s = w().Edit.State;
    QCOMPARE(s.ForeColorIndex, fore);
    QCOMPARE(s.BackColorIndex, back);
    // The cached colours follow the painted cells.
    QCOMPARE(s.ForeColor, ColourValue(s.Document.PaletteEntry(fore)));
    QCOMPARE(s.BackColor, ColourValue(s.Document.PaletteEntry(back)));

    // White frame around the foreground, black around the background, the
    // 6 x 6 swatch inside; other cells show an 8 x 8 swatch.
    const QImage &bar = w().PBPal->image();
    const auto at = [&](int entry, int dx, int dy) {
        return fromQRgb(bar.pixel(cellOf(entry) + QPoint(dx, dy)));
    };
    QCOMPARE(at(fore, 1, 1), ColourValue(0xFFFFFF));
    QCOMPARE(at(fore, 2, 2), s.ForeColor);
    QCOMPARE(at(back, 1, 1), ColourValue(0x000000));
    QCOMPARE(at(back, 7, 7), s.BackColor);
    for (const int entry : {0, 1, 3, 5, 9}) {
        if (entry != fore && entry != back)
            QCOMPARE(at(entry, 1, 1), ColourValue(s.Document.PaletteEntry(entry)));
    }
    // Nothing of this is an edit.
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(!s.Modified);
}

// The two chosen colours under the bar: the foreground in front, the
// background behind; a click on them swaps the two as X does.
void TestPaint::chosenColourSwatches()
{
    chooseRedOnBlue();
    ColourSwatches *swatches = w().PBColours;
    QVERIFY(swatches->isVisible());
    // Below the palette grid.
    QVERIFY(swatches->mapTo(&w(), QPoint(0, 0)).y() >=
            w().PBPal->mapTo(&w(), QPoint(0, w().PBPal->height())).y());
    const auto shown = [&](const QRect &rect) {
        return fromQRgb(swatches->grab().toImage().pixel(rect.center()));
    };
    // The background's corner that the foreground leaves uncovered.
    const QRect behind = ColourSwatches::backgroundRect().adjusted(
        ColourSwatches::SwatchSize - ColourSwatches::Overlap + 2,
        ColourSwatches::SwatchSize - ColourSwatches::Overlap + 2, 0, 0);
    QCOMPARE(shown(ColourSwatches::foregroundRect()), RedValue);
    QCOMPARE(shown(behind), BlueValue);

    QTest::mouseClick(swatches, Qt::LeftButton, {}, ColourSwatches::backgroundRect().bottomRight());
    EditorState &s = w().Edit.State;
    QCOMPARE(s.ForeColorIndex, int(Blue));
    QCOMPARE(s.BackColorIndex, int(Red));
    QCOMPARE(shown(ColourSwatches::foregroundRect()), BlueValue);
    QCOMPARE(shown(behind), RedValue);

    // X swaps them back, and the swatches follow.
    activate();
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::Key_X)));
    QCOMPARE(s.ForeColorIndex, int(Red));
    QCOMPARE(shown(ColourSwatches::foregroundRect()), RedValue);
    // So does a choice in the bar.
    clickBar(Qt::LeftButton, Yellow);
    QCOMPARE(shown(ColourSwatches::foregroundRect()), YellowValue);
    QVERIFY(!s.Modified);
}

void TestPaint::refusedChoiceSaysWhy_data()
{
    QTest::addColumn<bool>("foreground"); // the colour the click asks for
    QTest::newRow("left click on the background") << true;
    QTest::newRow("right click on the foreground") << false;
}

void TestPaint::refusedChoiceSaysWhy()
{
    QFETCH(bool, foreground);
    chooseRedOnBlue();
    QCOMPARE(w().statusBar()->currentMessage(), QString());
    clickBar(foreground ? Qt::LeftButton : Qt::RightButton, foreground ? Blue : Red);
    EditorState &s = w().Edit.State;
    QCOMPARE(s.ForeColorIndex, int(Red));
    QCOMPARE(s.BackColorIndex, int(Blue));
    const QString said = w().statusBar()->currentMessage();
    QVERIFY2(said.contains(QString::number(foreground ? Blue : Red)), qPrintable(said));
    QVERIFY2(said.contains(foreground ? QStringLiteral("ist die Hintergrundfarbe")
                                      : QStringLiteral("ist die Vordergrundfarbe")),
             qPrintable(said));
    // A choice that is taken says nothing.
    w().statusBar()->clearMessage();
    clickBar(Qt::LeftButton, Yellow);
    QCOMPARE(w().statusBar()->currentMessage(), QString());
}

void TestPaint::exchangeKeepsPictures()
{
    chooseRedOnBlue();
    const QImage before = committed(0);
    const QImage viewBefore = w().Edit.view().copy();
    QVERIFY(w().TBExchange->isEnabled());

    w().TBExchange->click();

    EditorState &s = w().Edit.State;
    QCOMPARE(ColourValue(s.Document.PaletteEntry(Red)), BlueValue);
    QCOMPARE(ColourValue(s.Document.PaletteEntry(Blue)), RedValue);
    QCOMPARE(s.ForeColorIndex, int(Red));
    QCOMPARE(s.BackColorIndex, int(Blue));
    QCOMPARE(s.ForeColor, BlueValue);
    QCOMPARE(s.BackColor, RedValue);
    QCOMPARE(w().Edit.view(), viewBefore);
    QCOMPARE(committed(0), before);
    // The indices in the pictures changed: a change to save, but none to undo.
    QVERIFY(s.Modified);
    QCOMPARE(w().Edit.History.UndoTop(), -1);

    // The foreground now paints what was the background colour.
    w().TBPen->click();
    stroke(Qt::LeftButton, {{3, 3}, {6, 3}, {6, 3}});
    COMPARE_GRID(committed(0), QPoint(2, 3), QStringList{".bbb.."});
}

void TestPaint::paletteColourEdit_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<ColourValue>("colour"); // what the dialog hands back on "Ok"

    QTest::newRow("changed colour") << 7 << true << ColourValue(0x123456);
    QTest::newRow("the colour of picture 0") << int(White) << true << ColourValue(0x00FF00);
    QTest::newRow("unchanged colour") << 7 << true << ColourValue(colourValue(7, 21, 100));
    QTest::newRow("cancelled") << 7 << false << ColourValue(0x123456);
}

void TestPaint::paletteColourEdit()
{
    QFETCH(int, entry);
    QFETCH(bool, confirm);
    QFETCH(ColourValue, colour);

    EditorState &s = w().Edit.State;
    const ColourValue old = ColourValue(s.Document.PaletteEntry(entry));
    const QImage pictureBefore = committed(0);
    ColourValue handedIn = 0;
    QString shown;
    m_dialogs.exec([&](QDialog &dialog) {
        shown = dialog.objectName();
        auto &picker = static_cast<TFColSelect &>(dialog);
        handedIn = picker.ChosenColor;
        if (confirm)
            picker.ChosenColor = colour;
        return int(confirm ? QDialog::Accepted : QDialog::Rejected);
    });
    doubleClickBar(entry);

    QCOMPARE(shown, w().FColSelect->objectName());
    QCOMPARE(handedIn, old);
    const bool changed = confirm && colour != old;
    const ColourValue now = changed ? colour : old;
    QCOMPARE(ColourValue(s.Document.PaletteEntry(entry)), now);
    QCOMPARE(w().Edit.History.UndoTop(), changed ? 0 : -1);
    QCOMPARE(s.Modified, changed);
    QCOMPARE(w().TBUndo->isEnabled(), changed);
    // The first click of the double click chose the entry as foreground; the
    // bar shows the new colour inside the white frame.
    QCOMPARE(s.ForeColorIndex, entry);
    QCOMPARE(s.ForeColor, now);
    QCOMPARE(fromQRgb(w().PBPal->image().pixel(cellOf(entry) + QPoint(4, 4))), now);
    if (entry == White) // the view was rebuilt with the new colour
        QCOMPARE(countColour(w().Edit.view(), now), countColour(pictureBefore, old));
    if (!changed)
        return;

    // Undo brings the old colour back into palette, bar and view.
    w().TBUndo->click();
    QCOMPARE(ColourValue(s.Document.PaletteEntry(entry)), old);
    QCOMPARE(s.ForeColor, old);
    QCOMPARE(fromQRgb(w().PBPal->image().pixel(cellOf(entry) + QPoint(4, 4))), old);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(!s.Modified);
    QVERIFY(!w().TBUndo->isEnabled());
    QCOMPARE(committed(0), pictureBefore);
}

void TestPaint::paletteChangeKeepsPendingEdit_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("entry colour") << "entry";
    QTest::newRow("palette file") << "file";
    QTest::newRow("palette the document started with") << "reset";
    QTest::newRow("exchange") << "exchange";
}

// A dot painted on a real animation, then the palette changes while the dot
// is still only in the view: the picture keeps every index it had, and the
// dot keeps the entry it was painted with.
void TestPaint::paletteChangeKeepsPendingEdit()
{
    QFETCH(QString, change);
    const QString sample = qEnvironmentVariable("VARNELO_SAMPLES") + "/flam_exp.sti";
    if (!QFileInfo::exists(sample))
        QSKIP("flam_exp.sti is not among the samples");
    const QString file = copyFixture(sample, path("flam_exp.sti"));
    QVERIFY(!file.isEmpty());
    closeWindow(false);
    start(file);
    EditorState &s = w().Edit.State;

    // Every entry moved, so that no pixel keeps its colour by chance.
    const QString otherPalette = path("other.act");
    {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char((i * 3 + 17) & 0xFF))
                .append(char(i ^ 0x55))
                .append(char(128 + i / 2));
        QFile out(otherPalette);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    }
    if (change == "reset") {
        m_dialogs.openFile(otherPalette);
        w().TBLoadPal->click();
        QCOMPARE(ColourValue(s.Document.PaletteEntry(1)), ColourValue(colourValue(20, 0x54, 128)));
    }

    const QImage before = s.Document.picture(0).GetBitmap()->copy();
    QVERIFY(before.format() == QImage::Format_Indexed8);
    // The entry changed is the one the picture uses most after the
    // see-through 0, the dot painted with one it does not use and whose
    // colour no other entry has.
    std::array<int, 256> uses{};
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            ++uses[std::size_t(before.pixelIndex(x, y))];
    const int Changed = int(std::max_element(uses.begin() + 1, uses.end()) - uses.begin());
    int Painted = 2;
    const auto unique = [&](int entry) {
        for (int i = 0; i < 256; ++i)
            if (i != entry && s.Document.PaletteEntry(i) == s.Document.PaletteEntry(entry))
                return false;
        return true;
    };
    while (Painted < 256 && (uses[std::size_t(Painted)] > 0 || !unique(Painted)))
        ++Painted;
    QVERIFY(uses[std::size_t(Changed)] > 0 && Painted < 256);
    // The dot goes on the first pixel of the changed entry.
    QPoint dot(-1, -1);
    for (int y = 0; y < before.height() && dot.x() < 0; ++y)
        for (int x = 0; x < before.width() && dot.x() < 0; ++x)
            if (before.pixelIndex(x, y) == Changed)
                dot = QPoint(x, y);

    clickBar(Qt::LeftButton, Painted);
    QCOMPARE(s.ForeColorIndex, Painted);
    const int background = s.BackColorIndex;
    w().TBPen->click();
    // A stroke of one pixel: the line ends before the point it goes to.
    stroke(Qt::LeftButton, {dot, dot + QPoint(1, 0), dot + QPoint(1, 0)});
    QVERIFY(s.ViewDirty);
    QCOMPARE(fromQRgb(w().Edit.view().pixel(dot)), ColourValue(s.Document.PaletteEntry(Painted)));

    if (change == "entry") {
        m_dialogs.exec([](QDialog &dialog) {
            static_cast<TFColSelect &>(dialog).ChosenColor = ColourValue(0xFF0000); // blue
            return int(QDialog::Accepted);
        });
        doubleClickBar(Changed);
        QCOMPARE(ColourValue(s.Document.PaletteEntry(Changed)), ColourValue(0xFF0000));
    } else if (change == "file") {
        m_dialogs.openFile(otherPalette);
        w().TBLoadPal->click();
    } else if (change == "reset") {
        w().TBDefPal->click();
    } else {
        w().TBExchange->click();
    }

    // The exchange swaps the two chosen entries in every picture.
    const auto moved = [&](int index) {
        if (change != "exchange")
            return index;
        return index == Painted ? background : index == background ? Painted : index;
    };
    const QImage *after = s.Document.picture(0).GetBitmap();
    QVERIFY(after && after->size() == before.size());
    QStringList wrong;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const int expected = moved(QPoint(x, y) == dot ? Painted : before.pixelIndex(x, y));
            if (after->pixelIndex(x, y) != expected && wrong.size() < 5)
                wrong << QStringLiteral("(%1,%2): %3 instead of %4")
                             .arg(x)
                             .arg(y)
                             .arg(after->pixelIndex(x, y))
                             .arg(expected);
        }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    s.Modified = false;
}

// A stroke on a real sample, saved: the file holds the stroke and everything
// else as it was. With VARNELO_STROKE_COPY set the saved file is also copied
// there, so that the builds of two platforms can be compared byte for byte.
void TestPaint::sampleStrokeSaved()
{
    const QString sample = qEnvironmentVariable("VARNELO_SAMPLES") + "/flam_exp.sti";
    if (!QFileInfo::exists(sample))
        QSKIP("flam_exp.sti is not among the samples");
    const QString file = copyFixture(sample, path("stroke.sti"));
    QVERIFY(!file.isEmpty());
    closeWindow(false);
    start(file);
    Sti original;
    QVERIFY(loadFile(sample, original));
    const QImage before = original.picture(0).GetBitmap()->copy();
    QVERIFY(before.width() > 8 && before.height() > 2);

    const int Painted = 5;
    clickBar(Qt::LeftButton, Painted);
    w().TBPen->click();
    // Across row 1 from x 2; the line stops before the point it goes to.
    const int y = 1;
    const int from = 2;
    const int to = before.width() - 2;
    stroke(Qt::LeftButton, {{from, y}, {to, y}, {to, y}});
    w().TBSave->click();
    QVERIFY(!w().Edit.State.Modified);

    Sti saved;
    QVERIFY(loadFile(file, saved));
    QCOMPARE(saved.count(), original.count());
    QImage expected = before;
    for (int x = from; x < to; ++x)
        expected.setPixel(x, y, uint(Painted));
    QCOMPARE(*saved.picture(0).GetBitmap(), expected);
    for (int i = 1; i < original.count(); ++i)
        QVERIFY2(*saved.picture(i).GetBitmap() == *original.picture(i).GetBitmap(),
                 qPrintable(QStringLiteral("picture %1 changed").arg(i)));

    const QString copy = qEnvironmentVariable("VARNELO_STROKE_COPY");
    if (!copy.isEmpty()) {
        QFile::remove(copy);
        QVERIFY(QFile::copy(file, copy));
    }
}

// --- undo ------------------------------------------------------------------------

void TestPaint::elevenStrokesTenUndos()
{
    chooseRedOnBlue();
    w().TBPen->click();
    activate();
    for (int k = 0; k < 11; ++k)
        penStroke(1 + 2 * k);
    EditorState &s = w().Edit.State;
    QCOMPARE(w().Edit.History.UndoTop(), 9);
    QVERIFY(w().Edit.History.HistoryOverflowed());

    // Button and shortcut take turns.
    for (int k = 0; k < 10; ++k) {
        QVERIFY(w().TBUndo->isEnabled());
        if (k % 2 == 0)
            w().TBUndo->click();
        else
            QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(w().Edit.History.UndoTop(), 8 - k);
    }
    QVERIFY(!w().TBUndo->isEnabled());
    // The eleventh undo finds nothing.
    QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    // The entry before the first stroke was dropped: still modified.
    QVERIFY(s.Modified);

    // Only the first stroke is left.
    const QImage picture = committed(0);
    COMPARE_GRID(picture, QPoint(0, 1),
                 (QStringList{"...........", ".r.........", ".r.........", ".r.........",
                              ".r.........", "..........."}));
    COMPARE_GRID(picture, QPoint(11, 1), untouched(QRect(11, 1, 13, 6)));
}

void TestPaint::undoOfTheOnlyStroke()
{
    chooseRedOnBlue();
    const QImage before = committed(0);
    QVERIFY(!w().TBUndo->isEnabled());
    w().TBPen->click();
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(4, 4));
    // The press alone records the entry and makes undo available.
    QCOMPARE(w().Edit.History.UndoTop(), 0);
    QVERIFY(w().Edit.State.Modified);
    QVERIFY(w().Edit.State.ViewDirty);
    QVERIFY(w().TBUndo->isEnabled());
    QTest::mouseMove(w().I1, QPoint(10, 4));
    QTest::mouseRelease(w().I1, Qt::LeftButton, {}, QPoint(10, 4));
    QVERIFY(committed(0) != before);

    w().TBUndo->click();
    QCOMPARE(committed(0), before);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(!w().Edit.State.Modified);
    QVERIFY(!w().TBUndo->isEnabled());
}

void TestPaint::redoByButtonAndKeys_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("Ctrl+Y") << "ctrl+y";
    QTest::newRow("Ctrl+Shift+Z") << "ctrl+shift+z";
}

// Redo takes an undone stroke again, is usable only while there is one, and
// a new stroke clears it; Modified follows the saved state.
void TestPaint::redoByButtonAndKeys()
{
    QFETCH(QString, how);
    chooseRedOnBlue();
    const QImage before = committed(0);
    QVERIFY(!w().TBRedo->isEnabled());
    w().TBPen->click();
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(w().I1, QPoint(10, 4));
    QTest::mouseRelease(w().I1, Qt::LeftButton, {}, QPoint(10, 4));
    const QImage painted = committed(0);
    QVERIFY(painted != before);

    QTest::keyClick(&w(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(committed(0), before);
    QVERIFY(!w().Edit.State.Modified);
    QVERIFY(w().TBRedo->isEnabled());

    if (how == "button")
        w().TBRedo->click();
    else if (how == "ctrl+y")
        QTest::keyClick(&w(), Qt::Key_Y, Qt::ControlModifier);
    else
        QTest::keyClick(&w(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(committed(0), painted);
    QVERIFY(w().Edit.State.Modified);
    QVERIFY(!w().TBRedo->isEnabled());
    QVERIFY(w().TBUndo->isEnabled());

    w().TBUndo->click();
    QVERIFY(w().TBRedo->isEnabled());
    QTest::mouseClick(w().I1, Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(!w().TBRedo->isEnabled());
    QVERIFY(w().TBRedo->toolTip().contains(QStringLiteral("Wiederholen")));
}

void TestPaint::undoDepthSetting_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("depth");
    QTest::newRow("none") << QVariant() << 10;
    QTest::newRow("three") << QVariant(3) << 3;
    QTest::newRow("zero") << QVariant(0) << 1;
    QTest::newRow("too many") << QVariant(100000) << 1000;
    QTest::newRow("no number") << QVariant(QStringLiteral("viele")) << 10;
}

// Common/UndoDepth in Varnelo.ini sets how many strokes undo reaches back.
void TestPaint::undoDepthSetting()
{
    QFETCH(QVariant, setting);
    QFETCH(int, depth);
    m_window.reset();
    {
        QSettings ini(settingsPath(), QSettings::IniFormat);
        if (setting.isValid())
            ini.setValue(QStringLiteral("Common/UndoDepth"), setting);
        else
            ini.remove(QStringLiteral("Common/UndoDepth"));
    }
    start(m_fixture);
    QCOMPARE(w().Edit.History.depth(), depth);
    w().TBPen->click();
    for (int k = 0; k < std::min(depth, 12) + 1; ++k)
        QTest::mouseClick(w().I1, Qt::LeftButton, {}, QPoint(2 + k, 2));
    QCOMPARE(w().Edit.History.UndoTop(), std::min(depth, 12 + 1) - 1);
    QSettings(settingsPath(), QSettings::IniFormat).remove(QStringLiteral("Common/UndoDepth"));
}

void TestPaint::undoAcross_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("zoom change") << "zoom";
    QTest::newRow("next picture") << "next picture";
}

void TestPaint::undoAcross()
{
    QFETCH(QString, step);

    chooseRedOnBlue();
    const QImage before = committed(0);
    const QImage second = committed(1);
    w().TBPen->click();
    penStroke(4);
    if (step == "zoom") {
        zoomTo(4);
    } else {
        w().TBNextPic->click();
        QCOMPARE(w().Edit.State.CurrentPicture, 1);
        // Stepping committed the stroke into picture 0.
        QVERIFY(committed(0) != before);
    }

    w().TBUndo->click();
    const EditorState &s = w().Edit.State;
    QCOMPARE(s.CurrentPicture, 0);
    QCOMPARE(s.ShownPicture, 0);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(s.ViewDirty);
    // The snapshot comes back at the present zoom.
    QCOMPARE(w().Edit.view().size(), QSize(PictureWidth, PictureHeight) * s.Zoom);
    QCOMPARE(committed(0), before);
    QCOMPARE(committed(1), second);
}

// --- tools -------------------------------------------------------------------------

void TestPaint::toolButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<QString>("cursor"); // a cursor resource, or empty for a stock shape
    QTest::addColumn<Qt::CursorShape>("shape");

    QTest::newRow("eraser") << "TBErazor" << ToolKind::Eraser << "CRERA" << Qt::BitmapCursor;
    QTest::newRow("fill") << "TBFill" << ToolKind::Fill << "CRFILL" << Qt::BitmapCursor;
    QTest::newRow("pen") << "TBPen" << ToolKind::Pen << "CRPEN" << Qt::BitmapCursor;
    QTest::newRow("text") << "TBText" << ToolKind::TextPlace << "" << Qt::IBeamCursor;
    QTest::newRow("airbrush") << "TPAirBrush" << ToolKind::Airbrush << "CRAIR" << Qt::BitmapCursor;
    QTest::newRow("line") << "TBLine" << ToolKind::Line << "" << Qt::CrossCursor;
    QTest::newRow("boxes") << "TBBoxes" << ToolKind::Box << "" << Qt::CrossCursor;
    QTest::newRow("ellipses") << "TBElipses" << ToolKind::Ellipse << "" << Qt::CrossCursor;
}

void TestPaint::toolButtons()
{
    QFETCH(QString, button);
    QFETCH(ToolKind, tool);
    QFETCH(QString, cursor);
    QFETCH(Qt::CursorShape, shape);

    QCOMPARE(w().Edit.State.Tool, ToolKind::None);
    QCOMPARE(w().I1->cursor().shape(), Qt::ArrowCursor);
    // Start from another tool, so that the click really switches.
    auto *other = button == "TBPen" ? w().TBLine : w().TBPen;
    other->click();
    auto *chosen = w().findChild<QToolButton *>(button);
    QVERIFY(chosen);
    QTest::mouseClick(chosen, Qt::LeftButton);

    QCOMPARE(w().Edit.State.Tool, tool);
    QVERIFY(chosen->isChecked());
    QVERIFY(!other->isChecked());
    const QCursor shown = w().I1->cursor();
    QCOMPARE(shown.shape(), shape);
    if (!cursor.isEmpty()) {
        const QCursor expected = toolCursor(cursor);
        QCOMPARE(shown.hotSpot(), expected.hotSpot());
        QCOMPARE(shown.pixmap().toImage(), expected.pixmap().toImage());
    }
    // Choosing a tool is no edit.
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(!w().Edit.State.ViewDirty);
}

// The chosen tool outlives a failed load: the next document shows its cursor.
void TestPaint::toolCursorAfterFailedLoad()
{
    w().TBPen->click();
    const QString broken = path("broken.sti");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("NOPE");
    file.close();

    w().OpenFile(broken, false);
    w().RefreshMainWindow();
    QCOMPARE(m_dialogs.takeMessages().size(), 1);
    QCOMPARE(w().I1->cursor().shape(), Qt::ArrowCursor);

    w().OpenFile(m_fixture, false);
    w().RefreshMainWindow();
    QCOMPARE(w().Edit.State.Tool, ToolKind::Pen);
    QCOMPARE(w().I1->cursor().pixmap().toImage(), toolCursor("CRPEN").pixmap().toImage());
}

void TestPaint::tipSize_data()
{
    QTest::addColumn<int>("size");
    for (int size = 1; size <= 5; ++size)
        QTest::addRow("x%d", size) << size;
}

void TestPaint::tipSize()
{
    QFETCH(int, size);

    const QImage first = w().TBLineMen->icon().pixmap(16).toImage();
    QCOMPARE(first, varneloIcon("tip1").pixmap(16).toImage());
    QAction *entry = w().MI[std::size_t(size - 1)];
    QCOMPARE(entry->text(), QStringLiteral("x%1").arg(size));
    entry->trigger();
    QCOMPARE(w().Edit.State.TipSize, size);
    QCOMPARE(w().TBLineMen->icon().pixmap(16).toImage(),
             varneloIcon(QStringLiteral("tip%1").arg(size)).pixmap(16).toImage());
    // The tip makes the eraser square 8 x size picture pixels wide; pressed
    // in the bottom-right pixel, its left half shows.
    w().TBErazor->click();
    stroke(Qt::LeftButton, {{23, 19}});
    const QImage picture = committed(0);
    QCOMPARE(colourgrid::boundsOf(picture, MagentaValue),
             QRect(QPoint(23 - 4 * size, std::max(0, 19 - 4 * size)), QPoint(23, 19)));
}

void TestPaint::tools_data()
{
    QTest::addColumn<QString>("tool"); // the button; empty: no tool chosen
    QTest::addColumn<QString>("fill"); // the fill-mode button, or empty
    QTest::addColumn<int>("tip");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QList<QPoint>>("points"); // press, moves, release
    QTest::addColumn<QRect>("area");           // picture pixels checked
    QTest::addColumn<QStringList>("grid");     // '*': either colour

    const auto L = Qt::LeftButton;
    const auto R = Qt::RightButton;
    const QRect eraserArea(5, 5, 10, 10);
    const QStringList erased{"..........", ".tttttttt.", ".tttttttt.", ".tttttttt.", ".tttttttt.",
                             ".tttttttt.", ".tttttttt.", ".tttttttt.", ".tttttttt.", ".........."};
    const QRect whole(0, 0, PictureWidth, PictureHeight);
    // The box from the cell centres of (4, 4) and (12, 10): at zoom 1 the
    // right and bottom edges are left out; at zoom 4 the wide pen reaches the
    // far cells, with its round join leaving the far corner open.
    const QRect boxArea(3, 3, 11, 9);
    const auto box = [](int zoom, QChar outline, QChar inside) {
        const QChar o = outline;
        const QChar i = inside;
        if (zoom == 1) {
            const QString edge = QString('.') + QString(8, o) + "..";
            const QString row = QString('.') + o + QString(6, i) + o + "..";
            return QStringList{"...........", edge, row,           row,          row,
                               row,           edge, "...........", "..........."};
        }
        const QString row = QString('.') + o + QString(7, i) + o + '.';
        return QStringList{
            "...........", QString('.') + QString(9, o) + '.',  row,          row, row, row,
            row,           QString('.') + QString(8, o) + "*.", "..........."};
    };
    // The ellipse in the box from the cell centres of (4, 4) and (14, 12):
    // 10 x 8 pixels at zoom 1; at zoom 4 the wide pen reaches the far cells.
    // 'o' is the outline, 'i' the inside.
    const QRect ellipseArea(3, 3, 13, 11);
    const auto ellipse = [](int zoom, QChar outline, QChar inside) {
        const QStringList shape =
            zoom == 1
                ? QStringList{".............", "....oooo.....", "..ooiiiioo...", ".oiiiiiiiio..",
                              ".oiiiiiiiio..", ".oiiiiiiiio..", ".oiiiiiiiio..", "..ooiiiioo...",
                              "....oooo.....", ".............", "............."}
                : QStringList{".............", "....ooooo....", "..ooiiiiio...", "..oiiiiiiio..",
                              ".oiiiiiiiiio.", ".oiiiiiiiiio.", ".oiiiiiiiiio.", "..oiiiiiiio..",
                              "...ooiiioo...", ".....ooo.....", "............."};
        QStringList rows;
        for (QString row : shape)
            rows << row.replace('o', outline).replace('i', inside);
        return rows;
    };

    for (const int zoom : {1, 4}) {
        const auto row = [zoom](const char *name) {
            return &QTest::addRow("%s, zoom %d", name, zoom);
        };
        *row("eraser") << "TBErazor"
                       << "" << 1 << L << zoom << QList<QPoint>{{10, 10}} << eraserArea << erased;
        *row("eraser, right button")
            << "TBErazor"
            << "" << 1 << R << zoom << QList<QPoint>{{10, 10}} << eraserArea << erased;
        *row("eraser, tip 2") << "TBErazor"
                              << "" << 2 << L << zoom << QList<QPoint>{{10, 10}}
                              << QRect(1, 1, 18, 18)
                              << (QStringList{QString(18, '.')} +
                                  QStringList(16, "." + QString(16, 't') + ".") +
                                  QStringList{QString(18, '.')});
        // Squares where the moves arrive, not joined.
        *row("eraser drag") << "TBErazor"
                            << "" << 1 << L << zoom << QList<QPoint>{{5, 5}, {15, 12}, {15, 12}}
                            << QRect(0, 0, 20, 17)
                            << (QStringList{"...................."} +
                                QStringList(7, ".tttttttt...........") +
                                QStringList{".tttttttt..tttttttt."} +
                                QStringList(7, "...........tttttttt.") +
                                QStringList{"...................."});
        // The fill uses the brush: background colour for the left button.
        *row("fill, left button") << "TBFill"
                                  << "" << 1 << L << zoom << QList<QPoint>{{3, 3}} << whole
                                  << (QStringList{QString(20, 'b') + "#.r.",
                                                  QString(20, 'b') + "#.b."} +
                                      QStringList(18, QString(20, 'b') + "#..."));
        *row("fill, right button")
            << "TBFill"
            << "" << 1 << R << zoom << QList<QPoint>{{21, 5}} << whole
            << (QStringList{QString(20, '.') + "#rrr", QString(20, '.') + "#rbr"} +
                QStringList(18, QString(20, '.') + "#rrr"));
        // Ends of wide pens are round, so at zoom 4 the last cell is reached.
        const QChar end = zoom == 1 ? '.' : 'r';
        *row("pen") << "TBPen"
                    << "" << 1 << L << zoom << QList<QPoint>{{2, 4}, {8, 4}, {8, 9}, {8, 9}}
                    << QRect(1, 3, 9, 8)
                    << QStringList{".........",
                                   ".rrrrrrr.",
                                   ".......r.",
                                   ".......r.",
                                   ".......r.",
                                   ".......r.",
                                   QString(".......") + end + ".",
                                   "........."};
        *row("pen, right button") << "TBPen"
                                  << "" << 1 << R << zoom << QList<QPoint>{{2, 4}, {6, 4}, {6, 4}}
                                  << QRect(1, 3, 7, 3)
                                  << QStringList{".......",
                                                 ".bbbb" + QString(zoom == 1 ? "." : "b") + ".",
                                                 "......."};
        // The rubber band puts every earlier preview back.
        *row("line") << "TBLine"
                     << "" << 1 << L << zoom
                     << QList<QPoint>{{2, 2}, {12, 2}, {12, 9}, {2, 14}, {2, 14}}
                     << QRect(1, 1, 13, 15)
                     << (QStringList{"............."} + QStringList(12, ".r...........") +
                         QStringList{zoom == 1 ? "............." : ".r...........",
                                     "............."});
        *row("box, empty") << "TBBoxes"
                           << "TBEmpty" << 1 << L << zoom
                           << QList<QPoint>{{4, 4}, {8, 11}, {12, 10}, {12, 10}} << boxArea
                           << box(zoom, 'r', '.');
        *row("box, empty, right button")
            << "TBBoxes"
            << "TBEmpty" << 1 << R << zoom << QList<QPoint>{{4, 4}, {12, 10}, {12, 10}} << boxArea
            << box(zoom, 'b', '.');
        *row("box, without border")
            << "TBBoxes"
            << "TBNoBorder" << 1 << L << zoom << QList<QPoint>{{4, 4}, {12, 10}, {12, 10}}
            << boxArea << box(zoom, 'b', 'b');
        *row("box, with border") << "TBBoxes"
                                 << "TBFillBorder" << 1 << L << zoom
                                 << QList<QPoint>{{4, 4}, {12, 10}, {12, 10}} << boxArea
                                 << box(zoom, 'r', 'b');
        *row("box, with border, right button")
            << "TBBoxes"
            << "TBFillBorder" << 1 << R << zoom << QList<QPoint>{{12, 10}, {4, 4}, {4, 4}}
            << boxArea << box(zoom, 'b', 'r');
        *row("ellipse, empty") << "TBElipses"
                               << "TBEmpty" << 1 << L << zoom
                               << QList<QPoint>{{4, 4}, {14, 12}, {14, 12}} << ellipseArea
                               << ellipse(zoom, 'r', '.');
        *row("ellipse, without border")
            << "TBElipses"
            << "TBNoBorder" << 1 << L << zoom << QList<QPoint>{{4, 4}, {9, 6}, {14, 12}, {14, 12}}
            << ellipseArea << ellipse(zoom, 'b', 'b');
        *row("ellipse, with border")
            << "TBElipses"
            << "TBFillBorder" << 1 << L << zoom << QList<QPoint>{{4, 4}, {14, 12}, {14, 12}}
            << ellipseArea << ellipse(zoom, 'r', 'b');
        // Shapes without a move draw nothing (the press still records).
        for (const char *shape : {"TBLine", "TBBoxes", "TBElipses"})
            *row(shape) << shape << "TBFillBorder" << 1 << L << zoom
                        << QList<QPoint>{{6, 6}, {6, 6}} << whole << untouched(whole);
        *row("no tool") << ""
                        << "" << 1 << L << zoom << QList<QPoint>{{6, 6}, {12, 9}, {12, 9}} << whole
                        << untouched(whole);
    }
}

void TestPaint::tools()
{
    QFETCH(QString, tool);
    QFETCH(QString, fill);
    QFETCH(int, tip);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, zoom);
    QFETCH(QList<QPoint>, points);
    QFETCH(QRect, area);
    QFETCH(QStringList, grid);

    chooseRedOnBlue();
    if (!tool.isEmpty())
        QTest::mouseClick(w().findChild<QToolButton *>(tool), Qt::LeftButton);
    if (!fill.isEmpty()) {
        auto *mode = w().findChild<QToolButton *>(fill);
        QTest::mouseClick(mode, Qt::LeftButton);
        QVERIFY(mode->isChecked());
    }
    w().MI[std::size_t(tip - 1)]->trigger();
    zoomTo(zoom);
    QVERIFY(!w().Edit.State.ViewDirty);

    QTest::mousePress(w().I1, button, {}, viewPoint(points.first(), zoom));
    // Every press marks the view dirty; a press with a tool records one entry.
    QVERIFY(w().Edit.State.ViewDirty);
    QCOMPARE(w().Edit.History.UndoTop(), tool.isEmpty() ? -1 : 0);
    QCOMPARE(w().TBUndo->isEnabled(), !tool.isEmpty());
    QCOMPARE(w().Edit.State.Modified, !tool.isEmpty());
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        QTest::mouseMove(w().I1, viewPoint(points[i], zoom));
    if (points.size() > 1)
        QTest::mouseRelease(w().I1, button, {}, viewPoint(points.last(), zoom));
    else
        QTest::mouseRelease(w().I1, button, {}, viewPoint(points.first(), zoom));
    QVERIFY(!w().Edit.Tools.strokeActive());
    QCOMPARE(w().Edit.History.UndoTop(), tool.isEmpty() ? -1 : 0);
    // The view already shows what the commit keeps.
    const QString broken = brokenCell(w().Edit.view(), zoom);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));

    const QImage picture = committed(0);
    const QString mismatch = gridMismatchWild(picture, area, grid);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Outside the area the picture is as it was.
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x)
            if (!area.contains(x, y))
                QCOMPARE(colourgrid::gridOf(picture, QRect(x, y, 1, 1)),
                         untouched(QRect(x, y, 1, 1)));
}

void TestPaint::strokeShowsOnScreen()
{
    chooseRedOnBlue();
    QVERIFY(w().TBTransparent->isEnabled());
    w().TBTransparent->click();
    QVERIFY(w().Edit.transparencyShown());
    zoomTo(2);
    const QColor background = w().SB1->viewport()->palette().color(QPalette::Window);
    QVERIFY(background != QColor(toQRgb(MagentaValue)));
    QCOMPARE(fromQRgb(w().I1->grab().toImage().pixel(31, 31)), ColourValue(0xFFFFFF));

    w().TBPen->click();
    stroke(Qt::LeftButton, {{4, 4}, {10, 4}, {10, 4}});
    w().TBErazor->click();
    stroke(Qt::LeftButton, {{15, 15}});

    // What the screen shows follows the view at once, with the erased
    // (transparent) square showing the background.
    const QImage shown = w().I1->grab().toImage();
    QCOMPARE(fromQRgb(shown.pixel(6 * 2 + 1, 4 * 2 + 1)), RedValue);
    QCOMPARE(shown.pixelColor(15 * 2 + 1, 15 * 2 + 1), background);
    QCOMPARE(fromQRgb(w().Edit.view().pixel(15 * 2 + 1, 15 * 2 + 1)), MagentaValue);
}

void TestPaint::strokeLeavesTheBox()
{
    chooseRedOnBlue();
    w().TBPen->click();
    // A stroke that leaves the image: the move and the release arrive over
    // the panel, in the panel's coordinates, and still reach the pen.
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(4, 6));
    const QPoint box = w().SB1->pos();
    const QPoint outside(box.x() + w().SB1->width() + 30, box.y() + 6 + 2);
    QVERIFY(!w().SB1->geometry().contains(outside));
    QTest::mouseMove(w().P1, outside);
    QVERIFY(w().Edit.Tools.strokeActive());
    QTest::mouseRelease(w().P1, Qt::LeftButton, {}, outside);
    QVERIFY(!w().Edit.Tools.strokeActive());

    // The line runs from the press to the right edge of the picture.
    const QImage picture = committed(0);
    const QRect red = colourgrid::boundsOf(picture, RedValue);
    QCOMPARE(red.left(), 4);
    QCOMPARE(red.right(), PictureWidth - 1);
}

// --- airbrush and text ---------------------------------------------------------------

void TestPaint::airbrush_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("zoom 1") << 1 << Qt::LeftButton;
    QTest::newRow("zoom 4") << 4 << Qt::LeftButton;
    QTest::newRow("right button, zoom 2") << 2 << Qt::RightButton;
}

void TestPaint::airbrush()
{
    QFETCH(int, zoom);
    QFETCH(Qt::MouseButton, button);

    chooseRedOnBlue();
    zoomTo(zoom);
    w().TPAirBrush->click();
    const QImage &view = w().Edit.view();
    const QImage before = view.copy();
    QVERIFY(!w().TSpray->isActive());
    QTest::mousePress(w().I1, button, {}, viewPoint({10, 10}, zoom));
    QVERIFY(w().TSpray->isActive());
    QCOMPARE(w().Edit.History.UndoTop(), 0);
    // The window's own timer sprays.
    QTRY_VERIFY(!changedPixels(before, view).isEmpty());
    for (int i = 0; i < 60; ++i)
        w().TSprayTimer();

    // Always the foreground colour, and only inside the disc of 16 picture
    // pixels around the cell centre.
    const QList<QPoint> dots = changedPixels(before, view);
    QCOMPARE(coloursAt(view, dots), QSet<ColourValue>{RedValue});
    const int radius = 8 * zoom;
    for (const QPoint &dot : dots) {
        // Each stamp pixel lands on one picture pixel (a whole cell), 8 to
        // the left of and above the pressed one for stamp pixel (0, 0); its
        // centre lies in the disc of radius 8 (half a pixel for its edge).
        const double dx = dot.x() / zoom - 10 + 0.5;
        const double dy = dot.y() / zoom - 10 + 0.5;
        QVERIFY2(dx * dx + dy * dy <= 8.5 * 8.5,
                 qPrintable(QStringLiteral("dot at %1, %2").arg(dot.x()).arg(dot.y())));
    }
    QVERIFY(QRect(QPoint(2, 2) * zoom, QSize(2 * radius, 2 * radius)).contains(boundsOf(dots)));
    // Held still for many ticks, the disc (about 3.1 r^2 pixels) fills up.
    QVERIFY2(dots.size() > 2 * radius * radius, qPrintable(QString::number(dots.size())));

    // The release ends the stroke; the next tick stops the timer and draws
    // nothing more.
    QTest::mouseRelease(w().I1, button, {}, viewPoint({10, 10}, zoom));
    QVERIFY(!w().Edit.Tools.strokeActive());
    const QImage after = view.copy();
    w().TSprayTimer();
    QVERIFY(!w().TSpray->isActive());
    QCOMPARE(view, after);
    QCOMPARE(w().Edit.History.UndoTop(), 0);
}

void TestPaint::text_data()
{
    QTest::addColumn<QString>("keys");  // characters; '<' backspace, '\n' Enter, '!' Escape
    QTest::addColumn<bool>("toWindow"); // the keys sent to the window, else to the focus
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<bool>("drawn"); // anything left on the view

    QTest::newRow("ab, backspace, c") << "ab<c" << true << "ac" << true << true;
    QTest::newRow("digits") << "12" << false << "12" << true << true;
    QTest::newRow("Enter at once") << "\n" << false << "|" << false << true;
    QTest::newRow("text, Enter") << "a1\n" << true << "a1" << false << true;
    QTest::newRow("Escape") << "ab!" << true << "ab" << false << false;
    QTest::newRow("backspace at once") << "<" << false << "" << true << false;
}

void TestPaint::text()
{
    QFETCH(QString, keys);
    QFETCH(bool, toWindow);
    QFETCH(QString, typed);
    QFETCH(bool, typing);
    QFETCH(bool, drawn);

    chooseRedOnBlue();
    activate();
    QFont font;
    font.setPixelSize(12);
    m_dialogs.font(font);
    QTest::mouseClick(w().TBText, Qt::RightButton);
    QTest::mouseClick(w().TBText, Qt::LeftButton);
    QCOMPARE(w().Edit.State.Tool, ToolKind::TextPlace);
    const QImage before = w().Edit.view().copy();

    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w().I1, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(w().Edit.State.Tool, ToolKind::TextTyping);
    QCOMPARE(w().Edit.Tools.text().typedText(), QStringLiteral("|"));
    QCOMPARE(w().Edit.History.UndoTop(), 0);

    // The offset box has the focus, as after a click into it.
    QLineEdit *offset = w().CSEOx->lineEdit();
    offset->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), offset);
    const QString offsetBefore = w().CSEOx->text();
    QWidget *target = toWindow ? static_cast<QWidget *>(&w()) : offset;
    for (const QChar c : keys) {
        if (c == '<')
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (c == '\n')
            QTest::keyClick(target, Qt::Key_Return);
        else if (c == '!')
            QTest::keyClick(target, Qt::Key_Escape);
        else
            QTest::keyClicks(target, QString(c));
    }

    // The keys were the text's alone.
    QCOMPARE(w().CSEOx->text(), offsetBefore);
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().Edit.Tools.text().typedText(), typed);
    QCOMPARE(w().Edit.State.Tool, typing ? ToolKind::TextTyping : ToolKind::TextPlace);
    QCOMPARE(w().Edit.Tools.text().anchor(), typing ? QPoint(2, 2) : QPoint(-1, -1));
    const QImage &view = w().Edit.view();
    const QList<QPoint> written = changedPixels(before, view);
    if (drawn) {
        // In the pen colour, right of and below the anchor.
        QCOMPARE(coloursAt(view, written), QSet<ColourValue>{RedValue});
        QVERIFY(boundsOf(written).left() >= 2);
        QVERIFY(boundsOf(written).top() >= 2);
    } else {
        QCOMPARE(view, before);
    }
    QCOMPARE(w().Edit.History.UndoTop(), 0);

    if (!typing) {
        // Once the text is finished, keys reach the focused box again.
        QTest::keyClicks(offset, "7");
        QCOMPARE(w().CSEOx->text(), offsetBefore + "7");
    }
}

void TestPaint::shortcutsWhileTyping()
{
    chooseRedOnBlue();
    activate();
    w().TBText->click();
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClicks(&w(), "x");
    QCOMPARE(w().Edit.Tools.text().typedText(), QStringLiteral("x"));
    QCOMPARE(w().Edit.History.UndoTop(), 0);
    // Ctrl+Z is no character for the text: it undoes the placing press.
    QTest::keySequence(&w(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QCOMPARE(w().Edit.Tools.text().typedText(), QStringLiteral("x"));
}

void TestPaint::textFont_data()
{
    QTest::addColumn<bool>("singlePage");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("indexed") << false << true;
    QTest::newRow("indexed, cancelled") << false << false;
    QTest::newRow("single page") << true << true;
    QTest::newRow("single page, cancelled") << true << false;
}

void TestPaint::textFont()
{
    QFETCH(bool, singlePage);
    QFETCH(bool, confirmed);

    if (singlePage)
        start(m_single);
    const TextTool &text = w().Edit.Tools.text();
    const QFont standard = text.font();
    QFont big(QStringLiteral("Sans"));
    big.setPixelSize(20);
    big.setBold(true);
    m_dialogs.font(confirmed ? std::optional<QFont>(big) : std::nullopt);
    constexpr ColourValue chosenColour = 0x00FF00;
    ColourValue offered = 1;
    if (singlePage && confirmed) {
        // The font dialog has no colour: the colour picker asks for it.
        m_dialogs.exec([&](QDialog &dialog) {
            auto &picker = static_cast<TFColSelect &>(dialog);
            offered = picker.ChosenColor;
            picker.ChosenColor = chosenColour;
            return int(QDialog::Accepted);
        });
    }
    QTest::mouseClick(w().TBText, Qt::RightButton);
    // The right button chooses the font, not the tool.
    QCOMPARE(w().Edit.State.Tool, ToolKind::None);
    QVERIFY(!w().TBText->isChecked());
    QCOMPARE(text.font(), confirmed ? big : standard);
    if (!confirmed)
        return;
    if (singlePage) {
        QCOMPARE(offered, ColourValue(0)); // the default black
        QCOMPARE(text.fontColour(), QColor(toQRgb(chosenColour)));
    }

    // The text comes out in the font's colour in a single page, in the pen
    // colour otherwise.
    if (!singlePage)
        chooseRedOnBlue();
    w().TBText->click();
    const QImage before = w().Edit.view().copy();
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::keyClicks(&w(), "HH");
    const QImage &view = w().Edit.view();
    const QList<QPoint> written = changedPixels(before, view);
    QCOMPARE(coloursAt(view, written), QSet<ColourValue>{singlePage ? chosenColour : RedValue});
    // A bold 20-pixel text is more than 10 pixels high.
    QVERIFY2(boundsOf(written).height() > 10,
             qPrintable(QString::number(boundsOf(written).height())));

    // A zoom change replaces the view and brings the default font back.
    w().TBMag->click();
    QCOMPARE(text.font(), standard);
}

// --- eyedropper and keys -----------------------------------------------------------

void TestPaint::eyedropper_data()
{
    QTest::addColumn<bool>("singlePage");
    QTest::addColumn<bool>("withButton"); // TBPick, else Alt with the pen
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("at"); // picture pixel
    QTest::addColumn<int>("fore");  // entries afterwards (indexed)
    QTest::addColumn<int>("back");

    QTest::newRow("Alt+left takes the foreground")
        << false << false << Qt::LeftButton << QPoint(22, 0) << int(Red) << int(Magenta);
    QTest::newRow("Alt+right takes the background")
        << false << false << Qt::RightButton << QPoint(22, 1) << int(Black) << int(Blue);
    QTest::newRow("the foreground's entry as background exchanges them")
        << false << false << Qt::RightButton << QPoint(20, 4) << int(Magenta) << int(Black);
    QTest::newRow("eyedropper button, left")
        << false << true << Qt::LeftButton << QPoint(5, 5) << int(White) << int(Magenta);
    QTest::newRow("eyedropper button, right")
        << false << true << Qt::RightButton << QPoint(22, 0) << int(Black) << int(Red);
    QTest::newRow("single page, Alt+left")
        << true << false << Qt::LeftButton << QPoint(3, 3) << int(Black) << int(Magenta);
    QTest::newRow("single page, eyedropper button, right")
        << true << true << Qt::RightButton << QPoint(3, 3) << int(Black) << int(Magenta);
}

// A click takes the colour under the cursor: an entry of an indexed picture,
// the true colour of a single page. It paints nothing and records nothing,
// and the palette bar shows the new choice.
void TestPaint::eyedropper()
{
    QFETCH(bool, singlePage);
    QFETCH(bool, withButton);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, at);
    QFETCH(int, fore);
    QFETCH(int, back);

    if (singlePage) {
        start(m_single);
        w().TBMag->click();
        QCOMPARE(w().Edit.State.Zoom, 2);
    } else {
        zoomTo(2);
    }
    const QImage before = w().Edit.view().copy();
    const QRgb under = before.pixel(viewPoint(at, 2));
    if (withButton) {
        QTest::mouseClick(w().TBPick, Qt::LeftButton);
        QVERIFY(w().TBPick->isChecked());
        QCOMPARE(w().Edit.State.Tool, ToolKind::Pick);
        QTest::mouseClick(w().I1, button, {}, viewPoint(at, 2));
    } else {
        w().TBPen->click();
        QTest::mouseClick(w().I1, button, Qt::AltModifier, viewPoint(at, 2));
    }

    QCOMPARE(w().Edit.view(), before);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(!w().Edit.State.Modified);
    const bool foreground = button == Qt::LeftButton;
    const int chosen = foreground ? w().Edit.State.ForeColorIndex : w().Edit.State.BackColorIndex;
    if (singlePage) {
        QCOMPARE(toQRgb(w().Edit.State.Document.PaletteEntry(chosen)), under);
        QCOMPARE(w().Edit.State.ForeColorIndex, fore);
        QCOMPARE(w().Edit.State.BackColorIndex, back);
    } else {
        QCOMPARE(w().Edit.State.ForeColorIndex, fore);
        QCOMPARE(w().Edit.State.BackColorIndex, back);
    }
    const ColourValue taken = foreground ? w().Edit.State.ForeColor : w().Edit.State.BackColor;
    QCOMPARE(toQRgb(taken), under);
    // The bar shows it in the chosen entry's framed swatch.
    const QImage bar = w().PBPal->grab().toImage();
    QCOMPARE(bar.pixel(cellOf(chosen) + QPoint(4, 4)) | 0xFF000000u, under);
}

void TestPaint::keys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("button");
    QTest::addColumn<ToolKind>("tool");

    QTest::newRow("B pen") << QKeySequence(Qt::Key_B) << "TBPen" << ToolKind::Pen;
    QTest::newRow("E eraser") << QKeySequence(Qt::Key_E) << "TBErazor" << ToolKind::Eraser;
    QTest::newRow("G fill") << QKeySequence(Qt::Key_G) << "TBFill" << ToolKind::Fill;
    QTest::newRow("L line") << QKeySequence(Qt::Key_L) << "TBLine" << ToolKind::Line;
    QTest::newRow("R box") << QKeySequence(Qt::Key_R) << "TBBoxes" << ToolKind::Box;
    QTest::newRow("O ellipse") << QKeySequence(Qt::Key_O) << "TBElipses" << ToolKind::Ellipse;
    QTest::newRow("A airbrush") << QKeySequence(Qt::Key_A) << "TPAirBrush" << ToolKind::Airbrush;
    QTest::newRow("T text") << QKeySequence(Qt::Key_T) << "TBText" << ToolKind::TextPlace;
    QTest::newRow("I eyedropper") << QKeySequence(Qt::Key_I) << "TBPick" << ToolKind::Pick;
    QTest::newRow("M selection") << QKeySequence(Qt::Key_M) << "TBSelect" << ToolKind::Select;
}

// Each tool letter chooses its tool as its button does, and the button's
// hint names the letter; right after start, as the window becomes active.
void TestPaint::keys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, button);
    QFETCH(ToolKind, tool);

    // A platform gives the first control of the tab chain the focus when a
    // window becomes active without one; the offscreen one does not.
    QVERIFY(activateForKeys(w()));
    if (!QApplication::focusWidget()) {
        QWidget *next = w().nextInFocusChain();
        while (next != &w() &&
               !((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()))
            next = next->nextInFocusChain();
        next->setFocus(Qt::TabFocusReason);
    }

    auto *chosen = w().findChild<QToolButton *>(button);
    QVERIFY(chosen);
    QVERIFY2(chosen->toolTip().endsWith(QStringLiteral(" (%1)").arg(keys.toString())),
             qPrintable(chosen->toolTip()));
    QVERIFY(pressShortcutOn(w(), keys));
    QCOMPARE(w().Edit.State.Tool, tool);
    QVERIFY(chosen->isChecked());
    QCOMPARE(w().I1->cursor().shape(), w().ViewCursor().shape());
}

// Ctrl+N asks for a new document, Ctrl+Shift+S saves under a new name.
void TestPaint::commandKeys()
{
    const QDialog *shown = nullptr;
    m_dialogs.exec([&shown](QDialog &dialog) {
        shown = &dialog;
        return int(QDialog::Rejected);
    });
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::Key_N)));
    QCOMPARE(shown, static_cast<const QDialog *>(w().FNew));

    const QString copy = path("saved-as.sti");
    QFile::remove(copy);
    m_dialogs.saveFile(copy);
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    QVERIFY(QFile::exists(copy));
    QVERIFY(w().TBSaveAs->toolTip().endsWith(
        QStringLiteral("(%1)").arg(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString())));
}

// Letters are characters while text is typed or a number field has the
// focus; X and the tool letters change nothing then.
void TestPaint::lettersStayWithTextAndFields()
{
    chooseRedOnBlue();
    activate();
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::Key_X)));
    QCOMPARE(w().Edit.State.ForeColorIndex, int(Blue));
    QCOMPARE(w().Edit.State.BackColorIndex, int(Red));
    QCOMPARE(w().Edit.State.ForeColor, BlueValue);

    w().TBText->click();
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClicks(&w(), "bex");
    QCOMPARE(w().Edit.Tools.text().typedText(), QStringLiteral("bex"));
    QCOMPARE(w().Edit.State.Tool, ToolKind::TextTyping);
    QCOMPARE(w().Edit.State.ForeColorIndex, int(Blue));
    QTest::keyClick(&w(), Qt::Key_Return);

    w().CSEOx->lineEdit()->setFocus();
    QVERIFY(w().CSEOx->lineEdit()->hasFocus());
    QTest::keyClicks(w().CSEOx->lineEdit(), "b");
    QCOMPARE(w().Edit.State.Tool, ToolKind::TextPlace);
    QTest::keyClicks(w().CSEOx->lineEdit(), "x");
    QCOMPARE(w().Edit.State.ForeColorIndex, int(Blue));
}

QTEST_MAIN(TestPaint)
#include "tst_paint.moc"
