// The palette bar: what it draws for each cell and for no document, and how
// the left, right and double clicks change the chosen entries.

#include "colour/palettebar.h"
#include "sti/stiheader.h"

#include <QSignalSpy>
#include <QTest>

namespace {

enum Role
{
    Ordinary,
    Fore,
    Back
};

// Gives every entry its own test colour: red is the entry itself, so no two entries share a
// colour. Entry 9 gives (9, 246, 63), and entry 255 gives (255, 0, 249), since 1785 & 0xFF is 249.
QRgb entryColour(int entry)
{
    return qRgb(entry, 255 - entry, (entry * 7) & 0xFF);
}

// Writes only the red, green and blue bytes of one palette entry and leaves its other fields as
// they were.
void setEntry(StiHeader &header, int entry, QRgb colour)
{
    auto &e = header.Palette.palPalEntry[std::size_t(entry)];
    e.peRed = std::uint8_t(qRed(colour));
    e.peGreen = std::uint8_t(qGreen(colour));
    e.peBlue = std::uint8_t(qBlue(colour));
}

// Cells are 10 x 10 pixels in rows of 8, so the 256 entries fill an 80 x 320 bar. Entry 21 starts
// at (50, 20) and entry 255 at (70, 310).
QPoint cellCorner(int entry)
{
    return {10 * (entry % 8), 10 * (entry / 8)};
}

} // namespace

class TestPaletteBar : public QObject
{
    Q_OBJECT

    StiHeader header;
    // The tests read these indices and colours after each call on the bar to see what the bar did
    // with them.
    PaletteSelection selection;
    // The lambda in makeBar reads this member through this on each call, so the value the bar sees
    // is the one set before the call.
    bool open = true;

    std::unique_ptr<PaletteBar> makeBar()
    {
        return std::make_unique<PaletteBar>(selection, header, [this] { return open; });
    }

    // Compares the 10 x 10 cell of entry with a frame of the given colour
    // around a swatch of the entry's colour, inset pixels in from the edge.
    void checkCell(const QImage &image, int entry, QRgb frame, int inset, QRgb swatch)
    {
        // inset 2 leaves a 6 x 6 swatch (dx 2 to 7) inside a 2-pixel frame, and inset 1 leaves an
        // 8 x 8 swatch inside a 1-pixel frame.
        const QPoint corner = cellCorner(entry);
        for (int dy = 0; dy < 10; ++dy) {
            for (int dx = 0; dx < 10; ++dx) {
                const bool inSwatch =
                    dx >= inset && dx < 10 - inset && dy >= inset && dy < 10 - inset;
                const QRgb expected = inSwatch ? swatch : frame;
                const QPoint p = corner + QPoint(dx, dy);
                // The message gives the first wrong pixel as six hex digits without alpha. QFAIL
                // then leaves this helper, so callers must check currentTestFailed themselves.
                if (image.pixel(p) != expected) {
                    QFAIL(qPrintable(QStringLiteral("entry %1, pixel (%2, %3): %4, expected %5")
                                         .arg(entry)
                                         .arg(p.x())
                                         .arg(p.y())
                                         .arg(image.pixel(p) & 0xFFFFFF, 6, 16)
                                         .arg(expected & 0xFFFFFF, 6, 16)));
                }
            }
        }
    }

    // Checks entry's cell against the palette and the current selection.
    void checkEntry(const PaletteBar &bar, int entry)
    {
        const auto &e = header.Palette.palPalEntry[std::size_t(entry)];
        const QRgb colour = qRgb(e.peRed, e.peGreen, e.peBlue);
        // The foreground test comes first, so an entry that were both indices would be checked
        // with the white frame.
        if (entry == selection.ForeColorIndex)
            checkCell(bar.image(), entry, qRgb(255, 255, 255), 2, colour);
        else if (entry == selection.BackColorIndex)
            checkCell(bar.image(), entry, qRgb(0, 0, 0), 2, colour);
        else
            checkCell(bar.image(), entry, bar.palette().color(QPalette::Button).rgb(), 1, colour);
    }

private slots:
    void init()
    {
        // Runs before every test function, so each one starts with the entryColour palette and a
        // default selection. nothingHappensWithoutDocument shows that default as foreground 1 and
        // background 0.
        header = StiHeader();
        for (int i = 0; i < 256; ++i)
            setEntry(header, i, entryColour(i));
        selection = PaletteSelection();
        open = true;
    }

