// The view in the window, offscreen on the real main window: the scroll box
// in a large panel, zoom by wheel and keys, the status bar, the view aids
// (grid, checkerboard, onion skin), the picture strip, keyboard navigation
// and files dropped on the window.

#include "app/numberpair.h"
#include "app/picturestrip.h"
#include "app/spinedit.h"
#include "app/statustexts.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "fixturefiles.h"
#include "sti/pictureregistry.h"
#include "windowtest.h"

#include "canvas/viewimage.h"
#include "canvas/zoomlevels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <memory>

namespace {

// Pixel (x, y) of every picture has index 1 + (x + y * width) % 200, so that
// neighbouring pixels differ.
bool writeGradientSti(const QString &path, std::uint32_t typeCode, const QList<QSize> &sizes)
{
    Sti document;
    newFixtureDocument(document);
    for (const QSize &size : sizes) {
        QImage bitmap(size, QImage::Format_Indexed8);
        bitmap.setColorTable(document.Header.PaletteHandle);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                bitmap.scanLine(y)[x] = uchar(1 + (x + y * size.width()) % 200);
        document.append(StiPicture(&document.Header, bitmap));
    }
    document.Header.TypeCode = typeCode;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && document.Save(file);
}

// One 8 x 8 picture whose left half is see-through (index 0).
bool writeHalfSeeThrough(const QString &path)
{
    Sti document;
    newFixtureDocument(document);
    QImage bitmap(8, 8, QImage::Format_Indexed8);
    bitmap.setColorTable(document.Header.PaletteHandle);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bitmap.scanLine(y)[x] = uchar(x < 4 ? 0 : 5);
    document.append(StiPicture(&document.Header, bitmap));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && document.Save(file);
}

int gradientIndex(QPoint pixel, int width)
{
    return 1 + (pixel.x() + pixel.y() * width) % 200;
}

// The picture pixel under point of the panel.
QPoint pixelUnder(TSTIMain &window, QPoint panelPoint)
{
    const QPoint inView = window.I1->mapFrom(window.P1, panelPoint);
    return QPoint(inView.x() / window.Edit.State.Zoom, inView.y() / window.Edit.State.Zoom);
}

void sendWheel(QWidget *target, QPoint position, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent wheel(position, target->mapToGlobal(position), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// Drops the file at path on target at position (target's coordinates).
void dropFile(QWidget *target, QPoint position, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QWidget *window = target->window();
    const QPointF at = target->mapTo(window, position);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

} // namespace

class TestViewWindow : public WindowTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scrollBoxFillsLargePanel();
    void wheelZoomKeepsPixelUnderMouse();
    void wheelZoomKeepsPixelWhileFitting();
    void zoomKeys_data();
    void zoomKeys();
    void zoomToFit();

    void statusTexts_data();
    void statusTexts();
    void statusBarOverPixels();
    void statusFollowsEveryRefresh();

    void viewAidsLeaveDocumentAlone();
    void checkerboardShowsTransparency();
    void onionSkinShowsNeighbours();
    void viewAidsRemembered();

    void navigationKeys_data();
    void navigationKeys();
    void textFieldKeepsKeys();
    void numberFieldsGiveKeysBack_data();
    void numberFieldsGiveKeysBack();
    void numberFieldsTakeNumbersOnly_data();
    void numberFieldsTakeNumbersOnly();

    void dropDocument();
    void dropPictureOnView();

    void stripFollowsDocument();
    void stripClickGoesToPicture();
    void stripSelectsSeveral();
    void stripCommandsOnSelection();
    void stripCtrlASelectsAll();
    void stripDragAndDrop();
    void stripShowsCommittedEdits();
    void stripMarksKeyFrames();
    void stripOnLargeFont();

private:
    void open(const QString &file) { openThroughButton(w(), m_dialogs, file); }
    QListView &strip() { return *w().DStrip->list(); }
    QImage thumbnail(int row)
    {
        return strip().model()->index(row, 0).data(Qt::DecorationRole).value<QImage>();
    }
    void clickThumbnail(int row, Qt::KeyboardModifiers modifiers = {});
    QString statusLine() const
    {
        return QStringList{m_window->LStatusPixel->text(), m_window->LStatusColour->text(),
                           m_window->LStatusPicture->text(), m_window->LStatusZoom->text(),
                           m_window->LStatusModified->text()}
            .join(QLatin1Char('|'));
    }
    QString hexOf(int index)
    {
        const QRgb c = toQRgb(ColourValue(w().Edit.State.Document.PaletteEntry(index)));
        return QStringLiteral("#%1").arg(c & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    }
};

void TestViewWindow::initTestCase()
{
    QVERIFY(useOwnFolder());
    QVERIFY(writeIndexedSti(path("five.sti"), MultiPage, {{6, 4}, {6, 4}, {5, 3}, {4, 4}, {6, 4}}));
    QVERIFY(writeIndexedSti(path("anim.sti"), Animation,
                            {{4, 3, 0, 0, true}, {4, 3}, {4, 3, 0, 0, true}, {4, 3}}));
    // Eight pictures filled with indices 1 to 8, two groups of four.
    QVERIFY(writeIndexedSti(path("eight.sti"), Animation,
                            {{3, 2, 0, 0, true},
                             {3, 2, 1},
                             {3, 2, 2},
                             {3, 2, 3},
                             {3, 2, 4, 0, true},
                             {3, 2, 5},
                             {3, 2, 6},
                             {3, 2, 7}}));
    QVERIFY(writeGradientSti(path("gradient.sti"), MultiPage, {{20, 10}, {20, 10}}));
    QVERIFY(writeGradientSti(path("sprite.sti"), MultiPage, {{40, 30}}));
    QVERIFY(writeGradientSti(path("large.sti"), MultiPage, {{300, 200}}));
    QVERIFY(writeSinglePage(path("page.sti"), 640, 480));
    QVERIFY(writeHalfSeeThrough(path("seethrough.sti")));
    // Onion skin: three pictures with offsets of their own.
    QVERIFY(
        writeIndexedSti(path("onion.sti"), Animation, {{8, 8, 0, 0}, {8, 8, 2, 1}, {8, 8, -1, 0}}));
}

void TestViewWindow::init()
{
    QFile::remove(settingsPath());
    m_window = std::make_unique<TSTIMain>(QString(), &m_dialogs);
    w().resize(1000, 700);
    w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w()));
}

void TestViewWindow::cleanup()
{
    closeWindow(false, true);
}

void TestViewWindow::clickThumbnail(int row, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = strip().model()->index(row, 0);
    strip().scrollTo(index);
    const QRect place = strip().visualRect(index);
    QVERIFY(strip().viewport()->rect().contains(place.center()));
    QTest::mouseClick(strip().viewport(), Qt::LeftButton, modifiers, place.center());
}

void TestViewWindow::scrollBoxFillsLargePanel()
{
    w().resize(1500, 1150);
    open(path("large.sti"));
    w().TBMag->click();
    w().TBMag->click(); // zoom 4: 1200 x 800
    QCOMPARE(w().Edit.view().size(), QSize(1200, 800));
    const QRect client = w().P1->contentsRect();
    QVERIFY2(client.width() >= 1204 && client.height() >= 804,
             qPrintable(QStringLiteral("panel %1 x %2").arg(client.width()).arg(client.height())));
    // The whole view in sight, centred, without bars.
    QCOMPARE(w().SB1->size(), QSize(1204, 804));
    QVERIFY((w().SB1->geometry().center() - client.center()).manhattanLength() <= 1);
    QCOMPARE(w().SB1->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(w().SB1->verticalScrollBar()->maximum(), 0);

    // A smaller window: the box takes the whole panel and scrolls.
    w().resize(900, 600);
    QTRY_COMPARE(w().SB1->geometry(), w().P1->contentsRect());
    QTRY_VERIFY(w().SB1->horizontalScrollBar()->maximum() > 0);
}

void TestViewWindow::wheelZoomKeepsPixelUnderMouse()
{
    open(path("large.sti"));
    w().TBMag->click();
    w().TBMag->click(); // zoom 4: the view scrolls in the panel
    w().SB1->horizontalScrollBar()->setValue(250);
    w().SB1->verticalScrollBar()->setValue(170);
    const QPoint panelPoint = w().P1->contentsRect().center() + QPoint(-37, 21);
    QVERIFY(w().I1->rect().contains(w().I1->mapFrom(w().P1, panelPoint)));
    const QPoint pixel = pixelUnder(w(), panelPoint);
    for (int zoom : {8, 16}) {
        sendWheel(w().I1, w().I1->mapFrom(w().P1, panelPoint), 120, Qt::ControlModifier);
        QCOMPARE(w().Edit.State.Zoom, zoom);
        QCOMPARE(w().Edit.view().size(), QSize(300, 200) * zoom);
        QCOMPARE(pixelUnder(w(), panelPoint), pixel);
    }
    // A wheel without Ctrl scrolls, it does not zoom.
    sendWheel(w().I1, w().I1->mapFrom(w().P1, panelPoint), -120, Qt::NoModifier);
    QCOMPARE(w().Edit.State.Zoom, 16);
    // Half notches add up to one step.
    sendWheel(w().I1, w().I1->mapFrom(w().P1, panelPoint), -60, Qt::ControlModifier);
    QCOMPARE(w().Edit.State.Zoom, 16);
    const QPoint before = pixelUnder(w(), panelPoint);
    sendWheel(w().I1, w().I1->mapFrom(w().P1, panelPoint), -60, Qt::ControlModifier);
    QCOMPARE(w().Edit.State.Zoom, 8);
    QCOMPARE(pixelUnder(w(), panelPoint), before);
}

// A picture smaller than the panel: the box moves instead of scrolling, and
// the picture point under the mouse stays within a screen pixel, up through
// the levels at which the picture fits and down again.
void TestViewWindow::wheelZoomKeepsPixelWhileFitting()
{
    open(path("sprite.sti")); // 40 x 30, at zoom 8 still smaller than the panel
    const QPoint panelPoint = w().P1->contentsRect().center() + QPoint(-9, 7);
    // The picture point under the mouse, in picture pixels as a fraction.
    const auto pointUnder = [&] {
        const QPoint inView = w().I1->mapFrom(w().P1, panelPoint);
        return QPointF(inView) / w().Edit.State.Zoom;
    };
    const QPointF start = pointUnder();
    QVERIFY(QRectF(0, 0, 40, 30).contains(start));
    QList<int> zooms;
    for (int direction : {120, 120, 120, -120, -120, -120}) {
        sendWheel(w().I1, w().I1->mapFrom(w().P1, panelPoint), direction, Qt::ControlModifier);
        const int zoom = w().Edit.State.Zoom;
        zooms << zoom;
        QCOMPARE(w().SB1->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(w().SB1->verticalScrollBar()->maximum(), 0);
        const QPointF moved = (pointUnder() - start) * zoom;
        QVERIFY2(std::abs(moved.x()) <= 1 && std::abs(moved.y()) <= 1,
                 qPrintable(QStringLiteral("zoom %1: moved by %2, %3 screen pixels")
                                .arg(zoom)
                                .arg(moved.x())
                                .arg(moved.y())));
    }
    QCOMPARE(zooms, (QList<int>{2, 4, 8, 4, 2, 1}));
    // The zoom button puts the box back in the middle.
    w().TBMag->click();
    const QRect client = w().P1->contentsRect();
    QVERIFY((w().SB1->geometry().center() - client.center()).manhattanLength() <= 1);
}

void TestViewWindow::zoomKeys_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QList<int>>("zooms");
    QTest::addColumn<int>("afterButton");
    const QKeySequence in(Qt::CTRL | Qt::Key_Plus);
    const QKeySequence out(Qt::CTRL | Qt::Key_Minus);
    QTest::newRow("sprite up to 16 and down")
        << "sprite.sti" << QList<QKeySequence>{in, in, in, in, in, out, out}
        << QList<int>{2, 4, 8, 16, 16, 8, 4} << 1;
    // 640 x 480 at 8 would take 75 MiB.
    QTest::newRow("single page stops at 4")
        << "page.sti" << QList<QKeySequence>{in, in, in, out} << QList<int>{2, 4, 4, 2} << 1;
    QTest::newRow("nothing below 1")
        << "sprite.sti" << QList<QKeySequence>{out, in} << QList<int>{1, 2} << 4;
}

void TestViewWindow::zoomKeys()
{
    QFETCH(QString, file);
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QList<int>, zooms);
    QFETCH(int, afterButton);
    open(path(file));
    QList<int> seen;
    for (const QKeySequence &key : keys) {
        QVERIFY(pressShortcutOn(w(), key));
        seen.append(w().Edit.State.Zoom);
        // The view always holds the picture enlarged by the zoom.
        QCOMPARE(w().Edit.view().size(),
                 w().Edit.State.Document.picture(0).PeekBitmap().size() * w().Edit.State.Zoom);
    }
    QCOMPARE(seen, zooms);
    QCOMPARE(w().LStatusZoom->text(), QStringLiteral("Zoom %1:1").arg(zooms.last()));
    // The button keeps its cycle (1, 2, 4, 1; single pages 1, 2, 1) from
    // any level.
    w().TBMag->click();
    QCOMPARE(w().Edit.State.Zoom, afterButton);
}

void TestViewWindow::zoomToFit()
{
    open(path("sprite.sti"));
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::Key_0)));
    const int zoom = w().Edit.State.Zoom;
    QVERIFY(zoom > 1);
    // The picture fits without bars, and the next level would not fit.
    QCOMPARE(w().SB1->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(w().SB1->verticalScrollBar()->maximum(), 0);
    const QSize client = w().P1->contentsRect().size();
    QVERIFY(zoom == 16 || 40 * zoom * 2 + 4 > client.width() ||
            30 * zoom * 2 + 4 > client.height());
    // From a larger level Ctrl+0 comes back down.
    w().resize(500, 400);
    QTRY_VERIFY(w().P1->contentsRect().height() < 30 * zoom + 4);
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::Key_0)));
    QVERIFY(w().Edit.State.Zoom < zoom);
    QCOMPARE(w().SB1->verticalScrollBar()->maximum(), 0);
}

