// The main window, offscreen: palette files (save, load, reset), inserting
// and deleting pictures, the key-frame box and new documents.

#include "app/messages.h"
#include "app/paths.h"
#include "app/picturestrip.h"
#include "app/spinedit.h"
#include "app/tfnew.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/viewimage.h"
#include "colour/palettebar.h"
#include "colour/palettefiles.h"
#include "fixturefiles.h"
#include "windowtest.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

using Box = ScriptedDialogs::Box;
using Answer = ModalSeam::Answer;

namespace {

// Drives the main window offscreen through its buttons, slots and scripted dialogs, then checks
// the document, the view, the palette bar, the undo history and the Modified flag. Fixture files
// are written once into the test's own folder in initTestCase; init starts a fresh window for
// every test row and cleanup closes it. Answers for file dialogs, message boxes, questions and the
// new-file dialog are queued in m_dialogs before a click and drained with the take calls
// afterwards, so each test sees exactly what was asked or reported. Documents are compared as
// text: pictures() runs describe over every picture, and documentPalette returns the 768 bytes the
// document writes as its palette.
const Box CannotOpen{QStringLiteral("Fehler!"),
                     QStringLiteral("Datei konnte nicht geöffnet werden.")};
// These boxes are compared with what m_dialogs collected, so caption and text must match the
// window's messages character for character.
const Box PaletteSaveFailed{QStringLiteral("Fehler!"),
                            QStringLiteral("Fehler beim Speichern der Palette.")};
const Box PaletteLoadFailed{QStringLiteral("Fehler!"),
                            QStringLiteral("Fehler beim Laden der Palette.")};

// The colour the pen draws with in these tests, and where it draws.
constexpr int PenEntry = 9;
// With PenEntry this yields the " (1,1)=9" suffix that the expected describe strings carry for
// drawn pictures; changing either one means changing those literals.
const QPoint PenPoint(1, 1);

// Entry data (768 bytes) from a colour per entry.
QByteArray entryData(const std::function<QRgb(int)> &colour)
{
    QByteArray bytes;
    // colour is called once for each index 0 to 255, and each result adds red, green and blue in
    // that order: 256 entries of 3 bytes give 768 bytes.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = colour(i);
        bytes.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    return bytes;
}

// The palette that writeIndexedSti gives its files.
QByteArray fixturePalette()
{
    // Worked values: entry 0 is (0,255,0), a pure green, entry 1 is (1,254,7) and entry 2 is
    // (2,253,14). Many checks expect these bytes to match the palette inside three.sti and the
    // other written fixtures.
    return entryData([](int i) { return qRgb(i, 255 - i, (i * 7) & 0xFF); });
}

// A palette unlike the fixture's in every entry.
QByteArray otherPalette()
{
    // For entry 0 this gives (17,85,128) against the fixture's (0,255,0).
    return entryData([](int i) { return qRgb((i * 3 + 17) & 0xFF, i ^ 0x55, 128 + i / 2); });
}

QRgb entryColour(const QByteArray &palette, int entry)
{
    // The uchar casts keep bytes of 0x80 and above from turning negative; the mask drops the alpha
    // that qRgb sets, so the result matches view and swatch pixels masked the same way. entry must
    // lie inside the palette's bytes.
    return qRgb(uchar(palette[3 * entry]), uchar(palette[3 * entry + 1]),
                uchar(palette[3 * entry + 2])) &
           0xFFFFFFu;
}

// A picture as "WxH@ox,oy:fill", followed by every pixel that differs from
// the fill (the value at 0,0) as " (x,y)=value"; values are palette indices,
// or hexadecimal colours for a single page.
QString describe(StiPicture &picture)
{
    // The head reads, for five.sti's second picture, "6x3@1,1:2".
    QString text = QStringLiteral("%1x%2@%3,%4:")
                       .arg(picture.Width())
                       .arg(picture.Height())
                       .arg(picture.OffsetX)
                       .arg(picture.OffsetY);
    const QImage *bitmap = picture.GetBitmap();
    // A picture without a bitmap describes as, for example, "6x3@1,1:none".
    if (!bitmap)
        return text + QStringLiteral("none");
    // Indexed bitmaps print the palette index in decimal; other bitmaps print the colour in
    // hexadecimal without alpha or leading zeros, so the fixture's entry 0 green prints as "ff00".
    const bool indexed = bitmap->format() == QImage::Format_Indexed8;
    auto value = [&](int x, int y) {
        return indexed ? QString::number(bitmap->pixelIndex(x, y))
                       : QString::number(bitmap->pixel(x, y) & 0xFFFFFFu, 16);
    };
    // The fill is simply the pixel at 0,0, not the most common value, so a picture whose corner
    // differs lists most of its pixels as exceptions.
    const QString fill = value(0, 0);
    text += fill;
    // Rows are walked top to bottom and each row left to right, so the listing order is fixed and
    // the strings can be compared exactly.
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x)
            if (value(x, y) != fill)
                text += QStringLiteral(" (%1,%2)=%3").arg(x).arg(y).arg(value(x, y));
    return text;
}

} // namespace

// Each private slot is one QtTest case; a slot with a _data twin runs once per row, and init and
// cleanup wrap every row.
class TestPalettesFrames : public WindowTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Palette files
    void savePalette_data();
    void savePalette();
    void savePaletteFailure();
    void loadPalette_data();
    void loadPalette();
    void loadBitmapPalette();
    void loadUnreadableBitmap();
    void loadMissingFile_data();
    void loadMissingFile();
    void resetPalette_data();
    void resetPalette();

    // Picture list
    void insertDelete_data();
    void insertDelete();
    void wrongTypeIgnored_data();
    void wrongTypeIgnored();
    void undoFollowsPicture();
    void deletedPictureComesBack();
    void keyFrame_data();
    void keyFrame();
    void animationGrowsAndShrinks();
    void playDirectionLoopsOverItsGroup();
    void closeAsksAfterChange_data();
    void closeAsksAfterChange();
    void pictureCountLimit();

    // New documents
    void newDocument_data();
    void newDocument();
    void newDocumentCancelled_data();
    void newDocumentCancelled();
    void newDocumentUnreadablePalette();
    void newDialogSecondShowing();

private:
    QString copyOf(const QString &fixture, const QString &name);
    void open(const QString &file);
    QByteArray documentPalette();
    // Current picture's view pixel at picture pixel (x, y), zoom 1.
    QRgb viewPixel(int x, int y) { return w().Edit.view().pixel(x, y) & 0xFFFFFFu; }
    // Centre of an entry's swatch in the palette bar.
    QRgb barSwatch(int entry)
    {
        // The bar lays its swatches out eight to a row, each CellSize square; entry 9 sits in
        // column 1, row 1, so its centre is one and a half cells in from each edge.
        const int cell = PaletteBar::CellSize;
        return w().PBPal->image().pixel((entry % 8) * cell + cell / 2,
                                        (entry / 8) * cell + cell / 2) &
               0xFFFFFFu;
    }
    void goTo(int picture);
    void drawWithPen();
    QStringList pictures();
    // Queues the new-file dialog's answers: a single page, or a collection
    // with the standard palette (empty paletteFile) or that file.
    // typedSize, when valid, goes into the width and height fields.
    void scriptNewDialog(bool single, const QString &paletteFile = QString(),
                         QSize typedSize = QSize());
};

