// The selection in the real main window, offscreen: the selection tool and
// its keys, the arrows that move a selection instead of the picture number,
// the keys a focused number field keeps, the region clipboard within and
// between documents and with other programs, the region menu (also on a
// single page), the canvas size dialog and replacing a colour.

#include "app/canvassize.h"
#include "app/regionclipboard.h"
#include "app/spinedit.h"
#include "app/tstimain.h"
#include "canvas/viewimage.h"
#include "colour/matching.h"
#include "fixturefiles.h"
#include "support/pixelgrid.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const QStringList Sprite = {"000000000000", //
                            "001122000000", //
                            "003344000000", //
                            "000000000000", //
                            "000000000000", //
                            "000000000000", //
                            "000000000000", //
                            "000000000000", //
                            "000000000000", //
                            "000000000000", //
                            "000000000005", //
                            "000000000000"};

// A collection of the sprite at offset (-6, -12) and a blank second picture,
// in the fixture palette (or, reversed, entry i holding colour 255 - i); the
// sprite keeps index 0 opaque at places.
bool writeSprite(const QString &path, bool reversedPalette = false,
                 const StiCodec::LiteralZeros &opaque = {})
{
    Sti document;
    newFixtureDocument(document);
    if (reversedPalette) {
        std::array<std::uint32_t, 256> colours{};
        for (int i = 0; i < 256; ++i)
            colours[std::size_t(i)] =
                i == 0 ? document.PaletteEntry(0) : document.PaletteEntry(256 - i);
        document.SetPalette(colours);
    }
    StiPicture sprite = StiPicture::fromImage(
        &document.Header, indexedFromGrid(Sprite, document.Header.PaletteHandle), opaque);
    sprite.OffsetX = -6;
    sprite.OffsetY = -12;
    document.append(sprite);
    QImage blank(12, 12, QImage::Format_Indexed8);
    blank.setColorTable(document.Header.PaletteHandle);
    blank.fill(0u);
    document.append(StiPicture(&document.Header, blank));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && document.Save(file);
}

} // namespace

class TestSelectionWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolDragsAndArrowsMoveTheSelection();
    void numberFieldKeepsItsKeys();
    void regionTravelsBetweenDocuments();
    void foreignImageIsMatchedToThePalette();
    void flipKeysMirrorPictureAndOffsets();
    void mirrorKeepsOpaqueZerosWithTheirPixels();
    void singlePageRefusesSizeChanges();
    void canvasSizeDialog();
    void shiftClickReplacesAColour();
    void damagedRegionIsRefused_data();
    void damagedRegionIsRefused();

private:
    // Drags the selection tool from picture pixel a to b at the present zoom.
    void drag(QPoint a, QPoint b);
    QPoint viewPoint(QPoint pixel) const;
    QStringList pictureNow();
    void press(const QKeySequence &keys);

    QString m_sprite;
    QString m_reversed;
    QString m_single;
};

void TestSelectionWindow::initTestCase()
{
    QVERIFY(useOwnFolder());
    m_sprite = path("sprite.sti");
    m_reversed = path("reversed.sti");
    m_single = path("single.sti");
    QVERIFY(writeSprite(m_sprite));
    QVERIFY(writeSprite(m_reversed, true));
    QVERIFY(writeSinglePage(m_single, 64, 32));
}

void TestSelectionWindow::init()
{
    QVERIFY(startWindow(m_sprite));
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    w().TBMag->click(); // zoom 2
    QCOMPARE(w().Edit.State.Zoom, 2);
}

void TestSelectionWindow::cleanup()
{
    closeWindow(false, true);
}

QPoint TestSelectionWindow::viewPoint(QPoint pixel) const
{
    const int zoom = m_window->Edit.State.Zoom;
    return pixel * zoom + QPoint(zoom / 2, zoom / 2);
}