void TestViewWindow::statusTexts_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("index"); // -2: no pixel under the mouse
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("no document") << false << 5 << true << QStringList{"", "", "", "", ""};
    QTest::newRow("indexed pixel")
        << true << 5 << true
        << QStringList{"x: 12, y: 7", "Index 5  #1A2BFC", "Bild 3 / 10", "Zoom 4:1", "geändert"};
    QTest::newRow("single page") << true << -1 << false
                                 << QStringList{"x: 12, y: 7", "#1A2BFC", "Bild 3 / 10", "Zoom 4:1",
                                                ""};
    QTest::newRow("mouse off the picture")
        << true << -2 << false << QStringList{"", "", "Bild 3 / 10", "Zoom 4:1", ""};
}

void TestViewWindow::statusTexts()
{
    QFETCH(bool, open);
    QFETCH(int, index);
    QFETCH(bool, modified);
    QFETCH(QStringList, texts);
    StatusFacts facts;
    facts.documentOpen = open;
    if (index > -2)
        facts.pixel = PixelReadout{QPoint(12, 7), index, qRgb(0x1A, 0x2B, 0xFC)};
    facts.picture = 2;
    facts.count = 10;
    facts.zoom = 4;
    facts.modified = modified;
    const StatusTexts result = StatusBarTexts(facts);
    QCOMPARE(
        (QStringList{result.position, result.colour, result.picture, result.zoom, result.modified}),
        texts);
}