void TestPalettesFrames::initTestCase()
{
    // The fixtures below are shared by all the test cases, so they are written once, after the
    // folder for path() is set up.
    QVERIFY(useOwnFolder());

    QVERIFY(writeSinglePage(path("single.sti"), 32, 16));
    // The expectations in insertDelete_data read each entry as width, height, x offset and y
    // offset, with picture n filled with index n + 1; missing offsets count as zero.
    QVERIFY(writeIndexedSti(path("three.sti"), MultiPage, {{7, 5, -3, 7}, {4, 3}, {9, 2}}));
    QVERIFY(writeIndexedSti(path("five.sti"), MultiPage,
                            {{5, 4}, {6, 3, 1, 1}, {4, 4}, {3, 5}, {7, 2, -1, 0}}));
    QVERIFY(writeIndexedSti(path("one.sti"), MultiPage, {{6, 4, 3, -2}}));
    // The fifth field marks a key frame: anim.sti's picture 0 is one and picture 1 is not, which
    // keyFrame_data relies on.
    QVERIFY(writeIndexedSti(path("anim.sti"), Animation, {{5, 4, 1, -2, true}, {5, 4, 0, 0}}));
    // Two groups of two pictures, whose key marks show as "K.K." in animationGrowsAndShrinks.
    QVERIFY(writeIndexedSti(path("groups.sti"), Animation,
                            {{3, 2, 0, 0, true}, {3, 2}, {3, 2, 0, 0, true}, {3, 2}}));
    // Single pages and collections made with the standard palette read this file, so without it
    // many expectations cannot hold.
    QVERIFY(QFileInfo::exists(standardPalettePath()));
}

void TestPalettesFrames::init()
{
    // Removing the settings file before every start means nothing stored by a previous test row is
    // read back into the new window.
    QFile::remove(settingsPath());
    QVERIFY(startWindow());
}

void TestPalettesFrames::cleanup()
{
    // QtTest calls this after each row, so every row, passed or failed, leaves no window behind.
    closeWindow(true);
}

QString TestPalettesFrames::copyOf(const QString &fixture, const QString &name)
{
    // A copy lets resetPalette rewrite, shorten or delete the file on disk without touching the
    // shared fixture.
    return copyFixture(path(fixture), path(name));
}

void TestPalettesFrames::open(const QString &file)
{
    openThroughButton(w(), m_dialogs, file);
    // The open request is drained here so that tests which inspect file requests afterwards see
    // only the ones their own click made.
    m_dialogs.takeFileRequests();
}

QByteArray TestPalettesFrames::documentPalette()
{
    // The palette is written into memory instead of a file; the bytes are compared with the
    // 768-byte arrays from entryData or the standard palette.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    w().Edit.State.Document.WritePalette(buffer);
    return buffer.data();
}

void TestPalettesFrames::goTo(int picture)
{
    // Steps with the next-picture button until the index is reached; stopping when the index does
    // not change keeps it from looping forever, and with no document (index below zero) it does
    // nothing. Calls with a lower target rely on the button wrapping around: from 2 of five
    // pictures it visits 3, 4 and 0.
    while (w().Edit.State.CurrentPicture != picture && w().Edit.State.CurrentPicture >= 0) {
        const int before = w().Edit.State.CurrentPicture;
        w().TBNextPic->click();
        if (w().Edit.State.CurrentPicture == before)
            return;
    }
}

void TestPalettesFrames::drawWithPen()
{
    // Clicking the centre of entry 9's swatch makes it the drawing colour before the pen tool is
    // chosen.
    const int cell = PaletteBar::CellSize;
    QTest::mouseClick(w().PBPal, Qt::LeftButton, {},
                      QPoint((PenEntry % 8) * cell + cell / 2, (PenEntry / 8) * cell + cell / 2));
    w().TBPen->click();
    // A stroke of one pixel: the line ends before the point it goes to.
    const QPoint to = PenPoint + QPoint(1, 0);
    // Press at PenPoint, move and release one pixel to the right; the expected results show only
    // pixel (1,1) changed.
    QTest::mousePress(w().I1, Qt::LeftButton, {}, PenPoint);
    QTest::mouseMove(w().I1, to);
    QTest::mouseRelease(w().I1, Qt::LeftButton, {}, to);
}

QStringList TestPalettesFrames::pictures()
{
    // One describe string per picture in document order. It reads the document, not the view, so a
    // dot still pending in the view shows up only after something commits it.
    QStringList list;
    for (int i = 0; i < w().Edit.State.Document.count(); ++i)
        list << describe(w().Edit.State.Document.picture(i));
    return list;
}

void TestPalettesFrames::scriptNewDialog(bool single, const QString &paletteFile, QSize typedSize)
{
    // The lambda runs in place of the dialog's modal loop, and its return value is what the window
    // receives as the dialog's result.
    m_dialogs.exec([single, paletteFile, typedSize](QDialog &dialog) {
        auto &f = static_cast<TFNew &>(dialog);
        f.show(); // runs FormShow, as every showing does
        (single ? f.RBSingle : f.RBCol)->click();
        // The size is a collection's alone.
        QTest::qVerify(f.SEWidth->isEnabled() != single && f.SEHeight->isEnabled() != single,
                       "size fields enabled for collections only", "", __FILE__, __LINE__);
        // The palette choice is made for collections only: item 0 for the standard palette, item 1
        // for the named file; the file field is filled even when it stays empty.
        if (!single) {
            (paletteFile.isEmpty() ? f.RGPalItem0 : f.RGPalItem1)->click();
            f.OpenPal->Edit->setText(paletteFile);
        }
        // An invalid size leaves the fields at the values the dialog shows, which newDocument_data
        // expects to be 100 by 100 for a collection.
        if (typedSize.isValid()) {
            f.SEWidth->setValue(typedSize.width());
            f.SEHeight->setValue(typedSize.height());
        }
        // The result is read after Ok so that a rejected or ignored Ok reaches the window as such.
        f.Ok->click();
        return f.result();
    });
}

// --- palette files -------------------------------------------------------------

void TestPalettesFrames::savePalette_data()
{
    // prefix holds the bytes expected in front of the 768 entry bytes for each file name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("prefix");

    QTest::newRow("stp") << "x.stp" << QByteArray();
    QTest::newRow("act") << "x.act" << QByteArray();
    // Only the lower-case col extension gets the two-byte prefix; the row below shows that "COL"
    // does not.
    QTest::newRow("col") << "x.col" << QByteArray("\x08\x03", 2);
    // The prefix follows the exact extension only.
    QTest::newRow("COL") << "x.COL" << QByteArray();
    // A name without extension is written as given, with no prefix.
    QTest::newRow("no extension") << "palette" << QByteArray();
}

