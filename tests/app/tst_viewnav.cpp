// The main window's view and navigation, offscreen, through its controls:
// zoom, commit of view edits into the picture they were made on, scroll-box
// placement, display offsets and their undo runs, the transparency display,
// stepping, the picture selectors and playback.

#include "app/spinedit.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/viewimage.h"
#include "fixturefiles.h"
#include "support/pixelgrid.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using Box = ScriptedDialogs::Box;

namespace {

const Box LoadFailed{QStringLiteral("Fehler!"), QStringLiteral("Fehler beim Laden der STI-Datei.")};

// The fixtures' palette: every entry a colour of its own, unless a test
// gives two entries the same one.
std::array<std::uint32_t, 256> fixturePalette()
{
    std::array<std::uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = colourValue(i, 255 - i, (i * 7) & 0xFF);
    return colours;
}

struct GridPicture
{
    QStringList rows;
    int offsetX = 0;
    int offsetY = 0;
};

// A picture of one index all over.
GridPicture filled(int width, int height, int index, int offsetX = 0, int offsetY = 0)
{
    return {QStringList(height, QString(width, PixelGrid::charOf(index))), offsetX, offsetY};
}

bool writeGridSti(const QString &path, std::uint32_t typeCode, const QList<GridPicture> &pictures,
                  const std::array<std::uint32_t, 256> &colours = fixturePalette())
{
    Sti document;
    document.New(MultiPage);
    document.SetPalette(colours);
    for (const GridPicture &p : pictures) {
        QImage bitmap = indexedFromGrid(p.rows);
        bitmap.setColorTable(document.Header.PaletteHandle);
        StiPicture picture(&document.Header, bitmap);
        picture.OffsetX = std::int16_t(p.offsetX);
        picture.OffsetY = std::int16_t(p.offsetY);
        document.append(picture);
    }
    document.Header.TypeCode = typeCode;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && document.Save(file);
}

QString gridOfFile(const QString &path, int picture)
{
    Sti document;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !document.Load(file) || picture >= document.count())
        return QStringLiteral("(unreadable)");
    const QImage *bitmap = document.picture(picture).GetBitmap();
    return bitmap ? gridOf(*bitmap) : QStringLiteral("(no pixels)");
}

} // namespace

class TestViewNavigation : public WindowTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The view
    void zoomCycle_data();
    void zoomCycle();
    void strokeSurvivesZoomRoundTrip();
    void stepCommitsIntoShownPicture_data();
    void stepCommitsIntoShownPicture();
    void saveCommitsView_data();
    void saveCommitsView();
    void failedLoadClearsView();
    void smallViewCentred();
    void largeViewScrolls_data();
    void largeViewScrolls();
    void showPosition();
    void transparencyDisplay();

    // Display offsets
    void offsetText_data();
    void offsetText();
    void offsetUndoRuns();

    // Navigation and playback
    void stepWrapsAround_data();
    void stepWrapsAround();
    void playbackStartsAndStops();
    void playbackTicks_data();
    void playbackTicks();
    void playbackOnOnePicture();
    void delay();
    void playbackRunsOnItsTimer();
    void trackBar();
    void pictureNumber_data();
    void pictureNumber();
    void upArrowOnLastPicture_data();
    void upArrowOnLastPicture();

private:
    QString copyOf(const QString &fixture, const QString &name);
    void open(const QString &file);
    void pressShortcut(const QKeySequence &keys);
    void clickMag(int times);
    void rightPress(QToolButton *button);
    QRgb colour(int index)
    {
        return toQRgb(ColourValue(w().Edit.State.Document.PaletteEntry(index)));
    }
    // Paints the given picture cells of the view with a palette colour, as a
    // tool would, and marks the view dirty.
    void paintCells(const QList<QPoint> &cells, int index);
    // The view read back as palette indices, one character per cell of the
    // present zoom; '?' marks a cell of several colours, '#' a colour
    // outside the palette.
    QString viewCells();
    QString pictureGrid(int index);
};