void TestViewWindow::statusBarOverPixels()
{
    QCOMPARE(statusLine(), QStringLiteral("||||"));
    open(path("gradient.sti"));
    w().TBNextPic->click();
    w().TBMag->click(); // zoom 2
    QTest::mouseMove(w().I1, QPoint(2 * 3 + 1, 2 * 4 + 1));
    const int index = gradientIndex(QPoint(3, 4), 20);
    QCOMPARE(statusLine(), QStringLiteral("x: 3, y: 4|Index %1  %2|Bild 2 / 2|Zoom 2:1|")
                               .arg(index)
                               .arg(hexOf(index)));
    QTest::mouseMove(w().I1, QPoint(39, 19));
    QCOMPARE(w().LStatusPixel->text(), QStringLiteral("x: 19, y: 9"));

    // A stroke marks the document modified; the status shows the new pixel.
    w().TBPen->click();
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(39, 19));
    QTest::mouseRelease(w().I1, Qt::LeftButton, {}, QPoint(39, 19));
    QTest::mouseMove(w().I1, QPoint(38, 18));
    const int fore = w().Edit.State.ForeColorIndex;
    QCOMPARE(statusLine(), QStringLiteral("x: 19, y: 9|Index %1  %2|Bild 2 / 2|Zoom 2:1|geändert")
                               .arg(fore)
                               .arg(hexOf(fore)));

    // Off the view the pixel fields are empty.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w().I1, &leave);
    QCOMPARE(statusLine(), QStringLiteral("||Bild 2 / 2|Zoom 2:1|geändert"));
}