void TestPalettesFrames::savePalette()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, prefix);

    open(path("three.sti"));
    const QString target = path(name);
    QFile::remove(target);
    // The old bytes are there so that a file appended to instead of replaced fails the size check
    // of 768 plus prefix.
    QVERIFY(writeBytes(target, "old contents")); // replaced, not appended to
    m_dialogs.saveFile(target);
    w().TBSavePal->click();

    // Exactly one file dialog was requested, and its title, filter, suffix and starting folder are
    // checked against what the save button asks for.
    const QList<FileDialogRequest> requests = m_dialogs.takeFileRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, QStringLiteral("Datei Speichern"));
    QCOMPARE(requests[0].filter,
             QStringLiteral("STI-Palette|*.stp|Sirtech Palette|*.col|Photoshop Palette|*.act"));
    QCOMPARE(requests[0].defaultSuffix, QStringLiteral("stp"));
    // The dialog starts in the folder of the open document.
    QCOMPARE(requests[0].directory, DirectoryPart(path("three.sti")));
    QVERIFY(!requests[0].reuseLastName); // starts with an empty name

    const QByteArray written = fileBytes(target);
    QCOMPARE(written.size(), 768 + prefix.size());
    QCOMPARE(written, prefix + fixturePalette());
    // Saving the palette changes nothing in the document.
    QVERIFY(!w().Edit.State.Modified);
}

void TestPalettesFrames::savePaletteFailure()
{
    open(path("three.sti"));
    // A target inside a folder that does not exist makes the write fail, which must be reported
    // with the palette-save error box.
    m_dialogs.saveFile(path("no such folder/x.stp"));
    w().TBSavePal->click();
    m_dialogs.takeFileRequests();
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{PaletteSaveFailed});

    // Cancelling the dialog writes nothing and says nothing.
    m_dialogs.saveFile(QString());
    w().TBSavePal->click();
    // The dialog was still asked for once.
    QCOMPARE(m_dialogs.takeFileRequests().size(), 1);
}

void TestPalettesFrames::loadPalette_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("expected"); // empty: the palette stays
    QTest::addColumn<QList<Box>>("messages");

    const QByteArray other = otherPalette();
    // With the junk the long file has 768 + 232 = 1000 bytes; only the first 768 become the
    // palette.
    const QByteArray junk(232, '\x7f');
    QTest::newRow("stp") << "p.stp" << other << other << QList<Box>();
    QTest::newRow("act") << "p.act" << other << other << QList<Box>();
    // Whatever the two bytes before the entry data are.
    QTest::newRow("col") << "p.col" << QByteArray("\xAB\xCD", 2) + other << other << QList<Box>();
    // Unlike saving, loading recognises the extension in capitals too.
    QTest::newRow("COL in capitals")
        << "p.COL" << QByteArray("\x08\x03", 2) + other << other << QList<Box>();
    QTest::newRow("long stp") << "long.stp" << other + junk << other << QList<Box>();
    // An unknown extension is read as plain entry data, like stp.
    QTest::newRow("other extension") << "p.pal" << other << other << QList<Box>();
    // 500 bytes are fewer than 768, so the load fails, is reported, and the fixture palette stays.
    QTest::newRow("short stp") << "short.stp" << other.left(500) << QByteArray()
                               << QList<Box>{PaletteLoadFailed};
    // 2 + 767 = 769 bytes, one short of a full col file, which must fail as well.
    QTest::newRow("short col") << "short.col" << QByteArray("\x08\x03", 2) + other.left(767)
                               << QByteArray() << QList<Box>{PaletteLoadFailed};
}

void TestPalettesFrames::loadPalette()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, expected);
    QFETCH(QList<Box>, messages);

    QVERIFY(writeBytes(path(name), contents));
    open(path("three.sti"));
    m_dialogs.openFile(path(name));
    w().TBLoadPal->click();

    const QList<FileDialogRequest> requests = m_dialogs.takeFileRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, QStringLiteral("Datei Laden"));
    QCOMPARE(requests[0].filter, Message(MsgPaletteFilter));
    QCOMPARE(requests[0].defaultSuffix, QStringLiteral("stp"));
    QCOMPARE(requests[0].directory, DirectoryPart(path("three.sti")));
    QCOMPARE(m_dialogs.takeMessages(), messages);

    // An empty expected value means the failed load left the fixture palette in place.
    const QByteArray palette = expected.isEmpty() ? fixturePalette() : expected;
    QCOMPARE(documentPalette(), palette);
    // The view and the bar show the palette now held: picture 0 is index 1.
    QCOMPARE(viewPixel(0, 0), entryColour(palette, 1));
    QCOMPARE(barSwatch(2), entryColour(palette, 2));
    // The new palette goes into the file with the next save.
    QCOMPARE(w().Edit.State.Modified, !expected.isEmpty());
    QCOMPARE(w().Edit.State.ForeColorIndex, 1);
}