void TestViewNavigation::initTestCase()
{
    QVERIFY(useOwnFolder());

    // Five pictures, each of its own index and with offsets of its own.
    QVERIFY(writeGridSti(path("five.sti"), MultiPage,
                         {filled(6, 4, 1, 1, -1), filled(6, 4, 2, 2, -2), filled(5, 3, 3, 3, -3),
                          filled(4, 4, 4, 4, -4), filled(6, 4, 5, 5, -5)}));
    QVERIFY(writeGridSti(path("three.sti"), Animation,
                         {filled(4, 3, 1), filled(4, 3, 2), filled(4, 3, 3)}));
    QVERIFY(writeGridSti(path("one.sti"), MultiPage, {filled(4, 3, 6)}));
    QVERIFY(writeGridSti(path("big.sti"), MultiPage, {filled(300, 200, 2)}));
    // Origin (-25, -20): picture 0 lands far beyond the top-left corner,
    // picture 1 at (+15, +10).
    QVERIFY(writeGridSti(path("offsets.sti"), MultiPage,
                         {filled(10, 10, 1, -500, -400), filled(10, 10, 2, 40, 30)}));
    // Entry 7 has the colour of entry 0.
    std::array<std::uint32_t, 256> shared = fixturePalette();
    shared[7] = shared[0];
    QVERIFY(writeGridSti(path("transparent.sti"), MultiPage, {{{"0117", "7100"}}}, shared));
    QVERIFY(writeSinglePage(path("single.sti"), 32, 16));
    QFile bad(path("badmagic.sti"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("STCX and nothing more");
}

void TestViewNavigation::init()
{
    QFile::remove(settingsPath());
    QVERIFY(startWindow());
}

void TestViewNavigation::cleanup()
{
    closeWindow(false, true);
}

QString TestViewNavigation::copyOf(const QString &fixture, const QString &name)
{
    return copyFixture(path(fixture), path(name));
}

void TestViewNavigation::open(const QString &file)
{
    openThroughButton(w(), m_dialogs, file);
}

void TestViewNavigation::pressShortcut(const QKeySequence &keys)
{
    QVERIFY(pressShortcutOn(w(), keys));
}

void TestViewNavigation::clickMag(int times)
{
    for (int i = 0; i < times; ++i)
        w().TBMag->click();
}

void TestViewNavigation::rightPress(QToolButton *button)
{
    QTest::mousePress(button, Qt::RightButton);
    QTest::mouseRelease(button, Qt::RightButton);
}

void TestViewNavigation::paintCells(const QList<QPoint> &cells, int index)
{
    const int zoom = w().Edit.State.Zoom;
    QImage &view = w().Edit.view();
    for (const QPoint &cell : cells)
        for (int y = 0; y < zoom; ++y)
            for (int x = 0; x < zoom; ++x)
                view.setPixel(cell.x() * zoom + x, cell.y() * zoom + y, colour(index));
    w().Edit.viewChanged();
    w().Edit.State.ViewDirty = true;
}

QString TestViewNavigation::viewCells()
{
    const int zoom = w().Edit.State.Zoom;
    const QImage &view = w().Edit.view();
    QStringList rows;
    for (int cy = 0; cy < view.height() / zoom; ++cy) {
        QString row;
        for (int cx = 0; cx < view.width() / zoom; ++cx) {
            const QRgb first = view.pixel(cx * zoom, cy * zoom);
            bool uniform = true;
            for (int y = 0; y < zoom; ++y)
                for (int x = 0; x < zoom; ++x)
                    uniform = uniform && view.pixel(cx * zoom + x, cy * zoom + y) == first;
            int index = -1;
            for (int i = 0; i < 36 && index < 0; ++i)
                if (colour(i) == qRgb(qRed(first), qGreen(first), qBlue(first)))
                    index = i;
            row.append(!uniform    ? QLatin1Char('?')
                       : index < 0 ? QLatin1Char('#')
                                   : PixelGrid::charOf(index));
        }
        rows.append(row);
    }
    return rows.join(QLatin1Char('\n'));
}

QString TestViewNavigation::pictureGrid(int index)
{
    QImage *bitmap = w().Edit.State.Document.picture(index).GetBitmap();
    return bitmap ? gridOf(*bitmap) : QStringLiteral("(no pixels)");
}

// --- the view -----------------------------------------------------------------

void TestViewNavigation::zoomCycle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("zooms"); // after each click of TBMag

    QTest::newRow("collection") << "five.sti" << QList<int>{2, 4, 1, 2, 4};
    QTest::newRow("single page skips 4") << "single.sti" << QList<int>{2, 1, 2, 1};
}

void TestViewNavigation::zoomCycle()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, zooms);

    open(path(file));
    const QSize size = w().Edit.State.Document.picture(0).GetBitmap()->size();
    for (const int zoom : zooms) {
        w().TBMag->click();
        QCOMPARE(w().Edit.State.Zoom, zoom);
        QCOMPARE(w().Edit.view().size(), size * zoom);
        QCOMPARE(w().I1->size(), size * zoom);
    }
    // Zooming shows; it changes nothing in the document.
    QCOMPARE(w().Edit.State.Modified, false);
    QCOMPARE(w().Edit.History.UndoTop(), -1);

    // Opening a file starts again at zoom 1.
    open(path(file));
    QCOMPARE(w().Edit.State.Zoom, 1);
    QCOMPARE(w().Edit.view().size(), size);
}