// The mark of unsaved changes comes and goes with the command, the mouse
// resting outside the view.
void TestViewWindow::statusFollowsEveryRefresh()
{
    const QString file = copyFixture(path("five.sti"), path("saved.sti"));
    QVERIFY(!file.isEmpty());
    open(file);
    QCOMPARE(w().LStatusModified->text(), QString());
    w().TBPen->click();
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(w().I1, Qt::LeftButton, {}, QPoint(1, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w().I1, &leave);
    QCOMPARE(w().LStatusModified->text(), QStringLiteral("geändert"));

    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::Key_S)));
    QVERIFY(!w().Edit.State.Modified);
    QCOMPARE(w().LStatusModified->text(), QString());

    // An offset edit records without a whole refresh.
    w().CSEOx->setText(QStringLiteral("3"));
    QCOMPARE(w().LStatusModified->text(), QStringLiteral("geändert"));
    w().TBSave->click();
    QCOMPARE(w().LStatusModified->text(), QString());
}

void TestViewWindow::viewAidsLeaveDocumentAlone()
{
    const QString file = path("aids.sti");
    QVERIFY(copyFixture(path("onion.sti"), file) == file);
    open(file);
    w().TBNextPic->click();
    w().TBMag->click();
    w().TBMag->click(); // zoom 4: the grid shows
    w().TBTransparent->click();
    const QImage view = w().Edit.view().copy();
    const QImage plain = w().I1->grab().toImage();

    w().TBGrid->click();
    w().TBChecker->click();
    w().TBOnion->click();
    w().TBOnion->click(); // previous and next
    QVERIFY(w().TBGrid->isChecked() && w().TBChecker->isChecked() && w().TBOnion->isChecked());
    QCOMPARE(w().Edit.State.OnionMode, 2);
    // Drawn on the screen...
    QVERIFY(w().I1->grab().toImage() != plain);
    // ... never into the view, the document or the history.
    QCOMPARE(w().Edit.view(), view);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(!w().Edit.State.Modified);
    QVERIFY(!w().Edit.State.ViewDirty);
    const QString exported = path("aids.bmp");
    m_dialogs.saveFile(exported);
    w().TBBmToFile->click();
    QImage written(exported);
    QCOMPARE(written.size(), QSize(8, 8));
    QCOMPARE(written.pixel(0, 0), toQRgb(ColourValue(w().Edit.State.Document.PaletteEntry(2))));
    const QByteArray before = fileBytes(file);
    w().TBSave->click();
    QCOMPARE(fileBytes(file), before);
}

// The checkerboard is drawn behind see-through pixels, so asking for it
// shows them; switching it off leaves the transparency display as it is.
void TestViewWindow::checkerboardShowsTransparency()
{
    open(path("seethrough.sti"));
    w().TBMag->click();
    w().TBMag->click(); // zoom 4: cells large enough for the board's squares
    QVERIFY(!w().TBTransparent->isChecked());
    const QImage plain = w().I1->grab().toImage();

    w().TBChecker->click();
    QVERIFY(w().TBChecker->isChecked());
    QVERIFY(w().TBTransparent->isChecked());
    QVERIFY(w().Edit.transparencyShown());
    const QImage checkered = w().I1->grab().toImage();
    QVERIFY(checkered != plain);
    // What the transparency button alone shows differs by the board.
    w().TBChecker->click();
    QVERIFY(w().TBTransparent->isChecked());
    const QImage transparent = w().I1->grab().toImage();
    QVERIFY(transparent != checkered);
    QVERIFY(transparent != plain);
    w().TBTransparent->click();
    QVERIFY(!w().Edit.transparencyShown());
    QCOMPARE(w().I1->grab().toImage(), plain);
    QVERIFY(!w().Edit.State.Modified);
}