void TestPalettesFrames::loadBitmapPalette()
{
    const QList<QRgb> colours{qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(10, 20, 30),
                              qRgb(255, 255, 255), qRgb(90, 0, 200)};
    // Colour (x + y) % 5 over a 5 by 3 bitmap uses all five colours at least once.
    QImage bitmap(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            bitmap.setPixel(x, y, colours[(x + y) % colours.size()]);
    QVERIFY(bitmap.save(path("five.bmp"), "BMP"));

    open(path("three.sti"));
    m_dialogs.openFile(path("five.bmp"));
    w().TBLoadPal->click();
    m_dialogs.takeFileRequests();

    // The loader may order the colours as it likes, so the first five entries and the five colours
    // are both sorted and compared as sets.
    const QByteArray palette = documentPalette();
    QList<QRgb> first;
    for (int i = 0; i < 5; ++i)
        first << entryColour(palette, i);
    std::sort(first.begin(), first.end());
    QList<QRgb> sorted;
    for (QRgb c : colours)
        sorted << (c & 0xFFFFFFu);
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(first, sorted);
    // The remaining 768 - 15 = 753 bytes, entries 5 to 255, must all be zero.
    QCOMPARE(palette.mid(15), QByteArray(768 - 15, '\0'));
    // The view is repainted with the new palette, and loading from a bitmap marks the document
    // changed.
    QCOMPARE(viewPixel(0, 0), entryColour(palette, 1));
    QVERIFY(w().Edit.State.Modified);
}

void TestPalettesFrames::loadUnreadableBitmap()
{
    // The file starts like a bitmap but cannot be read as one.
    QVERIFY(writeBytes(path("broken.bmp"), "BM this is no bitmap at all"));
    open(path("three.sti"));
    m_dialogs.openFile(path("broken.bmp"));
    w().TBLoadPal->click();
    m_dialogs.takeFileRequests();

    const QList<Box> messages = m_dialogs.takeMessages();
    QCOMPARE(messages.size(), 1);
    // Only the caption is fixed; the text just has to be present.
    QCOMPARE(messages[0].caption, QStringLiteral("Fehler!"));
    QVERIFY(!messages[0].text.isEmpty());
    // A failed bitmap load leaves the fixture palette and the unchanged state.
    QCOMPARE(documentPalette(), fixturePalette());
    QVERIFY(!w().Edit.State.Modified);
}

void TestPalettesFrames::loadMissingFile_data()
{
    QTest::addColumn<bool>("newDocument");
    QTest::addColumn<QList<Box>>("messages");

    // The reset that follows reads the palette back from the document's file.
    QTest::newRow("saved document") << false << QList<Box>{CannotOpen};
    // A document never saved has no file: the reset fails the same way.
    QTest::newRow("new document") << true << QList<Box>{CannotOpen, CannotOpen};
}

void TestPalettesFrames::loadMissingFile()
{
    QFETCH(bool, newDocument);
    QFETCH(QList<Box>, messages);

    open(path("three.sti"));
    // A new collection with the standard palette, made over the opened file, exercises the case of
    // a document never saved.
    if (newDocument) {
        scriptNewDialog(false);
        w().TBNewSti->click();
    }
    // A palette of its own first, so that the reset shows.
    QVERIFY(writeBytes(path("mine.stp"), otherPalette()));
    m_dialogs.openFile(path("mine.stp"));
    w().TBLoadPal->click();
    QCOMPARE(documentPalette(), otherPalette());

    // missing.stp does not exist, so opening it fails before any reset.
    m_dialogs.openFile(path("missing.stp"));
    w().TBLoadPal->click();
    m_dialogs.takeFileRequests();
    QCOMPARE(m_dialogs.takeMessages(), messages);
    // The saved document reads its fixture palette back from three.sti; the new one cannot, so it
    // keeps the palette loaded above.
    QCOMPARE(documentPalette(), newDocument ? otherPalette() : fixturePalette());
    // The new collection's picture is filled with index 0, while three.sti's picture 0 is filled
    // with index 1.
    QCOMPARE(viewPixel(0, 0), entryColour(documentPalette(), newDocument ? 0 : 1));
}

void TestPalettesFrames::resetPalette_data()
{
    QTest::addColumn<QString>("fixture");
    // What happens to the file on disk after it was opened.
    QTest::addColumn<QString>("diskChange");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QList<Box>>("messages");

    // Only the first 768 bytes of the standard palette file are compared with what a single page
    // resets to.
    QByteArray standard = fileBytes(standardPalettePath()).left(768);

    // Each row names the fixture, what is done to its copy on disk, the palette expected after the
    // reset, the Modified flag and the boxes shown.
    QTest::newRow("indexed, unchanged") << "three.sti"
                                        << "" << fixturePalette() << false << QList<Box>();
    QTest::newRow("indexed, palette rewritten on disk")
        << "three.sti"
        << "palette" << otherPalette() << true << QList<Box>();
    // Cutting the file short makes the reset fail with a load error, and the palette in memory
    // stays as it was.
    QTest::newRow("indexed, file cut short")
        << "three.sti"
        << "truncate" << fixturePalette() << false << QList<Box>{PaletteLoadFailed};
    QTest::newRow("indexed, file gone")
        << "three.sti"
        << "remove" << fixturePalette() << false << QList<Box>{CannotOpen};
    // A single page keeps no palette in its file; its reset reads pals.bin.
    QTest::newRow("single page") << "single.sti"
                                 << "" << standard << false << QList<Box>();
    QTest::newRow("single page, file gone") << "single.sti"
                                            << "remove" << standard << false << QList<Box>();
}

void TestPalettesFrames::resetPalette()
{
    QFETCH(QString, fixture);
    QFETCH(QString, diskChange);
    QFETCH(QByteArray, expected);
    QFETCH(bool, modified);
    QFETCH(QList<Box>, messages);

    const QString file = copyOf(fixture, "reset.sti");
    open(file);
    QVERIFY(!w().Edit.State.Modified);
    // The "palette rewritten" row expects otherPalette after the reset, so these 768 bytes at
    // offset 64 are where the reset reads the entries from.
    if (diskChange == "palette") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(64));
        QCOMPARE(f.write(otherPalette()), qint64(768));
    } else if (diskChange == "truncate") {
        // 200 bytes are not enough for the reset to read a palette.
        QVERIFY(QFile::resize(file, 200));
    } else if (diskChange == "remove") {
        // For an indexed file this yields the cannot-open box; for a single page no box appears,
        // since its reset does not read the file.
        QVERIFY(QFile::remove(file));
    }

    w().TBDefPal->click();
    QCOMPARE(m_dialogs.takeMessages(), messages);
    QCOMPARE(documentPalette(), expected);
    // Only the row whose palette differs on disk expects the document marked changed; a reset to
    // the same bytes leaves Modified unset.
    QCOMPARE(w().Edit.State.Modified, modified);
    QCOMPARE(barSwatch(2), entryColour(expected, 2));
    // A single page's view holds colours, not indices, so only the bar swatch can follow the
    // palette there.
    if (!w().Edit.State.isSinglePage())
        QCOMPARE(viewPixel(0, 0), entryColour(expected, 1));
}

// --- picture list --------------------------------------------------------------

void TestPalettesFrames::insertDelete_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("draw"); // a pen dot on the start picture first
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("current");

    // The five pictures of five.sti as describe prints them, with picture n filled with index n +
    // 1.
    const QStringList five{"5x4@0,0:1", "6x3@1,1:2", "4x4@0,0:3", "3x5@0,0:4", "7x2@-1,0:5"};
    auto with = [&](int at, const QString &entry) {
        QStringList list = five;
        list.insert(at, entry);
        return list;
    };
    auto without = [&](int at) {
        QStringList list = five;
        list.removeAt(at);
        return list;
    };

    // An inserted picture takes the current picture's size, sits at offset 0,0 and is filled with
    // index 0; after the last one, "7x2@-1,0:5" becomes "7x2@0,0:0" with its offset reset.
    QTest::newRow("before the first")
        << "five.sti" << 0 << "TBAddL" << false << with(0, "5x4@0,0:0") << 0;
    QTest::newRow("after the last")
        << "five.sti" << 4 << "TBAddR" << false << with(5, "7x2@0,0:0") << 5;
    QTest::newRow("after the first")
        << "five.sti" << 0 << "TBAddR" << false << with(1, "5x4@0,0:0") << 1;
    // Pending edits stay with the picture they were drawn on.
    QStringList drawnBefore = with(2, "4x4@0,0:0");
    // Inserting before the drawn picture 2 moves it, with its dot, to position 3.
    drawnBefore[3] = "4x4@0,0:3 (1,1)=9";
    QTest::newRow("before, drawn on") << "five.sti" << 2 << "TBAddL" << true << drawnBefore << 2;
    QStringList drawnAfter = with(3, "4x4@0,0:0");
    drawnAfter[2] = "4x4@0,0:3 (1,1)=9";
    QTest::newRow("after, drawn on") << "five.sti" << 2 << "TBAddR" << true << drawnAfter << 3;

    // Deleting the last picture makes the one before it current: index 4 becomes 3.
    QTest::newRow("delete the last") << "five.sti" << 4 << "TBDelPic" << false << without(4) << 3;
    // Deleting the second picture keeps index 1 current, now showing the former third picture.
    QTest::newRow("delete the second") << "five.sti" << 1 << "TBDelPic" << false << without(1) << 1;
    // The deleted picture's edits go with it; the next one gets none.
    QTest::newRow("delete, drawn on") << "five.sti" << 1 << "TBDelPic" << true << without(1) << 1;
    // Deleting the only picture leaves a blank of the same size that, unlike an insertion, keeps
    // the offset 3,-2.
    QTest::newRow("delete the only")
        << "one.sti" << 0 << "TBDelPic" << false << QStringList{"6x4@3,-2:0"} << 0;
    QTest::newRow("delete the only, drawn on")
        << "one.sti" << 0 << "TBDelPic" << true << QStringList{"6x4@3,-2:0"} << 0;
}