void TestSelectionWindow::drag(QPoint a, QPoint b)
{
    QTest::mousePress(w().I1, Qt::LeftButton, {}, viewPoint(a));
    QMouseEvent move(QEvent::MouseMove, viewPoint(b), w().I1->mapToGlobal(viewPoint(b)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w().I1, &move);
    QTest::mouseRelease(w().I1, Qt::LeftButton, {}, viewPoint(b));
}

QStringList TestSelectionWindow::pictureNow()
{
    return gridOf(w().Edit.indexedPicture()).split(QLatin1Char('\n'));
}

void TestSelectionWindow::press(const QKeySequence &keys)
{
    QVERIFY(pressShortcutOn(w(), keys));
}

void TestSelectionWindow::toolDragsAndArrowsMoveTheSelection()
{
    press(QKeySequence(Qt::Key_M));
    QVERIFY(w().TBSelect->isChecked());
    QVERIFY(w().TBSelect->toolTip().startsWith(QStringLiteral("Auswahl")));
    drag(QPoint(2, 1), QPoint(5, 2));
    QCOMPARE(w().Edit.State.Selection.Rect, QRect(2, 1, 4, 2));
    QCOMPARE(w().LStatusSelection->text(), QStringLiteral("Auswahl 2, 1: 4 x 2"));
    QCOMPARE(w().I1->overlays().selection, QRect(2, 1, 4, 2));

    // The arrows move the selection, not to another picture.
    press(QKeySequence(Qt::Key_Right));
    press(QKeySequence(Qt::SHIFT | Qt::Key_Down));
    press(QKeySequence(Qt::Key_Up));
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().Edit.State.Selection.Rect, QRect(3, 8, 4, 2));
    QCOMPARE(w().LStatusSelection->text(), QStringLiteral("Auswahl 3, 8: 4 x 2"));
    QVERIFY(w().TBUndo->isEnabled());
    QVERIFY(w().Edit.State.Modified);
    // Enter puts the pixels down; the selection stays.
    press(QKeySequence(Qt::Key_Return));
    QVERIFY(!w().Edit.State.Selection.Floating);
    QCOMPARE(pictureNow().mid(0, 10),
             (QStringList{"000000000000", "000000000000", "000000000000", "000000000000",
                          "000000000000", "000000000000", "000000000000", "000000000000",
                          "000112200000", "000334400000"}));
    // Dragging inside moves the pixels back, one more undo step.
    drag(QPoint(4, 8), QPoint(3, 1));
    press(QKeySequence(Qt::Key_Return));
    QCOMPARE(pictureNow(), Sprite);
    QCOMPARE(w().Edit.History.UndoTop(), 1);

    // Escape drops the selection; the arrows are the picture's again.
    press(QKeySequence(Qt::Key_Escape));
    QVERIFY(!w().Edit.State.Selection.active());
    QVERIFY(w().LStatusSelection->text().isEmpty());
    press(QKeySequence(Qt::Key_Right));
    QCOMPARE(w().Edit.State.CurrentPicture, 1);
}

void TestSelectionWindow::numberFieldKeepsItsKeys()
{
    press(QKeySequence(Qt::CTRL | Qt::Key_A));
    QCOMPARE(w().Edit.State.Selection.Rect, QRect(0, 0, 12, 12));
    QLineEdit *field = w().CSEOx->lineEdit();
    field->setFocus();
    QVERIFY(field->hasFocus());
    field->setCursorPosition(2);
    // Arrows edit the field: the cursor moves, Up steps the number.
    press(QKeySequence(Qt::Key_Left));
    QCOMPARE(field->cursorPosition(), 1);
    press(QKeySequence(Qt::Key_Up));
    QCOMPARE(w().CSEOx->value(), -5);
    press(QKeySequence(Qt::Key_M));
    press(QKeySequence(Qt::Key_Delete));
    QCOMPARE(w().Edit.State.Selection.Rect, QRect(0, 0, 12, 12));
    QVERIFY(!w().Edit.State.Selection.Floating);
    QVERIFY(w().Edit.State.Tool != ToolKind::Select);
    QCOMPARE(pictureNow(), Sprite);
    // Escape leaves the field and keeps the selection; the next one drops it.
    press(QKeySequence(Qt::Key_Escape));
    QVERIFY(!field->hasFocus());
    QVERIFY(w().Edit.State.Selection.active());
    press(QKeySequence(Qt::Key_Escape));
    QVERIFY(!w().Edit.State.Selection.active());
}