    void emptyStateIsCrossedOut()
    {
        // open is set before makeBar, so the bar sees no document from its first call.
        open = false;
        selection.ForeColor = 0x123456;
        selection.BackColor = 0x654321;
        auto bar = makeBar();
        // Arguments are ignored without a document: the whole bar is redrawn.
        bar->PaintPaletteBar(3, 3);
        const QImage &img = bar->image();
        // The cross runs corner to corner across the 80 x 320 bar, so it moves 4 rows per column.
        // At row 80 one line is near x 20 and the other near x 59: x 22 and 58 are still red,
        // while 24 and 56 are white.
        const QRgb red = qRgb(255, 0, 0);
        const QRgb white = qRgb(255, 255, 255);
        // On both diagonals, 5 pixels wide.
        for (QPoint p :
             {QPoint(0, 0), QPoint(40, 160), QPoint(20, 80), QPoint(22, 80), QPoint(60, 80),
              QPoint(58, 80), QPoint(79, 319), QPoint(1, 318), QPoint(78, 1)})
            QCOMPARE(img.pixel(p), red);
        // Away from them.
        for (QPoint p : {QPoint(40, 0), QPoint(0, 160), QPoint(79, 160), QPoint(40, 319),
                         QPoint(24, 80), QPoint(56, 80), QPoint(40, 140)})
            QCOMPARE(img.pixel(p), white);
        // Painting without a document leaves the selected colours untouched, unlike cellGeometry,
        // where painting loads them from the palette.
        QCOMPARE(selection.ForeColor, ColourValue(0x123456));
        QCOMPARE(selection.BackColor, ColourValue(0x654321));
    }

    void cellGeometry_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("role");
        QTest::addColumn<QPoint>("swatchTopLeft");
        QTest::addColumn<QPoint>("swatchBottomRight"); // last pixel inside