void TestViewWindow::onionSkinShowsNeighbours()
{
    open(path("onion.sti"));
    w().TBNextPic->click(); // picture 1 at (2, 1); picture 0 at (0, 0), 2 at (-1, 0)
    w().TBOnion->click();
    const ViewOverlays &first = w().I1->overlays();
    QCOMPARE(first.onion.size(), 1);
    QCOMPARE(first.onion[0].offset, QPoint(-2, -1));
    QCOMPARE(first.onion[0].picture.pixel(0, 0),
             toQRgb(ColourValue(w().Edit.State.Document.PaletteEntry(1))));
    w().TBOnion->click();
    const ViewOverlays &both = w().I1->overlays();
    QCOMPARE(both.onion.size(), 2);
    QCOMPARE(both.onion[1].offset, QPoint(-3, -1));
    // The onion shows through see-through pixels of the current picture.
    QVERIFY(w().I1->transparencyShown());
    w().TBOnion->click();
    QVERIFY(w().I1->overlays().onion.isEmpty());
    QVERIFY(!w().I1->transparencyShown());
}

void TestViewWindow::viewAidsRemembered()
{
    w().TBGrid->click();
    w().TBOnion->click();
    w().TBOnion->click();
    QVERIFY(w().TBView->isMovable());
    w().close();
    m_window = std::make_unique<TSTIMain>(QString(), &m_dialogs);
    QVERIFY(w().TBGrid->isChecked());
    QVERIFY(!w().TBChecker->isChecked());
    QCOMPARE(w().Edit.State.OnionMode, 2);
    QSettings ini(settingsPath(), QSettings::IniFormat);
    QVERIFY(ini.contains(QStringLiteral("Bars/Left5")));
    QVERIFY(ini.contains(QStringLiteral("Bars/Top5")));
}

void TestViewWindow::navigationKeys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("direction");
    // From picture 2 of five, playback stopped.
    QTest::newRow("Right") << QKeySequence(Qt::Key_Right) << 3 << 0;
    QTest::newRow("period") << QKeySequence(Qt::Key_Period) << 3 << 0;
    QTest::newRow("Left") << QKeySequence(Qt::Key_Left) << 1 << 0;
    QTest::newRow("comma") << QKeySequence(Qt::Key_Comma) << 1 << 0;
    QTest::newRow("Home") << QKeySequence(Qt::Key_Home) << 0 << 0;
    QTest::newRow("End") << QKeySequence(Qt::Key_End) << 4 << 0;
    QTest::newRow("Space") << QKeySequence(Qt::Key_Space) << 2 << 1;
}

void TestViewWindow::navigationKeys()
{
    QFETCH(QKeySequence, key);
    QFETCH(int, picture);
    QFETCH(int, direction);
    open(path("five.sti"));
    w().CSENrPic->setText(QStringLiteral("2"));
    w().I1->setFocus();
    QVERIFY(pressShortcutOn(w(), key));
    QCOMPARE(w().Edit.State.CurrentPicture, picture);
    QCOMPARE(w().Edit.State.ShownPicture, picture);
    QCOMPARE(w().Edit.State.AnimDirection, direction);
    QCOMPARE(w().TAni->isActive(), direction != 0);
    // Space again stops playback where it is.
    if (direction != 0) {
        QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::Key_Space)));
        QCOMPARE(w().Edit.State.AnimDirection, 0);
        QVERIFY(!w().TAni->isActive());
    }
}

void TestViewWindow::textFieldKeepsKeys()
{
    open(path("five.sti"));
    QVERIFY(activateForKeys(w()));
    QLineEdit *field = w().CSENrPic->lineEdit();
    field->setFocus();
    QVERIFY(field->hasFocus());
    field->end(false);
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Space);
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().Edit.State.AnimDirection, 0);
}

void TestViewWindow::numberFieldsGiveKeysBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("how");
    for (const char *field : {"CSENrPic", "CSEOx", "CSEDelay"}) {
        for (const char *how : {"Enter", "Escape", "thumbnail", "view"})
            QTest::addRow("%s, %s", field, how) << field << how;
    }
}

// After typing in a number field the tool letters and the arrows work again
// once the typing is ended by a key or by a click on the picture or a
// thumbnail.
void TestViewWindow::numberFieldsGiveKeysBack()
{
    QFETCH(QString, field);
    QFETCH(QString, how);
    open(path("five.sti"));
    QVERIFY(activateForKeys(w()));
    QLineEdit *edit = w().findChild<SpinEdit *>(field)->lineEdit();
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1"));
    const int picture = w().Edit.State.CurrentPicture;
    QCOMPARE(picture, field == "CSENrPic" ? 1 : 0);

    if (how == "Enter") {
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (how == "Escape") {
        QTest::keyClick(edit, Qt::Key_Escape);
    } else if (how == "thumbnail") {
        clickThumbnail(picture);
    } else {
        w().TBPick->click(); // a click on the picture that paints nothing
        QTest::mouseClick(w().I1, Qt::LeftButton, {}, QPoint(1, 1));
    }
    QVERIFY(!edit->hasFocus());
    QCOMPARE(w().Edit.State.CurrentPicture, picture);

    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::Key_E)));
    QVERIFY(w().TBErazor->isChecked());
    QCOMPARE(w().Edit.State.Tool, ToolKind::Eraser);
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::Key_Right)));
    QCOMPARE(w().Edit.State.CurrentPicture, picture + 1);
}