void TestViewNavigation::strokeSurvivesZoomRoundTrip()
{
    open(path("five.sti"));
    clickMag(2);
    QCOMPARE(w().Edit.State.Zoom, 4);
    // Two whole cells, and a thin line through part of another.
    paintCells({{1, 1}, {2, 1}}, 9);
    for (int x = 16; x < 20; ++x)
        w().Edit.view().setPixel(x, 9, colour(5));
    QCOMPARE(viewCells(), grid({"111111", "199111", "1111?1", "111111"}));

    clickMag(3); // 4 -> 1 -> 2 -> 4
    QCOMPARE(w().Edit.State.Zoom, 4);
    // Every cell has one colour again; the whole cells are kept.
    const QString cells = viewCells();
    QVERIFY2(!cells.contains('?'), qPrintable(cells));
    QVERIFY2(cells == grid({"111111", "199111", "111111", "111111"}) ||
                 cells == grid({"111111", "199111", "111151", "111111"}),
             qPrintable(cells));
    QVERIFY(w().Edit.State.ViewDirty);

    // Stepping writes the edit into the picture it was made on.
    w().TBNextPic->click();
    QCOMPARE(w().Edit.State.CurrentPicture, 1);
    QCOMPARE(pictureGrid(0).split('\n').mid(0, 2).join('\n'), grid({"111111", "199111"}));
    QCOMPARE(pictureGrid(1), grid(filled(6, 4, 2).rows));
    QCOMPARE(viewCells(), grid(filled(6, 4, 2).rows));
}

void TestViewNavigation::stepCommitsIntoShownPicture_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("target");

    // From picture 2 of five.
    QTest::newRow("next button") << "next" << 3;
    QTest::newRow("previous button") << "previous" << 1;
    QTest::newRow("track bar") << "track" << 4;
    QTest::newRow("picture number") << "number" << 0;
    QTest::newRow("playback tick forwards") << "tick+" << 3;
    QTest::newRow("playback tick backwards") << "tick-" << 1;
    QTest::newRow("undo of an edit on another picture") << "undo" << 4;
}

void TestViewNavigation::stepCommitsIntoShownPicture()
{
    QFETCH(QString, how);
    QFETCH(int, target);

    open(path("five.sti"));
    w().TBSelPic->setValue(2);
    QCOMPARE(w().Edit.State.ShownPicture, 2);
    if (how == "undo") {
        // An offset edit on picture 4 recorded an entry; then back to 2.
        w().TBSelPic->setValue(4);
        w().CSEOx->setText(QStringLiteral("40"));
        w().TBSelPic->setValue(2);
    }
    w().TBMag->click();
    const QString before = pictureGrid(target);
    paintCells({{0, 0}, {4, 2}}, 9);

    if (how == "next")
        w().TBNextPic->click();
    else if (how == "previous")
        w().TBPrivPic->click();
    else if (how == "track")
        w().TBSelPic->setValue(target);
    else if (how == "number")
        w().CSENrPic->setText(QString::number(target));
    else if (how == "tick+" || how == "tick-") {
        rightPress(how == "tick+" ? w().TBNextPic : w().TBPrivPic);
        QCOMPARE(w().Edit.State.CurrentPicture, 2); // the first step waits a delay
        w().TAniTimer();
    } else if (how == "undo") {
        w().TBUndo->click();
    }

    QCOMPARE(w().Edit.State.CurrentPicture, target);
    QCOMPARE(w().Edit.State.ShownPicture, target);
    QCOMPARE(pictureGrid(2), grid({"93333", "33333", "33339"}));
    if (how == "undo")
        return; // the entry brings back its own zoom and view, which is dirty
    QCOMPARE(w().Edit.State.ViewDirty, false);
    QCOMPARE(pictureGrid(target), before);
    QCOMPARE(viewCells(), before);
    // The zoom belongs to the window, not to the picture.
    QCOMPARE(w().Edit.State.Zoom, 2);
}

void TestViewNavigation::saveCommitsView_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+S") << "shortcut";
    QTest::newRow("save button") << "button";
    QTest::newRow("save as") << "save as";
}