        // Entry 9 starts at (10, 10). An ordinary cell shows an 8 x 8 swatch, (11, 11) to (18,
        // 18), and a selected cell shows a 6 x 6 swatch, (12, 12) to (17, 17).
        QTest::newRow("entry 9 ordinary") << 9 << int(Ordinary) << QPoint(11, 11) << QPoint(18, 18);
        QTest::newRow("entry 9 foreground") << 9 << int(Fore) << QPoint(12, 12) << QPoint(17, 17);
        QTest::newRow("entry 9 background") << 9 << int(Back) << QPoint(12, 12) << QPoint(17, 17);
        QTest::newRow("entry 0") << 0 << int(Ordinary) << QPoint(1, 1) << QPoint(8, 8);
        QTest::newRow("entry 7, end of row")
            << 7 << int(Ordinary) << QPoint(71, 1) << QPoint(78, 8);
        QTest::newRow("entry 8, next row") << 8 << int(Ordinary) << QPoint(1, 11) << QPoint(8, 18);
        // Entry 255 starts at (70, 310), so its 2-pixel frame leaves (72, 312) to (77, 317). Entry
        // 254 starts at (60, 310).
        QTest::newRow("entry 255 foreground")
            << 255 << int(Fore) << QPoint(72, 312) << QPoint(77, 317);
        QTest::newRow("entry 254 background")
            << 254 << int(Back) << QPoint(62, 312) << QPoint(67, 317);
    }

    void cellGeometry()
    {
        QFETCH(int, entry);
        QFETCH(int, role);
        QFETCH(QPoint, swatchTopLeft);
        QFETCH(QPoint, swatchBottomRight);

        // The index that is not under test is parked on entry 100 (or 200 for background), and
        // moved to 101 or 201 if the tested entry is that one, so it never lands on the tested
        // cell.
        selection.ForeColorIndex = role == Fore ? entry : (entry == 100 ? 101 : 100);
        selection.BackColorIndex = role == Back ? entry : (entry == 200 ? 201 : 200);
        auto bar = makeBar();
        bar->PaintPaletteBar(-1, -1);

        // The frame colour follows the role: white for the foreground, black for the background
        // and the widget's button colour for any other cell.
        const QRgb frame = role == Fore   ? qRgb(255, 255, 255)
                           : role == Back ? qRgb(0, 0, 0)
                                          : bar->palette().color(QPalette::Button).rgb();
        // QRect built from two corners includes the bottom-right point, which is why the data
        // gives the last pixel inside.
        const QRect swatch(swatchTopLeft, swatchBottomRight);
        const QRect cell(cellCorner(entry), QSize(10, 10));
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                QCOMPARE(bar->image().pixel(x, y),
                         swatch.contains(x, y) ? entryColour(entry) : frame);

        // A full repaint also loads the colours of both selected entries into ForeColor and
        // BackColor.
        QCOMPARE(selection.ForeColor, fromQRgb(entryColour(selection.ForeColorIndex)));
        QCOMPARE(selection.BackColor, fromQRgb(entryColour(selection.BackColorIndex)));
    }

    void choose_data()
    {
        QTest::addColumn<int>("button"); // Qt::MouseButton; LeftButton means PBPalClick
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("fore");
        QTest::addColumn<int>("back");
        QTest::addColumn<int>("expectedFore");
        QTest::addColumn<int>("expectedBack");

        const int left = int(Qt::LeftButton);
        const int right = int(Qt::RightButton);
        // Entry 21 is column 5, row 2.
        QTest::newRow("left picks foreground") << left << QPoint(55, 25) << 1 << 0 << 21 << 0;
        QTest::newRow("left on cell edge") << left << QPoint(50, 20) << 1 << 0 << 21 << 0;
        // The left button will not make the background entry the foreground, and the right button
        // will not make the foreground entry the background. Both indices stay as they were.
        QTest::newRow("left on background refused") << left << QPoint(55, 25) << 1 << 21 << 1 << 21;
        QTest::newRow("left on foreground") << left << QPoint(59, 29) << 21 << 0 << 21 << 0;
        QTest::newRow("right picks background") << right << QPoint(55, 25) << 1 << 0 << 1 << 21;
        QTest::newRow("right on foreground refused")
            << right << QPoint(55, 25) << 21 << 0 << 21 << 0;
        // (79, 319) is the bar's last pixel, in the cell of entry 31 * 8 + 7 = 255.
        QTest::newRow("right on last entry") << right << QPoint(79, 319) << 1 << 0 << 1 << 255;
        QTest::newRow("middle release")
            << int(Qt::MiddleButton) << QPoint(55, 25) << 1 << 0 << 1 << 0;
        // (85, 25) and (5, -3) lie outside the 80 x 320 bar, so no entry is hit and nothing
        // changes.
        QTest::newRow("right released right of the bar")
            << right << QPoint(85, 25) << 1 << 0 << 1 << 0;
        QTest::newRow("right released above the bar") << right << QPoint(5, -3) << 1 << 0 << 1 << 0;
    }

    void choose()
    {
        QFETCH(int, button);
        QFETCH(QPoint, pos);
        QFETCH(int, fore);
        QFETCH(int, back);
        QFETCH(int, expectedFore);
        QFETCH(int, expectedBack);

        selection.ForeColorIndex = fore;
        selection.BackColorIndex = back;
        auto bar = makeBar();
        bar->PaintPaletteBar(-1, -1);

        // Change the colours behind the bar's back: only the cells it
        // repaints show the new colours.
        for (int entry : {fore, back, 21, 255})
            setEntry(header, entry, qRgb(1, 2, entry & 0xFF));
        const QImage before = bar->image();

        // A left click goes through PBPalClick, which takes no button. Every other button goes
        // through PBPalMouseUp with that button.
        if (button == Qt::LeftButton)
            bar->PBPalClick(pos);
        else
            bar->PBPalMouseUp(Qt::MouseButton(button), pos);

        QCOMPARE(selection.ForeColorIndex, expectedFore);
        QCOMPARE(selection.BackColorIndex, expectedBack);

        // entryAt gives a negative value for a point outside the bar. The checks below use this to
        // tell which calls should touch the image.
        const int clicked = PaletteBar::entryAt(pos);
        const bool acted = clicked >= 0 && button != Qt::MiddleButton;
        if (!acted) {
            // When nothing acted, the image must match the one taken before setEntry, so the call
            // repainted no cell.
            QCOMPARE(bar->image(), before);
            return;
        }
        // The old index of the colour the button picks and the clicked cell
        // are repainted, also when the selection was refused.
        const int old = button == Qt::LeftButton ? fore : back;
        for (int entry : {old, clicked}) {
            checkEntry(*bar, entry);
            // Stops after the first failed cell, because the QFAIL inside checkCell only leaves
            // that helper.
            if (QTest::currentTestFailed())
                return;
        }
        // The colour is checked only when the expected index is one of the two cells the call
        // handled. For example, when the left button picks 21, ForeColor must be colourValue(1, 2,
        // 21), the colour written after painting.
        if (clicked == expectedFore || old == expectedFore)
            QCOMPARE(selection.ForeColor, ColourValue(colourValue(1, 2, expectedFore & 0xFF)));
        if (clicked == expectedBack || old == expectedBack)
            QCOMPARE(selection.BackColor, ColourValue(colourValue(1, 2, expectedBack & 0xFF)));
    }

    void nothingHappensWithoutDocument()
    {
        // With no document, a click, a right release and a double click all leave the indices at 1
        // and 0 and ask for no edit.
        open = false;
        auto bar = makeBar();
        QSignalSpy edits(bar.get(), &PaletteBar::entryEditRequested);
        bar->PBPalClick(QPoint(55, 25));
        bar->PBPalMouseUp(Qt::RightButton, QPoint(45, 25));
        bar->PBPalDblClick(QPoint(55, 25));
        QCOMPARE(selection.ForeColorIndex, 1);
        QCOMPARE(selection.BackColorIndex, 0);
        QCOMPARE(edits.count(), 0);
    }

    void realMouseEvents()
    {
        auto bar = makeBar();
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        QSignalSpy edits(bar.get(), &PaletteBar::entryEditRequested);

        // (35, 12) is column 3, row 1, so entry 11. (5, 32) is column 0, row 3, so entry 24.
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(35, 12)); // entry 11
        QCOMPARE(selection.ForeColorIndex, 11);
        QTest::mouseClick(bar.get(), Qt::RightButton, {}, QPoint(5, 32)); // entry 24
        QCOMPARE(selection.BackColorIndex, 24);
        QCOMPARE(selection.ForeColorIndex, 11);
        QCOMPARE(edits.count(), 0);

        // A double click: its first click picks the foreground, then the
        // entry is handed out for editing.
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(75, 315)); // entry 255
        // The signal's first argument is the index of the entry to edit, here 255 from column 7,
        // row 31.
        QTest::mouseDClick(bar.get(), Qt::LeftButton, {}, QPoint(75, 315));
        QCOMPARE(selection.ForeColorIndex, 255);
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.at(0).at(0).toInt(), 255);

        // Double-clicking the background entry edits it and keeps the choice.
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(5, 32));
        QTest::mouseDClick(bar.get(), Qt::LeftButton, {}, QPoint(5, 32));
        QCOMPARE(selection.ForeColorIndex, 255);
        QCOMPARE(selection.BackColorIndex, 24);
        QCOMPARE(edits.count(), 2);
        QCOMPARE(edits.at(1).at(0).toInt(), 24);

        // The widget shows what the bar painted.
        QCOMPARE(bar->grab().toImage().convertToFormat(QImage::Format_RGB32), bar->image());
    }
};

// QTEST_MAIN creates a full application object, which the shown widget and the real mouse events
// in realMouseEvents require.
QTEST_MAIN(TestPaletteBar)
#include "tst_palettebar.moc"