void TestSelectionWindow::regionTravelsBetweenDocuments()
{
    press(QKeySequence(Qt::Key_M));
    drag(QPoint(2, 1), QPoint(5, 2));
    press(QKeySequence(Qt::CTRL | Qt::Key_C));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasFormat(QLatin1String(RegionMimeType)));
    // Other programs get the colours.
    const QImage image = qvariant_cast<QImage>(data->imageData());
    QCOMPARE(image.size(), QSize(4, 2));
    QCOMPARE(image.pixel(0, 0) | 0xFF000000u,
             toQRgb(ColourValue(w().Edit.State.Document.PaletteEntry(1))) | 0xFF000000u);

    // Another file, whose palette shows other colours for the same indices.
    openThroughButton(w(), m_dialogs, m_reversed);
    QVERIFY(w().Edit.State.FileName.endsWith(QStringLiteral("reversed.sti")));
    QVERIFY(!w().Edit.State.Selection.active());
    // Its blank second picture; no selection, but a region on the clipboard.
    press(QKeySequence(Qt::Key_Right));
    QCOMPARE(w().Edit.State.CurrentPicture, 1);
    press(QKeySequence(Qt::CTRL | Qt::Key_V));
    QVERIFY(w().Edit.State.Selection.Floating);
    QCOMPARE(w().Edit.State.Tool, ToolKind::Select);
    // In sight, it lands where it was copied from, with the same indices.
    QCOMPARE(w().Edit.State.Selection.Rect, QRect(2, 1, 4, 2));
    press(QKeySequence(Qt::Key_Return));
    QStringList expected(12, QStringLiteral("000000000000"));
    expected[1] = Sprite[1];
    expected[2] = Sprite[2];
    QCOMPARE(pictureNow(), expected);
    // Cut leaves index 0.
    press(QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(pictureNow(), QStringList(12, QStringLiteral("000000000000")));
}