void TestViewWindow::numberFieldsTakeNumbersOnly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter after a picture number") << "CSENrPic"
                                                   << "3e"
                                                   << "3";
    QTest::newRow("minus in the picture number") << "CSENrPic"
                                                 << "-2"
                                                 << "2";
    QTest::newRow("negative offset") << "CSEOx"
                                     << "-12"
                                     << "-12";
    QTest::newRow("letter in an offset") << "CSEOy"
                                         << "4x"
                                         << "4";
    QTest::newRow("more digits than a number holds") << "CSEDelay"
                                                     << "12345678901"
                                                     << "123456789";
    QTest::newRow("letters in the delay") << "CSEDelay"
                                          << "5s0"
                                          << "50";
}

void TestViewWindow::numberFieldsTakeNumbersOnly()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    open(path("five.sti"));
    QVERIFY(activateForKeys(w()));
    SpinEdit *box = w().findChild<SpinEdit *>(field);
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    QCOMPARE(box->text(), shown);
    if (field == "CSENrPic")
        QCOMPARE(w().Edit.State.CurrentPicture, shown.toInt());
    // Letters typed into a field choose no tool.
    QCOMPARE(w().Edit.State.Tool, EditorState().Tool);
}

void TestViewWindow::dropDocument()
{
    open(path("five.sti"));
    w().Edit.State.Modified = true;
    // The save-changes question comes first; No opens the dropped file.
    m_dialogs.answer(ModalSeam::Answer::No);
    dropFile(w().SB1, QPoint(5, 5), path("anim.sti"));
    QTRY_COMPARE(w().Edit.State.Document.count(), 4);
    QCOMPARE(m_dialogs.takeQuestions().size(), 1);
    QCOMPARE(w().Edit.State.FileName, path("anim.sti"));
    QCOMPARE(w().LMDMRUList1.entries().first(), path("anim.sti"));
    // Cancel keeps the document.
    w().Edit.State.Modified = true;
    m_dialogs.answer(ModalSeam::Answer::Cancel);
    dropFile(w().TB1, QPoint(2, 2), path("five.sti"));
    QTRY_COMPARE(m_dialogs.pending(), 0);
    QCOMPARE(m_dialogs.takeQuestions().size(), 1);
    QCOMPARE(w().Edit.State.Document.count(), 4);
}

void TestViewWindow::dropPictureOnView()
{
    open(path("five.sti"));
    // A picture in palette colours, so the import keeps every pixel.
    QImage png(3, 2, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i)
        png.setPixel(i % 3, i / 3,
                     toQRgb(ColourValue(w().Edit.State.Document.PaletteEntry(10 + i))));
    const QString file = path("drop.png");
    QVERIFY(png.save(file));

    // Outside the view nothing happens.
    dropFile(w().TB1, QPoint(2, 2), file);
    QCoreApplication::processEvents();
    QCOMPARE(w().Edit.History.UndoTop(), -1);

    dropFile(w().I1, QPoint(1, 1), file);
    QTRY_COMPARE(w().Edit.History.UndoTop(), 0);
    QVERIFY(w().Edit.State.ViewDirty);
    w().TBNextPic->click(); // commits the view into picture 0
    const QImage picture = w().Edit.State.Document.picture(0).PeekBitmap();
    QCOMPARE(picture.size(), QSize(3, 2));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(picture.pixelIndex(i % 3, i / 3), 10 + i);
}

void TestViewWindow::stripFollowsDocument()
{
    QCOMPARE(strip().model()->rowCount(), 0);
    open(path("five.sti"));
    QCOMPARE(strip().model()->rowCount(), 5);
    QCOMPARE(strip().currentIndex().row(), 0);
    QCOMPARE(strip().model()->index(4, 0).data().toString(), QStringLiteral("4"));
    // Inserting a picture adds a row; the strip marks the new current one.
    w().TBAddR->click();
    QCOMPARE(strip().model()->rowCount(), 6);
    QCOMPARE(strip().currentIndex().row(), w().Edit.State.CurrentPicture);
    w().TBNextPic->click();
    QCOMPARE(strip().currentIndex().row(), w().Edit.State.CurrentPicture);
}

void TestViewWindow::stripClickGoesToPicture()
{
    open(path("five.sti"));
    w().TBNextPic->click(); // the picture-number box now says 1
    clickThumbnail(3);
    QCOMPARE(w().Edit.State.CurrentPicture, 3);
    QCOMPARE(w().Edit.State.ShownPicture, 3);
    QCOMPARE(w().CSENrPic->text(), QStringLiteral("3"));
    QCOMPARE(w().TBSelPic->value(), 3);
    QCOMPARE(strip().currentIndex().row(), 3);
}