void TestPalettesFrames::insertDelete()
{
    QFETCH(QString, fixture);
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(bool, draw);
    QFETCH(QStringList, expected);
    QFETCH(int, current);

    open(path(fixture));
    goTo(start);
    QCOMPARE(w().Edit.State.CurrentPicture, start);
    if (draw) {
        drawWithPen();
        QVERIFY(w().Edit.State.ViewDirty);
    }
    // The command column is the button's object name.
    w().findChild<QToolButton *>(command)->click();

    QCOMPARE(pictures(), expected);
    QCOMPARE(w().Edit.State.CurrentPicture, current);
    QCOMPARE(w().Edit.State.ShownPicture, current);
    // After any command no edit is pending, the document is changed and no offset run is recorded.
    QVERIFY(!w().Edit.State.ViewDirty);
    QVERIFY(w().Edit.State.Modified);
    QVERIFY(!w().Edit.State.OffsetRunRecorded);
    // The window shows the current picture.
    StiPicture &shown = w().Edit.State.Document.picture(current);
    QCOMPARE(w().Edit.view().size(), QSize(shown.Width(), shown.Height()));
    QCOMPARE(viewPixel(0, 0), entryColour(fixturePalette(), shown.GetBitmap()->pixelIndex(0, 0)));
    QCOMPARE(w().LESize->text(), QStringLiteral("%1x%2").arg(shown.Width()).arg(shown.Height()));
    // The picture selector allows indices up to the new count minus one.
    QCOMPARE(w().TBSelPic->maximum(), int(expected.size()) - 1);

    // What the list holds is what a save writes.
    const QString saved = path("saved.sti");
    QFile::remove(saved);
    m_dialogs.saveFile(saved);
    w().TBSaveAs->click();
    m_dialogs.takeFileRequests();
    open(saved);
    QCOMPARE(pictures(), expected);
}

void TestPalettesFrames::wrongTypeIgnored_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("command");

    QTest::newRow("insert after, single page") << "single.sti"
                                               << "after";
    QTest::newRow("delete, single page") << "single.sti"
                                         << "delete";
    QTest::newRow("key frame, collection") << "three.sti"
                                           << "key";
    // With an empty fixture nothing is opened before the command.
    QTest::newRow("insert, nothing open") << ""
                                          << "after";
}

void TestPalettesFrames::wrongTypeIgnored()
{
    QFETCH(QString, fixture);
    QFETCH(QString, command);

    if (!fixture.isEmpty())
        open(path(fixture));
    const QStringList before = pictures();
    // The buttons are disabled here; the commands check for themselves too.
    if (command == "before")
        w().TBAddLClick(false);
    else if (command == "after")
        w().TBAddLClick(true);
    else if (command == "delete")
        w().TBDelPicClick();
    else
        w().CBKeyFrameClick();
    QCOMPARE(pictures(), before);
    QVERIFY(!w().Edit.State.Modified);
    // An UndoTop of -1 means the history is empty; one recorded change makes it 0, as keyFrame
    // shows.
    QCOMPARE(w().Edit.History.UndoTop(), -1);
}

void TestPalettesFrames::undoFollowsPicture()
{
    open(path("five.sti"));
    const QStringList original = pictures();
    goTo(2);
    drawWithPen();
    goTo(0); // commits the dot into picture 2
    const QStringList drawn = pictures();
    QCOMPARE(drawn[2], QStringLiteral("4x4@0,0:3 (1,1)=9"));
    // Picture 0 is current, so the insertion goes before it and shifts the drawn picture from 2 to
    // 3.
    w().TBAddL->click();
    QCOMPARE(pictures()[3], QStringLiteral("4x4@0,0:3 (1,1)=9"));

    // The insertion goes first, then the dot's entry finds its picture.
    QVERIFY(w().TBUndo->isEnabled());
    // The first undo removes the insertion only, leaving the committed dot in place.
    w().TBUndo->click();
    QCOMPARE(pictures(), drawn);
    // The second undo takes back the dot and makes its picture, 2, current again.
    w().TBUndo->click();
    QCOMPARE(w().Edit.State.CurrentPicture, 2);
    goTo(0); // commits the restored view
    QCOMPARE(pictures(), original);
    // Back at the opened state, the document counts as unchanged.
    QVERIFY(!w().Edit.State.Modified);

    // Redo brings the dot, then the inserted picture, back.
    w().TBRedo->click();
    w().TBRedo->click();
    goTo(0);
    QCOMPARE(pictures()[3], QStringLiteral("4x4@0,0:3 (1,1)=9"));
    QCOMPARE(pictures().size(), original.size() + 1);
}

// A deleted picture comes back by undo with its pending dot; the entry of
// the dot still belongs to it.
void TestPalettesFrames::deletedPictureComesBack()
{
    open(path("five.sti"));
    const QStringList original = pictures();
    goTo(1);
    drawWithPen();
    // Deleting with a dot pending records two entries, the dot and the deletion, so the top index
    // is 1.
    w().TBDelPic->click();
    QCOMPARE(w().Edit.History.UndoTop(), 1);
    QVERIFY(w().Edit.State.Modified);
    QCOMPARE(pictures().size(), original.size() - 1);
    QCOMPARE(pictures()[1], original[2]);

    w().TBUndo->click();
    QCOMPARE(pictures().size(), original.size());
    QCOMPARE(w().Edit.State.CurrentPicture, 1);
    QVERIFY(pictures()[1] != original[1]); // the dot came back with it
    // The second undo removes the dot, and moving to picture 0 commits the restored view.
    w().TBUndo->click();
    goTo(0);
    QCOMPARE(pictures(), original);
    QVERIFY(!w().Edit.State.Modified);
    QVERIFY(!w().TBUndo->isEnabled());
    QVERIFY(w().TBRedo->isEnabled());

    // Two redos repeat the dot and the deletion, which leaves nothing more to redo.
    w().TBRedo->click();
    w().TBRedo->click();
    QCOMPARE(pictures().size(), original.size() - 1);
    QVERIFY(!w().TBRedo->isEnabled());
}