void TestSelectionWindow::foreignImageIsMatchedToThePalette()
{
    QImage foreign(2, 1, QImage::Format_RGB32);
    // Near entries 10 and 200 of the fixture palette ((i, 255 - i, 7i)).
    foreign.setPixel(0, 0, qRgb(11, 244, 72));
    foreign.setPixel(1, 0, qRgb(199, 56, 120));
    QGuiApplication::clipboard()->setImage(foreign);
    press(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The view shows the picture from its top left: the region goes there.
    press(QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(w().Edit.State.Selection.Rect, QRect(0, 0, 2, 1));
    press(QKeySequence(Qt::Key_Return));
    const QImage matched = MatchToPalette(foreign, w().Edit.State.Document.Header);
    QCOMPARE(matched.pixelIndex(0, 0), 10);
    QCOMPARE(matched.pixelIndex(1, 0), 200);
    const QImage picture = w().Edit.indexedPicture();
    QCOMPARE(picture.pixelIndex(0, 0), 10);
    QCOMPARE(picture.pixelIndex(1, 0), 200);
    QCOMPARE(picture.pixelIndex(2, 1), 1);
}

void TestSelectionWindow::flipKeysMirrorPictureAndOffsets()
{
    press(QKeySequence(Qt::SHIFT | Qt::Key_H));
    const StiPicture &picture = w().Edit.State.Document.picture(0);
    QCOMPARE(QPoint(picture.OffsetX, picture.OffsetY), QPoint(-6, -12)); // -(-6 + 12)
    QCOMPARE(pictureNow()[1], QStringLiteral("000000221100"));
    QCOMPARE(w().CSEOx->value(), -6);
    press(QKeySequence(Qt::SHIFT | Qt::Key_V));
    QCOMPARE(QPoint(picture.OffsetX, picture.OffsetY), QPoint(-6, 0));
    QCOMPARE(w().CSEOy->value(), 0);
    QCOMPARE(pictureNow()[1], QStringLiteral("500000000000"));
    press(QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(w().LESize->text(), QStringLiteral("12x12"));
    QCOMPARE(QPoint(w().CSEOx->value(), w().CSEOy->value()), QPoint(-12, -6));
    for (int i = 0; i < 3; ++i)
        w().TBUndo->click();
    QCOMPARE(pictureNow(), Sprite);
    QCOMPARE(QPoint(w().CSEOx->value(), w().CSEOy->value()), QPoint(-6, -12));
    QVERIFY(!w().Edit.State.Modified);
}

// A picture that keeps index 0 opaque (drawn black by the game) at (2, 3):
// mirrored by its key and saved, the file keeps it at (9, 3); undone and
// saved, at (2, 3) again.
void TestSelectionWindow::mirrorKeepsOpaqueZerosWithTheirPixels()
{
    const QString file = path("opaque.sti");
    QVERIFY(writeSprite(file, false, {StiCodec::packPlace(2, 3)}));
    closeWindow(false, true);
    QVERIFY(startWindow(file));
    const auto savedPlaces = [&] {
        w().TBSave->click();
        Sti saved;
        QFile stored(file);
        if (!stored.open(QIODevice::ReadOnly) || !saved.Load(stored))
            return StiCodec::LiteralZeros{StiCodec::packPlace(0xFFFF, 0xFFFF)};
        return saved.picture(0).literalZeros();
    };
    QCOMPARE(savedPlaces(), StiCodec::LiteralZeros{StiCodec::packPlace(2, 3)});
    press(QKeySequence(Qt::SHIFT | Qt::Key_H));
    QCOMPARE(pictureNow()[1], QStringLiteral("000000221100"));
    QCOMPARE(savedPlaces(), StiCodec::LiteralZeros{StiCodec::packPlace(9, 3)});
    w().TBUndo->click();
    QCOMPARE(savedPlaces(), StiCodec::LiteralZeros{StiCodec::packPlace(2, 3)});
    QCOMPARE(pictureNow(), Sprite);
}

void TestSelectionWindow::singlePageRefusesSizeChanges()
{
    QVERIFY(startWindow(m_single));
    w().RefreshMainWindow();
    for (QAction *action : {w().ACrop, w().ATrim, w().ACanvasSize}) {
        QVERIFY(!action->isEnabled());
        QVERIFY(action->toolTip().contains(QStringLiteral("Einzelseite")));
    }
    QVERIFY(w().AFlipH->isEnabled());
    press(QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(w().Edit.pictureSize(), QSize(64, 32));
    QVERIFY(w().statusBar()->currentMessage().contains(QStringLiteral("Einzelseite")));
    QVERIFY(!w().Edit.State.Modified);
}

void TestSelectionWindow::canvasSizeDialog()
{
    m_dialogs.exec([](QDialog &dialog) {
        auto *size = qobject_cast<TFCanvasSize *>(&dialog);
        if (!size)
            return int(QDialog::Rejected);
        size->SELeft->setValue(2);
        size->SETop->setValue(-1);
        size->SEBottom->setValue(3);
        if (size->LNewSize->text() != QStringLiteral("14 x 14"))
            return int(QDialog::Rejected);
        return int(QDialog::Accepted);
    });
    w().ACanvasSize->trigger();
    QCOMPARE(w().LESize->text(), QStringLiteral("14x14"));
    QCOMPARE(QPoint(w().CSEOx->value(), w().CSEOy->value()), QPoint(-8, -11));
    QCOMPARE(pictureNow()[0], QStringLiteral("00001122000000"));
    w().ATrim->trigger();
    QCOMPARE(w().LESize->text(), QStringLiteral("10x10"));
    QCOMPARE(QPoint(w().CSEOx->value(), w().CSEOy->value()), QPoint(-4, -11));
}

void TestSelectionWindow::shiftClickReplacesAColour()
{
    w().TBFill->click();
    // Background entry 9 through the palette selection.
    w().Edit.State.BackColorIndex = 9;
    w().Edit.State.BackColor = ColourValue(w().Edit.State.Document.PaletteEntry(9));
    QTest::mouseClick(w().I1, Qt::LeftButton, Qt::ShiftModifier, viewPoint(QPoint(0, 0)));
    QStringList expected = Sprite;
    for (QString &row : expected)
        row.replace(QLatin1Char('0'), QLatin1Char('9'));
    QCOMPARE(pictureNow(), expected);
    QVERIFY(w().TBUndo->isEnabled());
}

void TestSelectionWindow::damagedRegionIsRefused_data()
{
    QTest::addColumn<int>("cut");       // bytes taken from the end
    QTest::addColumn<int>("extra");     // bytes added at the end
    QTest::addColumn<int>("patchAt");   // a field overwritten (-1: none)
    QTest::addColumn<quint32>("value"); // with this value
    QTest::addColumn<bool>("readable");

    QTest::newRow("whole") << 0 << 0 << -1 << 0u << true;
    QTest::newRow("one index short") << 1 << 0 << -1 << 0u << false;
    QTest::newRow("a byte too many") << 0 << 1 << -1 << 0u << false;
    QTest::newRow("other version") << 0 << 0 << 0 << 2u << false;
    QTest::newRow("width larger than the data") << 0 << 0 << 12 << 5u << false;
    QTest::newRow("negative height") << 0 << 0 << 16 << 0xFFFFFFFFu << false;
    QTest::newRow("more than 256 colours") << 0 << 0 << 20 << 257u << false;
    QTest::newRow("header only") << 1000 << 0 << -1 << 0u << false;
}

// The private form may come from anywhere: what does not hold together is
// no region, and the paste says so instead of reading past the data.
void TestSelectionWindow::damagedRegionIsRefused()
{
    QFETCH(int, cut);
    QFETCH(int, extra);
    QFETCH(int, patchAt);
    QFETCH(quint32, value);
    QFETCH(bool, readable);

    QImage pixels = indexedFromGrid({"1234", "5678"});
    std::unique_ptr<QMimeData> written(regionMimeData(pixels, QPoint(3, 4)));
    QByteArray bytes = written->data(QLatin1String(RegionMimeType));
    if (patchAt >= 0)
        for (int i = 0; i < 4; ++i)
            bytes[patchAt + i] = char((value >> (8 * i)) & 0xFF);
    bytes.chop(std::min<int>(cut, int(bytes.size()) - 4));
    bytes.append(QByteArray(extra, '\x01'));

    auto *data = new QMimeData;
    data->setData(QLatin1String(RegionMimeType), bytes);
    const ClipboardRegion region = regionFromMimeData(data);
    QCOMPARE(!region.pixels.isNull(), readable);
    if (readable) {
        QCOMPARE(gridOf(region.pixels), QStringLiteral("1234\n5678"));
        QCOMPARE(region.origin, std::optional<QPoint>(QPoint(3, 4)));
    }

    QGuiApplication::clipboard()->setMimeData(data);
    press(QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(w().Edit.State.Selection.Floating, readable);
    if (!readable) {
        QVERIFY(w().statusBar()->currentMessage().contains(QStringLiteral("kein Bild")));
        QCOMPARE(pictureNow(), Sprite);
    }
}

QTEST_MAIN(TestSelectionWindow)
#include "tst_selectionwindow.moc"