void TestViewNavigation::saveCommitsView()
{
    QFETCH(QString, how);

    const QString file = copyOf("five.sti", "saved.sti");
    QVERIFY(!file.isEmpty());
    const QString target = how == "save as" ? path("saved as.sti") : file;
    QFile::remove(path("saved as.sti"));
    open(file);
    w().TBNextPic->click();
    clickMag(2);
    paintCells({{1, 2}}, 9);
    w().Edit.State.Modified = true;

    if (how == "shortcut") {
        pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    } else if (how == "button") {
        w().TBSave->click();
    } else {
        m_dialogs.saveFile(target);
        w().TBSaveAs->click();
    }
    QCOMPARE(w().Edit.State.Modified, false);
    QCOMPARE(gridOfFile(target, 1), grid({"222222", "222222", "292222", "222222"}));
    QCOMPARE(gridOfFile(target, 0), grid(filled(6, 4, 1).rows));
    // The view stays as it was, at its zoom.
    QCOMPARE(w().Edit.State.Zoom, 4);
    QCOMPARE(viewCells(), grid({"222222", "222222", "292222", "222222"}));
}

void TestViewNavigation::failedLoadClearsView()
{
    open(path("five.sti"));
    QVERIFY(!w().Edit.view().isNull());
    open(path("badmagic.sti"));
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{LoadFailed});
    QCOMPARE(w().Edit.State.CurrentPicture, -1);
    QVERIFY(w().Edit.view().isNull());
    QCOMPARE(w().I1->size(), QSize(0, 0));

    // The next file shows as usual.
    open(path("three.sti"));
    QCOMPARE(w().Edit.view().size(), QSize(4, 3));
    QCOMPARE(viewCells(), grid(filled(4, 3, 1).rows));
}

void TestViewNavigation::smallViewCentred()
{
    open(path("five.sti"));
    const QRect client = w().P1->contentsRect();
    for (int zoom : {1, 2, 4}) {
        QCOMPARE(w().Edit.State.Zoom, zoom);
        const QSize box = QSize(6, 4) * zoom + QSize(4, 4); // the view and the border
        QCOMPARE(w().SB1->size(), box);
        const QPoint centre = w().SB1->geometry().center();
        QVERIFY2(qAbs(centre.x() - client.center().x()) <= 1 &&
                     qAbs(centre.y() - client.center().y()) <= 1,
                 qPrintable(QStringLiteral("box centre %1,%2, panel centre %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(client.center().x())
                                .arg(client.center().y())));
        w().TBMag->click();
    }
}

void TestViewNavigation::largeViewScrolls_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("small window") << QSize(768, 467);
    QTest::newRow("large window") << QSize(1100, 800);
}