void TestPalettesFrames::keyFrame_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("initially");

    // Picture 1 of anim.sti starts without the flag and picture 0 with it, so one row sets and one
    // clears.
    QTest::newRow("set") << 1 << false;
    QTest::newRow("clear") << 0 << true;
}

void TestPalettesFrames::keyFrame()
{
    QFETCH(int, picture);
    QFETCH(bool, initially);

    open(path("anim.sti"));
    goTo(picture);
    // Showing the flag is no user's click: nothing recorded, nothing changed.
    QCOMPARE(w().CBKeyFrame->isChecked(), initially);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(!w().Edit.State.Modified);

    // A click by the user flips the flag in the document and records one undo entry.
    w().CBKeyFrame->click();
    QCOMPARE(w().Edit.State.Document.picture(picture).KeyFrame, !initially);
    QCOMPARE(w().Edit.History.UndoTop(), 0);
    QVERIFY(w().Edit.State.Modified);
    QVERIFY(w().TBUndo->isEnabled());

    w().TBUndo->click();
    QCOMPARE(w().Edit.State.Document.picture(picture).KeyFrame, initially);
    QCOMPARE(w().CBKeyFrame->isChecked(), initially);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    // Undoing the only change leaves nothing to save.
    QVERIFY(!w().Edit.State.Modified);
}

// Two groups of two pictures: the strip's duplicate and the delete button
// change the list, the key and the strip's marks follow, and the saved file
// records the groups the pictures now form.
void TestPalettesFrames::animationGrowsAndShrinks()
{
    open(path("groups.sti"));
    const QStringList original = pictures();
    // One character per strip row: K where the model's key-frame role is true, a dot elsewhere.
    const auto keyMarks = [this] {
        QString marks;
        const PictureStripModel *model = w().DStrip->model();
        for (int row = 0; row < model->rowCount(); ++row)
            marks += model->data(model->index(row), PictureStripModel::KeyFrameRole).toBool()
                         ? QLatin1Char('K')
                         : QLatin1Char('.');
        return marks;
    };
    QCOMPARE(keyMarks(), QStringLiteral("K.K."));

    // The duplicate command is found by object name and must also be offered in the strip list's
    // actions.
    auto *duplicate = w().findChild<QAction *>(QStringLiteral("ADuplicatePicture"));
    QVERIFY(duplicate);
    QVERIFY(w().DStrip->list()->actions().contains(duplicate));
    QVERIFY(duplicate->isEnabled());
    goTo(2);
    // The copy of key picture 2 goes right after it, at 3, without the key flag, so the strip
    // reads "K.K..".
    duplicate->trigger();
    QCOMPARE(w().Edit.State.CurrentPicture, 3);
    QVERIFY(!w().CBKeyFrame->isChecked());
    QCOMPARE(keyMarks(), QStringLiteral("K.K.."));

    // The key frame goes; its copy, next in the group, starts the group now.
    goTo(2);
    QVERIFY(w().TBDelPic->isEnabled());
    w().TBDelPic->click();
    QCOMPARE(w().Edit.State.CurrentPicture, 2);
    QVERIFY(w().CBKeyFrame->isChecked());
    QCOMPARE(keyMarks(), QStringLiteral("K.K."));
    QVERIFY(w().Edit.State.Modified);

    const QString saved = path("groups-saved.sti");
    QFile::remove(saved);
    m_dialogs.saveFile(saved);
    w().TBSaveAs->click();
    m_dialogs.takeFileRequests();
    // The saved file is loaded outside the window to read the records as they were written.
    Sti reloaded;
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(reloaded.Load(file));
    QCOMPARE(reloaded.count(), 4);
    QList<int> groupLengths;
    for (int i = 0; i < reloaded.count(); ++i)
        groupLengths << reloaded.picture(i).AnimationRecord[8];
    // The records carry 2 at the first picture of each group and 0 on the others, matching two
    // groups of two after the duplicate and the deletion.
    QCOMPARE(groupLengths, QList<int>({2, 0, 2, 0}));

    // Each command is one step.
    w().TBUndo->click();
    QCOMPARE(keyMarks(), QStringLiteral("K.K.."));
    // After the second undo the list and the marks match the opened file again.
    w().TBUndo->click();
    QCOMPARE(pictures(), original);
    QCOMPARE(keyMarks(), QStringLiteral("K.K."));
}