// Shift+click selects a range, Ctrl+click toggles one picture; the clicked
// picture is the current one, and the status bar counts the selection.
void TestViewWindow::stripSelectsSeveral()
{
    open(path("five.sti"));
    clickThumbnail(1);
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({1}));
    QVERIFY(w().LStatusPictures->text().isEmpty());

    clickThumbnail(3, Qt::ShiftModifier);
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({1, 2, 3}));
    QCOMPARE(w().Edit.State.CurrentPicture, 3);
    QCOMPARE(w().Edit.State.ShownPicture, 3);
    QCOMPARE(w().LStatusPictures->text(), QStringLiteral("3 Bilder gewählt"));

    clickThumbnail(2, Qt::ControlModifier);
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({1, 3}));
    clickThumbnail(0, Qt::ControlModifier);
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({0, 1, 3}));
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().LStatusPictures->text(), QStringLiteral("3 Bilder gewählt"));

    // Another picture chosen outside the strip is selected alone.
    w().TBNextPic->click();
    w().TBNextPic->click();
    QCOMPARE(w().Edit.State.CurrentPicture, 2);
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({2}));
    QVERIFY(w().LStatusPictures->text().isEmpty());
}

namespace {

// Each picture of the document as its top-left index, 'K' after a key
// frame: "1K 2 3 4 5K 6 7 8".
QString stripPictures(const Sti &document)
{
    QStringList parts;
    for (int i = 0; i < document.count(); ++i) {
        const StiPicture &picture = document.picture(i);
        const QImage pixels = picture.PeekBitmap();
        parts << QString::number(pixels.constScanLine(0)[0]) +
                     (picture.KeyFrame ? QStringLiteral("K") : QString());
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The strip's context menu on two selected pictures of an animation: a
// colour replaced through its dialog (which starts at the chosen colours),
// the pair moved later and its offsets shifted; the selection follows the
// pictures, and each command is one undo step.
void TestViewWindow::stripCommandsOnSelection()
{
    open(path("eight.sti"));
    clickThumbnail(1);
    clickThumbnail(2, Qt::ShiftModifier);
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({1, 2}));
    const auto action = [this](const char *name) {
        auto *found = w().findChild<QAction *>(QLatin1String(name));
        return found && strip().actions().contains(found) && found->isEnabled() ? found : nullptr;
    };
    for (const char *name :
         {"AMoveEarlier", "AMoveLater", "AShiftOffsets", "AFlipPictures", "AReplaceColour",
          "ATrimPictures", "ADeletePicture", "ADuplicatePicture"})
        QVERIFY2(action(name), name);

    int startFirst = -1, startSecond = -1;
    m_dialogs.exec([&](QDialog &dialog) {
        auto *pair = qobject_cast<TFNumberPair *>(&dialog);
        if (!pair || dialog.objectName() != QLatin1String("FReplaceColour"))
            return int(QDialog::Rejected);
        startFirst = pair->first();
        startSecond = pair->second();
        pair->SEFirst->setValue(3);
        pair->SESecond->setValue(9);
        return int(QDialog::Accepted);
    });
    action("AReplaceColour")->trigger();
    QCOMPARE(startFirst, w().Edit.State.ForeColorIndex);
    QCOMPARE(startSecond, w().Edit.State.BackColorIndex);
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("1K 2 9 4 5K 6 7 8"));
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({1, 2}));

    action("AMoveLater")->trigger();
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("1K 4 2 9 5K 6 7 8"));
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({2, 3}));
    QCOMPARE(w().Edit.State.CurrentPicture, 3);
    QCOMPARE(w().LStatusPictures->text(), QStringLiteral("2 Bilder gewählt"));

    m_dialogs.exec([](QDialog &dialog) {
        auto *pair = qobject_cast<TFNumberPair *>(&dialog);
        if (!pair || dialog.objectName() != QLatin1String("FShiftOffsets"))
            return int(QDialog::Rejected);
        pair->SEFirst->setValue(-4);
        pair->SESecond->setValue(6);
        return int(QDialog::Accepted);
    });
    action("AShiftOffsets")->trigger();
    QCOMPARE(QPoint(w().Edit.State.Document.picture(2).OffsetX,
                    w().Edit.State.Document.picture(2).OffsetY),
             QPoint(1 - 4, 6));
    QCOMPARE(QPoint(w().Edit.State.Document.picture(3).OffsetX,
                    w().Edit.State.Document.picture(3).OffsetY),
             QPoint(2 - 4, 6));
    QCOMPARE(w().CSEOx->value(), 2 - 4);
    QCOMPARE(w().Edit.State.Document.picture(1).OffsetX, 3);

    // Three steps back, each a whole command; the selection comes back too.
    w().TBUndo->click();
    QCOMPARE(w().Edit.State.Document.picture(2).OffsetX, 1);
    w().TBUndo->click();
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("1K 2 9 4 5K 6 7 8"));
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({1, 2}));
    w().TBUndo->click();
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("1K 2 3 4 5K 6 7 8"));
    QVERIFY(!w().Edit.State.Modified);
    QVERIFY(!w().TBUndo->isEnabled());

    // With one picture selected the delete button takes the current one alone.
    clickThumbnail(5);
    w().TBDelPic->click();
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("1K 2 3 4 5K 7 8"));
    clickThumbnail(0);
    clickThumbnail(4, Qt::ShiftModifier);
    w().TBDelPic->click();
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("7K 8"));
}