void TestViewNavigation::largeViewScrolls()
{
    QFETCH(QSize, window);

    w().resize(window);
    open(path("big.sti"));
    clickMag(2); // 1200 x 800 pixels
    QCOMPARE(w().Edit.view().size(), QSize(1200, 800));
    const QRect client = w().P1->contentsRect();
    // The box takes the whole panel.
    QCOMPARE(w().SB1->geometry(), client);
    QVERIFY(client.contains(w().SB1->geometry()));
    // The box shows its bars once it has laid itself out.
    QTRY_VERIFY(w().SB1->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(w().SB1->verticalScrollBar()->isVisible());
    QVERIFY(w().SB1->horizontalScrollBar()->maximum() > 0);
    QVERIFY(w().SB1->verticalScrollBar()->maximum() > 0);

    // Back at zoom 1 (300 x 200) the box fits the view again.
    w().TBMag->click();
    QCOMPARE(w().SB1->size(), QSize(304, 204));
}

void TestViewNavigation::showPosition()
{
    open(path("offsets.sti"));
    QCOMPARE(w().Edit.State.DisplayOriginX, -25);
    QCOMPARE(w().Edit.State.DisplayOriginY, -20);
    const QPoint centred = w().SB1->pos();

    // Far beyond the top-left corner: the box stops at the panel's edge.
    w().CBShowPos->click();
    QCOMPARE(w().SB1->pos(), w().P1->contentsRect().topLeft());
    QCOMPARE(w().SB1->size(), QSize(14, 14));

    w().TBNextPic->click();
    QCOMPARE(w().SB1->pos(), centred + QPoint(15, 10));
    // The offsets are screen pixels: zooming does not scale them (the box
    // grows, so its centred place moves by half the growth).
    w().TBMag->click();
    QCOMPARE(w().SB1->pos(), centred + QPoint(15, 10) - QPoint(5, 5));
    clickMag(2); // 2 -> 4 -> 1
    QCOMPARE(w().Edit.State.Zoom, 1);

    // An offset edit moves the box at once while "zeigen" is ticked.
    w().CSEOx->setText(QStringLiteral("50"));
    QCOMPARE(w().SB1->pos(), centred + QPoint(25, 10));
    w().CSEOy->setText(QStringLiteral("-100"));
    QCOMPARE(w().SB1->pos(), QPoint(centred.x() + 25, qMax(0, centred.y() - 120)));

    // Unticked, the box is centred again.
    w().CBShowPos->click();
    QCOMPARE(w().SB1->pos(), centred);
    // Ticking and unticking is no edit.
    QCOMPARE(w().Edit.History.UndoTop(), 0);
}

void TestViewNavigation::transparencyDisplay()
{
    open(path("transparent.sti"));
    QVERIFY(w().TBTransparent->isEnabled());
    const QColor background = w().SB1->viewport()->palette().color(QPalette::Window);
    QVERIFY(background.rgb() != colour(0) && background.rgb() != colour(1));

    // The picture "0117" / "7100" as the viewport shows it, one cell each.
    const auto shown = [&] {
        const QImage screen = w().SB1->viewport()->grab().toImage();
        const int zoom = w().Edit.State.Zoom;
        const QPoint at = w().I1->pos();
        QStringList rows;
        for (int y = 0; y < 2; ++y) {
            QString row;
            for (int x = 0; x < 4; ++x) {
                const QRgb pixel =
                    screen.pixel(at.x() + x * zoom + zoom / 2, at.y() + y * zoom + zoom / 2);
                row.append(pixel == background.rgb() ? QLatin1Char('_')
                           : pixel == colour(1)      ? QLatin1Char('1')
                           : pixel == colour(0)      ? QLatin1Char('0')
                                                     : QLatin1Char('#'));
            }
            rows.append(row);
        }
        return rows.join('\n');
    };

    QCOMPARE(shown(), QStringLiteral("0110\n0100"));
    w().TBTransparent->click();
    QVERIFY(w().TBTransparent->isChecked());
    // Entry 7 shares entry 0's colour, so it is see-through too.
    QCOMPARE(shown(), QStringLiteral("_11_\n_1__"));
    // The display stays on through a zoom change and a rebuild.
    w().TBMag->click();
    QCOMPARE(shown(), QStringLiteral("_11_\n_1__"));
    w().Edit.State.ReloadView = true;
    w().RefreshMainWindow();
    QCOMPARE(shown(), QStringLiteral("_11_\n_1__"));

    w().TBTransparent->click();
    QCOMPARE(shown(), QStringLiteral("0110\n0100"));
    // A display setting, not an edit.
    QCOMPARE(w().Edit.State.Modified, false);

    // A single page has no transparency display.
    open(path("single.sti"));
    QVERIFY(!w().TBTransparent->isEnabled());
}

// --- display offsets ---------------------------------------------------------------

void TestViewNavigation::offsetText_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("typed"); // replaces the box's text, key by key
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("recorded");

    // Picture 0 of five has the offsets (1, -1).
    QTest::newRow("letters dropped") << false << "1a2"
                                     << "12" << 12 << true;
    QTest::newRow("minus after a digit dropped") << false << "5-"
                                                 << "5" << 5 << true;
    QTest::newRow("negative") << false << "-37"
                              << "-37" << -37 << true;
    QTest::newRow("minus alone") << false << "-"
                                 << "-" << 1 << false;
    QTest::newRow("emptied") << false << ""
                             << "" << 1 << false;
    QTest::newRow("letters only") << false << "xy"
                                  << "1" << 1 << false;
    QTest::newRow("same value") << false << "1"
                                << "1" << 1 << false;
    QTest::newRow("held to the range") << false << "12345"
                                       << "999" << 999 << true;
    QTest::newRow("held to the range, negative") << false << "-4000"
                                                 << "-999" << -999 << true;
    QTest::newRow("y: letters dropped") << true << "-2b"
                                        << "-2" << -2 << true;
    QTest::newRow("y: minus alone") << true << "-"
                                    << "-" << -1 << false;
}