// "Richtung abspielen" keeps playback inside the current picture's group,
// forwards and backwards, at the delay set; the strip marks where each group
// starts.
void TestPalettesFrames::playDirectionLoopsOverItsGroup()
{
    // Three groups: pictures 0 to 1, 2 to 4, and 5 alone.
    QVERIFY(writeIndexedSti(
        path("directions.sti"), Animation,
        {{3, 2, 0, 0, true}, {3, 2}, {3, 2, 0, 0, true}, {3, 2}, {3, 2}, {3, 2, 0, 0, true}}));
    open(path("directions.sti"));
    const PictureStripModel *model = w().DStrip->model();
    QList<int> groupStarts;
    for (int row = 0; row < model->rowCount(); ++row)
        groupStarts << model->data(model->index(row), PictureStripModel::GroupStartRole).toInt();
    // Group starts are numbered 1, 2 and 3 in the strip model; the other rows carry 0.
    QCOMPARE(groupStarts, QList<int>({1, 0, 2, 0, 0, 3}));
    // Only rows that start a group have a tooltip.
    QVERIFY(!model->data(model->index(2), Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(model->data(model->index(3), Qt::ToolTipRole).isNull());

    QVERIFY(w().CBPlayDirection->isEnabled());
    // Picture 3 lies in the middle of the group 2 to 4.
    goTo(3);
    w().CBPlayDirection->click();
    QVERIFY(w().Edit.State.PlayDirectionOnly);
    // The typed delay of 250 becomes the timer interval of 250 ms once playback starts.
    w().CSEDelay->setText(QStringLiteral("250"));
    // A right click on next starts forward playback.
    w().TBNextPicMouseDown(Qt::RightButton);
    QVERIFY(w().TAni->isActive());
    QCOMPARE(w().TAni->interval(), 250);
    const auto ticks = [this](int count) {
        QList<int> shown;
        for (int i = 0; i < count; ++i) {
            w().TAniTimer();
            shown << w().Edit.State.ShownPicture;
        }
        return shown;
    };
    // Forward from 3: 4, then back to the group's first picture 2, then 3 and 4.
    QCOMPARE(ticks(4), QList<int>({4, 2, 3, 4}));
    w().TBPrivPicMouseDown(Qt::RightButton);
    // Backward from 4: 3, 2, then round to the group's last picture 4, and 3.
    QCOMPARE(ticks(4), QList<int>({3, 2, 4, 3}));
    // The last group has one picture: it stays.
    goTo(5);
    QCOMPARE(w().Edit.State.AnimDirection, 0);
    w().TBNextPicMouseDown(Qt::RightButton);
    // A group of one picture shows picture 5 on every tick.
    QCOMPARE(ticks(2), QList<int>({5, 5}));

    // Unchecked, playback runs over the whole file again.
    w().CBPlayDirection->click();
    QVERIFY(!w().Edit.State.PlayDirectionOnly);
    // With the box cleared, forward playback from 5 wraps to 0 and goes on to 1.
    QCOMPARE(ticks(2), QList<int>({0, 1}));

    // A collection has no directions.
    open(path("five.sti"));
    // five.sti is a collection, so the box is disabled.
    QVERIFY(!w().CBPlayDirection->isEnabled());
}

void TestPalettesFrames::closeAsksAfterChange_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asks");

    QTest::newRow("nothing") << "three.sti"
                             << "" << false;
    QTest::newRow("insert") << "three.sti"
                            << "TBAddR" << true;
    QTest::newRow("delete") << "three.sti"
                            << "TBDelPic" << true;
    QTest::newRow("delete the only") << "one.sti"
                                     << "TBDelPic" << true;
    QTest::newRow("palette load") << "three.sti"
                                  << "TBLoadPal" << true;
    // A reset that reads back the same palette leaves the document unchanged.
    QTest::newRow("palette reset") << "three.sti"
                                   << "TBDefPal" << false;
    // Saving the palette writes a separate file and changes nothing in the document.
    QTest::newRow("palette save") << "three.sti"
                                  << "TBSavePal" << false;
    // Opening a single page loads the standard palette.
    QTest::newRow("single page opened") << "single.sti"
                                        << "" << false;
    // On a single page the row expects no question after a palette load.
    QTest::newRow("single page, palette load") << "single.sti"
                                               << "TBLoadPal" << false;
}

void TestPalettesFrames::closeAsksAfterChange()
{
    QFETCH(QString, fixture);
    QFETCH(QString, change);
    QFETCH(bool, asks);

    open(path(fixture));
    // The palette file is there for the load and save rows; the others ignore it.
    QVERIFY(writeBytes(path("close.stp"), otherPalette()));
    if (change == "TBLoadPal")
        m_dialogs.openFile(path("close.stp"));
    else if (change == "TBSavePal")
        m_dialogs.saveFile(path("close.stp"));
    if (!change.isEmpty())
        w().findChild<QToolButton *>(change)->click();
    m_dialogs.takeFileRequests();

    // One No is queued for the save question; the count below shows whether it was asked.
    if (asks)
        m_dialogs.answer(Answer::No);
    QVERIFY(w().close());
    QCOMPARE(m_dialogs.takeQuestions().size(), asks ? 1 : 0);
}

void TestPalettesFrames::pictureCountLimit()
{
    const QString file = path("full.sti");
    {
        // The full file is built outside the window: MaxPictureCount copies of a 1 by 1 picture
        // filled with index 0.
        Sti document;
        document.New(MultiPage);
        QImage pixel(1, 1, QImage::Format_Indexed8);
        // The bitmap uses the header's palette as its colour table.
        pixel.setColorTable(document.Header.PaletteHandle);
        pixel.fill(0u);
        const StiPicture picture(&document.Header, pixel);
        document.Pictures.reserve(MaxPictureCount);
        for (int i = 0; i < MaxPictureCount; ++i)
            document.append(picture);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && document.Save(out));
    }
    open(file);
    QCOMPARE(w().Edit.State.Document.count(), MaxPictureCount);

    w().TBAddR->click();
    // At the limit both insertions are refused and leave the document unchanged.
    w().TBAddL->click();
    QCOMPARE(w().Edit.State.Document.count(), MaxPictureCount);
    QVERIFY(!w().Edit.State.Modified);

    // With one picture deleted, one insertion after picture 0 fits and makes index 1 current.
    w().TBDelPic->click();
    QCOMPARE(w().Edit.State.Document.count(), MaxPictureCount - 1);
    w().TBAddR->click();
    QCOMPARE(w().Edit.State.Document.count(), MaxPictureCount);
    QCOMPARE(w().Edit.State.CurrentPicture, 1);
    // The count is back at the limit, so this insertion is refused and picture 1 stays current.
    w().TBAddR->click();
    QCOMPARE(w().Edit.State.Document.count(), MaxPictureCount);
    QCOMPARE(w().Edit.State.CurrentPicture, 1);
}

// --- new documents ---------------------------------------------------------------

void TestPalettesFrames::newDocument_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("paletteFile"); // "" for the standard palette
    QTest::addColumn<QByteArray>("palette");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("typed"); // into the size fields; invalid: left alone

    const QByteArray standard = fileBytes(standardPalettePath()).left(768);
    // The default collection is 100 by 100, and the display origin is minus half the size:
    // (-50,-50).
    QTest::newRow("collection, standard palette")
        << false << "" << standard << "Varnelo:  [multi page]" << QSize(100, 100)
        << QPoint(-50, -50) << QSize();
    QTest::newRow("collection, palette file")
        << false << "new.col" << otherPalette() << "Varnelo:  [multi page]" << QSize(100, 100)
        << QPoint(-50, -50) << QSize();
    // 37 by 250 gives an origin of (-18,-125), since 37 / 2 rounds down to 18.
    QTest::newRow("collection of its own size")
        << false << "" << standard << "Varnelo:  [multi page]" << QSize(37, 250)
        << QPoint(-18, -125) << QSize(37, 250);
    // Typing 5000 by 0 is held to 4096 by 1, giving an origin of (-2048,0), since 1 / 2 is 0.
    QTest::newRow("collection size held to its limits")
        << false << "" << standard << "Varnelo:  [multi page]" << QSize(4096, 1) << QPoint(-2048, 0)
        << QSize(5000, 0);
    // A single page is always 640 by 480; the typed 20 by 20 has no effect, as its size fields are
    // disabled.
    QTest::newRow("single page") << true << "" << standard << "Varnelo:  [single page]"
                                 << QSize(640, 480) << QPoint(-320, -240) << QSize(20, 20);
}