// Ctrl+A in the strip, after a click gave it the keyboard, selects every
// picture and keeps the current one; on the picture it selects the picture's
// pixels as before.
void TestViewWindow::stripCtrlASelectsAll()
{
    open(path("five.sti"));
    QVERIFY(activateForKeys(w()));
    clickThumbnail(2);
    QCOMPARE(QApplication::focusWidget(), &strip());
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(w().Edit.State.CurrentPicture, 2);
    QCOMPARE(w().LStatusPictures->text(), QStringLiteral("5 Bilder gewählt"));
    QVERIFY(!w().Edit.State.Selection.active());

    w().GiveKeysToPicture();
    QVERIFY(pressShortcutOn(w(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    QCOMPARE(w().Edit.State.Selection.Rect, QRect(0, 0, 5, 3));
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({0, 1, 2, 3, 4}));
}

// Pictures dragged within the strip: the drop goes before the picture under
// it (or after it, on its far half); the pictures move as one undo step and
// stay selected. A drag from anywhere else is refused.
void TestViewWindow::stripDragAndDrop()
{
    open(path("eight.sti"));
    clickThumbnail(1);
    clickThumbnail(2, Qt::ShiftModifier);
    const QModelIndexList dragged = strip().selectionModel()->selectedIndexes();
    std::unique_ptr<QMimeData> data(w().DStrip->model()->mimeData(dragged));
    const QRect target = strip().visualRect(strip().model()->index(6, 0));
    const QPoint farHalf(target.right() - 2, target.center().y());
    QCOMPARE(w().DStrip->dropRow(farHalf), 7);
    QCOMPARE(w().DStrip->dropRow(QPoint(target.left() + 2, target.center().y())), 6);

    const auto drop = [this](const QMimeData *what, QPoint where) {
        QDragEnterEvent enter(where, Qt::MoveAction, what, Qt::LeftButton, {});
        QApplication::sendEvent(strip().viewport(), &enter);
        QDragMoveEvent move(where, Qt::MoveAction, what, Qt::LeftButton, {});
        QApplication::sendEvent(strip().viewport(), &move);
        QDropEvent dropped(where, Qt::MoveAction, what, Qt::LeftButton, {});
        QApplication::sendEvent(strip().viewport(), &dropped);
    };
    drop(data.get(), farHalf);
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("1K 4 5K 6 7 2 3 8"));
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({5, 6}));
    QCOMPARE(w().Edit.State.CurrentPicture, 6);

    QMimeData foreign;
    foreign.setText(QStringLiteral("1"));
    drop(&foreign, QPoint(target.left() + 2, target.center().y()));
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("1K 4 5K 6 7 2 3 8"));

    w().TBUndo->click();
    QCOMPARE(stripPictures(w().Edit.State.Document), QStringLiteral("1K 2 3 4 5K 6 7 8"));
    QCOMPARE(w().DStrip->selectedPictures(), QList<int>({1, 2}));
}

void TestViewWindow::stripShowsCommittedEdits()
{
    open(path("five.sti"));
    const QRgb before = thumbnail(0).pixel(0, 0);
    QCOMPARE(before, toQRgb(ColourValue(w().Edit.State.Document.PaletteEntry(1))));
    // A stroke in the view, committed by stepping on.
    const QRgb stroke = toQRgb(ColourValue(w().Edit.State.Document.PaletteEntry(9)));
    w().Edit.view().setPixel(0, 0, stroke);
    w().Edit.viewChanged();
    w().Edit.State.ViewDirty = true;
    QCOMPARE(thumbnail(0).pixel(0, 0), before); // not yet in the picture
    w().TBNextPic->click();
    QCOMPARE(thumbnail(0).pixel(0, 0), stroke);
}

void TestViewWindow::stripMarksKeyFrames()
{
    open(path("anim.sti"));
    QList<bool> marks;
    for (int row = 0; row < 4; ++row)
        marks.append(strip().model()->index(row, 0).data(PictureStripModel::KeyFrameRole).toBool());
    QCOMPARE(marks, (QList<bool>{true, false, true, false}));
    // Taking the mark off picture 2 shows at once.
    w().CSENrPic->setText(QStringLiteral("2"));
    w().CBKeyFrame->click();
    QVERIFY(!strip().model()->index(2, 0).data(PictureStripModel::KeyFrameRole).toBool());
}

void TestViewWindow::stripOnLargeFont()
{
    const QString font = qEnvironmentVariable("VARNELO_SAMPLES") + "/hugefont.sti";
    if (!QFile::exists(font))
        QSKIP("hugefont.sti is not among the samples");
    open(font);
    QCOMPARE(strip().model()->rowCount(), 7108);
    QCoreApplication::processEvents();
    ThumbnailCache &cache = w().DStrip->model()->thumbnails();
    // Only the thumbnails in sight were made.
    const int inSight = strip().viewport()->width() / strip().sizeHintForColumn(0) + 2;
    QVERIFY2(cache.made() <= 2 * inSight, qPrintable(QString::number(cache.made())));

    // Scrolling to the end paints the last page only.
    const int before = cache.made();
    strip().horizontalScrollBar()->setValue(strip().horizontalScrollBar()->maximum());
    strip().viewport()->repaint();
    QVERIFY(cache.made() > before);
    QVERIFY2(cache.made() - before <= 2 * inSight, qPrintable(QString::number(cache.made())));
    QVERIFY(DecodedCount() <= DecodedLimit);

    clickThumbnail(7100);
    QCOMPARE(w().Edit.State.CurrentPicture, 7100);
    QCOMPARE(w().CSENrPic->text(), QStringLiteral("7100"));
}

QTEST_MAIN(TestViewWindow)
#include "tst_viewwindow.moc"