void TestViewNavigation::offsetText()
{
    QFETCH(bool, vertical);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, offset);
    QFETCH(bool, recorded);

    open(path("five.sti"));
    SpinEdit *box = vertical ? w().CSEOy : w().CSEOx;
    QLineEdit *edit = box->lineEdit();
    edit->setFocus();
    edit->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, typed);

    QCOMPARE(box->text(), shown);
    const StiPicture &picture = w().Edit.State.Document.picture(0);
    QCOMPARE(int(vertical ? picture.OffsetY : picture.OffsetX), offset);
    QCOMPARE(int(vertical ? picture.OffsetX : picture.OffsetY), vertical ? 1 : -1);
    QCOMPARE(w().Edit.History.UndoTop(), recorded ? 0 : -1);
    QCOMPARE(w().Edit.State.Modified, recorded);
    QCOMPARE(w().TBUndo->isEnabled(), recorded);
    // Without "zeigen" an offset edit does not rebuild the view.
    QCOMPARE(w().Edit.State.ReloadView, false);
}

void TestViewNavigation::offsetUndoRuns()
{
    const QString file = copyOf("five.sti", "runs.sti");
    open(file);
    // Showing pictures writes their offsets into the boxes; that is no edit.
    for (int i = 0; i < 6; ++i)
        w().TBNextPic->click();
    w().TBPrivPic->click();
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().CSEOx->text(), QStringLiteral("1"));
    QCOMPARE(w().CSEOy->text(), QStringLiteral("-1"));
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QCOMPARE(w().Edit.State.Modified, false);

    // One run on one picture, both boxes: one entry.
    w().CSEOx->setText(QStringLiteral("7"));
    w().CSEOx->setText(QStringLiteral("70"));
    w().CSEOy->setText(QStringLiteral("-9"));
    QCOMPARE(w().Edit.History.UndoTop(), 0);
    QCOMPARE(w().Edit.State.Document.picture(0).OffsetX, 70);
    QCOMPARE(w().Edit.State.Document.picture(0).OffsetY, -9);

    // Stepping with the arrow button starts a new run.
    w().TBNextPic->click();
    w().CSEOx->setText(QStringLiteral("20"));
    w().CSEOx->setText(QStringLiteral("21"));
    QCOMPARE(w().Edit.History.UndoTop(), 1);

    // A save in the middle of a run: the next edit makes the document
    // modified again although it records nothing new.
    w().TBSave->click();
    QCOMPARE(w().Edit.State.Modified, false);
    w().CSEOx->setText(QStringLiteral("22"));
    QCOMPARE(w().Edit.History.UndoTop(), 1);
    QCOMPARE(w().Edit.State.Modified, true);

    // Undo takes the whole run back.
    w().TBUndo->click();
    QCOMPARE(w().Edit.State.CurrentPicture, 1);
    QCOMPARE(w().Edit.State.Document.picture(1).OffsetX, 2);
    QCOMPARE(w().CSEOx->text(), QStringLiteral("2"));
    w().TBUndo->click();
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().Edit.State.Document.picture(0).OffsetX, 1);
    QCOMPARE(w().Edit.State.Document.picture(0).OffsetY, -1);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
}

// --- navigation and playback ------------------------------------------------------

void TestViewNavigation::stepWrapsAround_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("forwards");
    QTest::addColumn<int>("expected");

    QTest::newRow("previous on the first") << 0 << false << 4;
    QTest::newRow("next on the last") << 4 << true << 0;
    QTest::newRow("previous in the middle") << 3 << false << 2;
    QTest::newRow("next in the middle") << 1 << true << 2;
}

void TestViewNavigation::stepWrapsAround()
{
    QFETCH(int, start);
    QFETCH(bool, forwards);
    QFETCH(int, expected);

    open(path("five.sti"));
    w().TBSelPic->setValue(start);
    QTest::mouseClick(forwards ? w().TBNextPic : w().TBPrivPic, Qt::LeftButton);
    QCOMPARE(w().Edit.State.CurrentPicture, expected);
    QCOMPARE(w().TBSelPic->value(), expected);
    QCOMPARE(w().CSENrPic->text(), QString::number(expected));
    QCOMPARE(w().CSEOx->text(), QString::number(expected + 1));
    QCOMPARE(viewCells(), pictureGrid(expected));
    // A left click never leaves the button pressed.
    QVERIFY(!w().TBPrivPic->isChecked());
    QVERIFY(!w().TBNextPic->isChecked());
}