void TestPalettesFrames::newDocument()
{
    QFETCH(bool, single);
    QFETCH(QString, paletteFile);
    QFETCH(QByteArray, palette);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QPoint, origin);
    QFETCH(QSize, typed);

    // The col file for the palette row: a two-byte prefix, then otherPalette.
    QVERIFY(writeBytes(path("new.col"), QByteArray("\x08\x03", 2) + otherPalette()));
    open(path("three.sti"));
    // An edit pending at zoom 2: the new document starts at zoom 1 and
    // throws the edit away with the old document.
    w().Edit.ChangeZoom(1);
    drawWithPen();
    QCOMPARE(w().Edit.State.Zoom, 2);

    scriptNewDialog(single, paletteFile.isEmpty() ? QString() : path(paletteFile), typed);
    // The question about the pending change is answered No, so the old document is dropped
    // unsaved.
    m_dialogs.answer(Answer::No);
    w().TBNewSti->click();
    QCOMPARE(m_dialogs.takeQuestions().size(), 1);

    QCOMPARE(w().Edit.State.Document.Header.TypeCode, single ? SinglePage : MultiPage);
    QCOMPARE(w().Edit.State.Document.count(), 1);
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    StiPicture &picture = w().Edit.State.Document.picture(0);
    QCOMPARE(QSize(picture.Width(), picture.Height()), size);
    QCOMPARE(documentPalette(), palette);
    if (single) {
        // Filled with entry 0 of the palette held before: three.sti's green.
        QCOMPARE(picture.GetBitmap()->pixel(0, 0) & 0xFFFFFFu, entryColour(fixturePalette(), 0));
        QCOMPARE(viewPixel(639, 479), entryColour(fixturePalette(), 0));
    } else {
        QCOMPARE(describe(picture),
                 QStringLiteral("%1x%2@0,0:0").arg(size.width()).arg(size.height()));
        QCOMPARE(viewPixel(size.width() - 1, size.height() - 1), entryColour(palette, 0));
    }
    QCOMPARE(w().Edit.view().size(), size);
    QCOMPARE(w().Edit.State.Zoom, 1);
    QCOMPARE(w().windowTitle(), caption);
    // The new document has no file name, only the folder of the document opened before.
    QCOMPARE(w().Edit.State.FileName, DirectoryPart(path("three.sti")));
    QVERIFY(w().Edit.State.Modified);
    QVERIFY(!w().Edit.State.ViewDirty);
    QCOMPARE(w().Edit.History.UndoTop(), -1);
    QVERIFY(!w().TBUndo->isEnabled());
    // The origin follows the rule shown in the data rows: minus half the width and the height.
    QCOMPARE(QPoint(w().Edit.State.DisplayOriginX, w().Edit.State.DisplayOriginY), origin);
    QCOMPARE(barSwatch(2), entryColour(palette, 2));
    // No name yet: save waits for save as.
    QVERIFY(!w().TBSave->isEnabled());
    QVERIFY(w().TBSaveAs->isEnabled());
    // Only collections allow inserting pictures.
    QCOMPARE(w().TBAddR->isEnabled(), !single);
}

void TestPalettesFrames::newDocumentCancelled_data()
{
    QTest::addColumn<bool>("dialogAccepted");
    QTest::addColumn<bool>("asked");

    QTest::newRow("dialog cancelled") << false << false;
    QTest::newRow("save question cancelled") << true << true;
}

void TestPalettesFrames::newDocumentCancelled()
{
    QFETCH(bool, dialogAccepted);
    QFETCH(bool, asked);

    open(path("three.sti"));
    drawWithPen();
    if (dialogAccepted) {
        scriptNewDialog(false);
        // The dialog is accepted, but the save question that follows is cancelled, which stops the
        // new document.
        m_dialogs.answer(Answer::Cancel);
    } else {
        m_dialogs.exec([](QDialog &dialog) {
            auto &f = static_cast<TFNew &>(dialog);
            f.show();
            f.RBCol->click();
            // This row leaves the dialog through LMDSpeedButton2 instead of Ok; the checks expect
            // no save question and the old document untouched.
            f.LMDSpeedButton2->click();
            return f.result();
        });
    }
    w().TBNewSti->click();
    // The dialog comes before the question, so a cancelled dialog asks nothing.
    QCOMPARE(m_dialogs.takeQuestions().size(), asked ? 1 : 0);

    // The old document is untouched, its pending edit included.
    QCOMPARE(w().Edit.State.FileName, path("three.sti"));
    QCOMPARE(w().Edit.State.Document.count(), 3);
    QVERIFY(w().Edit.State.ViewDirty);
    QCOMPARE(viewPixel(PenPoint.x(), PenPoint.y()), entryColour(fixturePalette(), PenEntry));
    // Moving to the next picture commits the dot, so picture 0's description now carries it.
    w().TBNextPic->click();
    QCOMPARE(pictures()[0], QStringLiteral("7x5@-3,7:1 (1,1)=9"));
}

void TestPalettesFrames::newDocumentUnreadablePalette()
{
    // 100 bytes are too few for a palette, so the load for the new document fails.
    QVERIFY(writeBytes(path("cut.stp"), otherPalette().left(100)));
    scriptNewDialog(false, path("cut.stp"));
    w().TBNewSti->click();
    // Reported, and the document is made all the same.
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{PaletteLoadFailed});
    QCOMPARE(w().Edit.State.Document.count(), 1);
    // The new collection still has its default size and fill.
    QCOMPARE(describe(w().Edit.State.Document.picture(0)), QStringLiteral("100x100@0,0:0"));
    QVERIFY(w().Edit.State.Modified);

    // Never saved: there is no file to reset the palette from.
    w().TBDefPal->click();
    QCOMPARE(m_dialogs.takeMessages(), QList<Box>{CannotOpen});
}

void TestPalettesFrames::newDialogSecondShowing()
{
    QVERIFY(writeBytes(path("first.act"), otherPalette()));
    open(path("three.sti"));
    scriptNewDialog(false, path("first.act"));
    w().TBNewSti->click();
    QCOMPARE(documentPalette(), otherPalette());

    QString folderOffered;
    // Each value starts opposite to what is expected, so the checks only pass if the lambda
    // overwrote them.
    bool singleChecked = true, collectionChecked = true, okEnabled = true;
    int paletteItem = -1;
    QString paletteFile;
    m_dialogs.exec([&](QDialog &dialog) {
        auto &f = static_cast<TFNew &>(dialog);
        // Read before show, so it reflects what the window set up for the second showing.
        folderOffered = f.PaletteFileName;
        f.show();
        singleChecked = f.RBSingle->isChecked();
        collectionChecked = f.RBCol->isChecked();
        okEnabled = f.Ok->isEnabled();
        paletteItem = f.RGPalItemIndex();
        paletteFile = f.OpenPal->fileName();
        // The dialog is left without Ok, and the document made by the first showing must survive.
        f.LMDSpeedButton2->click();
        return f.result();
    });
    w().TBNewSti->click();

    QCOMPARE(folderOffered, DirectoryPart(path("three.sti")));
    QVERIFY(!singleChecked);
    QVERIFY(!collectionChecked);
    QVERIFY(!okEnabled);
    // On the second showing no type is selected and Ok is disabled, while the palette item and
    // file from the first showing remain.
    QCOMPARE(paletteItem, 1);
    QCOMPARE(paletteFile, path("first.act"));
    // Cancelled: the new document stays as it was.
    QCOMPARE(w().Edit.State.Document.count(), 1);
    QVERIFY(w().Edit.State.Modified);
}

// QTEST_MAIN creates the application and runs every slot; the moc include is required because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPalettesFrames)
#include "tst_palettesframes.moc"