void TestViewNavigation::playbackStartsAndStops()
{
    open(path("five.sti"));
    w().TBSelPic->setValue(2);

    rightPress(w().TBNextPic);
    QCOMPARE(w().Edit.State.AnimDirection, 1);
    QCOMPARE(w().Edit.State.CurrentPicture, 2);
    QVERIFY(w().TAni->isActive());
    QVERIFY(w().TBNextPic->isChecked());
    QVERIFY(!w().TBPrivPic->isChecked());

    // A second right press on the same button changes nothing; one on the
    // other button reverses.
    rightPress(w().TBNextPic);
    QCOMPARE(w().Edit.State.AnimDirection, 1);
    rightPress(w().TBPrivPic);
    QCOMPARE(w().Edit.State.AnimDirection, -1);
    QVERIFY(w().TBPrivPic->isChecked());
    QVERIFY(!w().TBNextPic->isChecked());
    QCOMPARE(w().Edit.State.CurrentPicture, 2);

    // Other buttons do not start anything.
    QTest::mousePress(w().TBNextPic, Qt::MiddleButton);
    QTest::mouseRelease(w().TBNextPic, Qt::MiddleButton);
    QCOMPARE(w().Edit.State.AnimDirection, -1);

    // A left click during backwards playback stops it and steps forwards.
    QTest::mouseClick(w().TBNextPic, Qt::LeftButton);
    QCOMPARE(w().Edit.State.AnimDirection, 0);
    QCOMPARE(w().Edit.State.CurrentPicture, 3);
    QVERIFY(!w().TAni->isActive());
    QVERIFY(!w().TBPrivPic->isChecked());
    QVERIFY(!w().TBNextPic->isChecked());

    // Loading a file stops playback.
    rightPress(w().TBPrivPic);
    QVERIFY(w().TAni->isActive());
    open(path("three.sti"));
    QCOMPARE(w().Edit.State.AnimDirection, 0);
    QVERIFY(!w().TAni->isActive());
}

void TestViewNavigation::playbackTicks_data()
{
    QTest::addColumn<bool>("forwards");
    QTest::addColumn<QList<int>>("shown"); // after each tick, from picture 0

    QTest::newRow("forwards") << true << QList<int>{1, 2, 0, 1};
    QTest::newRow("backwards") << false << QList<int>{2, 1, 0, 2};
}

void TestViewNavigation::playbackTicks()
{
    QFETCH(bool, forwards);
    QFETCH(QList<int>, shown);

    open(path("three.sti"));
    w().CBShowPos->click(); // no effect on playback
    rightPress(forwards ? w().TBNextPic : w().TBPrivPic);
    for (const int expected : shown) {
        w().TAniTimer();
        QCOMPARE(w().Edit.State.CurrentPicture, expected);
        QCOMPARE(w().Edit.State.ShownPicture, expected);
        QCOMPARE(w().TBSelPic->value(), expected);
        QCOMPARE(viewCells(), pictureGrid(expected));
        QCOMPARE(w().Edit.State.AnimDirection, forwards ? 1 : -1);
    }
    QVERIFY(w().TAni->isActive());
    QCOMPARE(w().Edit.History.UndoTop(), -1);
}

void TestViewNavigation::playbackOnOnePicture()
{
    open(path("one.sti"));
    rightPress(w().TBPrivPic);
    QVERIFY(w().TAni->isActive());
    paintCells({{3, 2}}, 9);

    QSignalSpy rebuilt(&w().Edit, &Editor::viewReplaced);
    w().TAniTimer();
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    // The picture is shown anew, with the edit written into it first.
    QVERIFY(rebuilt.count() > 0);
    QCOMPARE(w().Edit.State.ViewDirty, false);
    QCOMPARE(pictureGrid(0), grid({"6666", "6666", "6669"}));
    QCOMPARE(viewCells(), grid({"6666", "6666", "6669"}));
    w().TAniTimer();
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().Edit.State.AnimDirection, -1);
}

void TestViewNavigation::delay()
{
    open(path("three.sti"));
    rightPress(w().TBNextPic);
    QCOMPARE(w().TAni->interval(), 100);

    // A new delay applies at once during playback.
    w().CSEDelay->setText(QStringLiteral("1000"));
    QCOMPARE(w().TAni->interval(), 1000);
    QVERIFY(w().TAni->isActive());

    // Delay 0 holds playback without stopping it.
    w().CSEDelay->setText(QStringLiteral("0"));
    QVERIFY(!w().TAni->isActive());
    QCOMPARE(w().Edit.State.AnimDirection, 1);
    QVERIFY(w().TBNextPic->isChecked());

    // While typing (an empty box) nothing changes.
    w().CSEDelay->setText(QString());
    QVERIFY(!w().TAni->isActive());

    // A positive delay resumes.
    w().CSEDelay->setText(QStringLiteral("250"));
    QVERIFY(w().TAni->isActive());
    QCOMPARE(w().TAni->interval(), 250);
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
}

void TestViewNavigation::playbackRunsOnItsTimer()
{
    open(path("three.sti"));
    w().CSEDelay->setText(QStringLiteral("5"));
    rightPress(w().TBNextPic);
    // Every picture comes round in turn.
    QTRY_COMPARE(w().Edit.State.CurrentPicture, 1);
    QTRY_COMPARE(w().Edit.State.CurrentPicture, 2);
    QTRY_COMPARE(w().Edit.State.CurrentPicture, 0);
    QTest::mouseClick(w().TBPrivPic, Qt::LeftButton);
    QCOMPARE(w().Edit.State.AnimDirection, 0);
    QVERIFY(!w().TAni->isActive());
}

void TestViewNavigation::trackBar()
{
    open(path("five.sti"));
    QCOMPARE(w().TBSelPic->maximum(), 4);
    w().CSEOx->setText(QStringLiteral("30")); // an offset run on picture 0
    rightPress(w().TBNextPic);

    // The user drags the slider: playback goes on; the run ends with its
    // picture, so that an edit of picture 4 gets its own undo entry.
    QTest::keyClick(w().TBSelPic, Qt::Key_End);
    QCOMPARE(w().Edit.State.CurrentPicture, 4);
    QCOMPARE(w().CSENrPic->text(), QStringLiteral("4"));
    QCOMPARE(viewCells(), pictureGrid(4));
    QCOMPARE(w().Edit.State.AnimDirection, 1);
    QVERIFY(!w().Edit.State.OffsetRunRecorded);
    w().CSEOx->setText(QStringLiteral("31"));
    QCOMPARE(w().Edit.History.UndoTop(), 1);
    QTest::keyClick(w().TBSelPic, Qt::Key_Left);
    QCOMPARE(w().Edit.State.CurrentPicture, 3);
    QCOMPARE(w().CSEOx->text(), QStringLiteral("4"));
}

void TestViewNavigation::pictureNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // from picture 1 of three
    QTest::addColumn<QString>("shown");

    QTest::newRow("a picture") << "2" << 2 << "2";
    QTest::newRow("past the last") << "9" << 2 << "2";
    QTest::newRow("far past the last") << "99999999999" << 2 << "2";
    QTest::newRow("below the first") << "-4" << 0 << "0";
    QTest::newRow("minus alone") << "-" << 0 << "0";
    QTest::newRow("plus alone") << "+" << 0 << "0";
    QTest::newRow("letters") << "zwei" << 0 << "0";
    QTest::newRow("empty") << "" << 1 << "";
}

void TestViewNavigation::pictureNumber()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(QString, shown);

    open(path("three.sti"));
    w().TBNextPic->click();
    w().CSEOx->setText(QStringLiteral("8")); // an offset run on picture 1
    rightPress(w().TBPrivPic);

    w().CSENrPic->setText(text);
    QCOMPARE(w().Edit.State.CurrentPicture, expected);
    QCOMPARE(w().CSENrPic->text(), shown);
    QCOMPARE(w().TBSelPic->value(), expected);
    QCOMPARE(viewCells(), pictureGrid(expected));
    // Playback goes on; the offset run only while the picture stays.
    QCOMPARE(w().Edit.State.AnimDirection, -1);
    QCOMPARE(w().Edit.State.OffsetRunRecorded, expected == 1);
    QCOMPARE(w().Edit.History.UndoTop(), 0);
}

void TestViewNavigation::upArrowOnLastPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("last");
    QTest::newRow("three pictures") << "three.sti" << 2;
    QTest::newRow("one picture") << "one.sti" << 0;
}

void TestViewNavigation::upArrowOnLastPicture()
{
    QFETCH(QString, file);
    QFETCH(int, last);

    open(path(file));
    for (int i = 0; i < last; ++i)
        w().CSENrPic->upButton()->click();
    QCOMPARE(w().Edit.State.CurrentPicture, last);
    w().CSENrPic->upButton()->click();
    QCOMPARE(w().Edit.State.CurrentPicture, last);
    QCOMPARE(w().CSENrPic->text(), QString::number(last));
    w().CSENrPic->downButton()->click();
    QCOMPARE(w().Edit.State.CurrentPicture, qMax(0, last - 1));
}

QTEST_MAIN(TestViewNavigation)
#include "tst_viewnav.moc"
