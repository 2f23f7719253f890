// Picture exchange of the real main window, offscreen: copying the current
// picture to the clipboard and to BMP or PNG files, and replacing it by the
// clipboard's picture or a picture file, for single pages and indexed
// documents, at zoom 1 and 2.

#include "app/paths.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "canvas/viewimage.h"
#include "colour/matching.h"
#include "colour/palettebar.h"
#include "fixturefiles.h"
#include "windowtest.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using Box = ScriptedDialogs::Box;

namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Yellow = qRgb(255, 255, 0);

// A high-colour single page whose pixels differ from their neighbours, so
// that a picture moved, scaled or cleared by mistake shows.
bool writePatternPage(const QString &path, int width, int height)
{
    Sti document;
    document.New(SinglePage);
    QImage bitmap(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, qRgb((x * 3) & 0xFF, (y * 5) & 0xFF, ((x + y) * 7) & 0xFF));
    document.append(StiPicture(&document.Header, bitmap.convertToFormat(QImage::Format_RGB16)));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && document.Save(file);
}

// Four quadrants of red, green, blue and yellow (left to right, top to bottom).
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, QColor(Red));
    painter.fillRect(w, 0, size.width() - w, h, QColor(Green));
    painter.fillRect(0, h, w, size.height() - h, QColor(Blue));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(Yellow));
    return image;
}

// page with quadrants of an even-sized target drawn over it.
QImage withQuadrants(const QImage &page, const QRect &target)
{
    QImage image = page.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.drawImage(target.topLeft(), quadrants(target.size()));
    return image;
}

// A mixed picture whose colours fall between the palette's entries.
QImage colourField(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 13 + y) & 0xFF, (y * 11) & 0xFF, (x * y) & 0xFF));
    return image;
}

// Empty when both are the same picture, else where they first differ.
QString difference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (e.pixel(x, y) & 0xFFFFFF))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(e.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return QString();
}

#define COMPARE_PICTURES(actual, expected)                                                         \
    do {                                                                                           \
        const QString diff = difference((actual), (expected));                                     \
        QVERIFY2(diff.isEmpty(), qPrintable(diff));                                                \
    } while (false)

bool writePicture(const QString &path, const QImage &image, const char *format)
{
    QImageWriter writer(path, format);
    return writer.write(image);
}

} // namespace

class TestExchange : public WindowTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pasteIntoSinglePage_data();
    void pasteIntoSinglePage();
    void pasteIntoIndexed_data();
    void pasteIntoIndexed();
    void importSources_data();
    void importSources();
    void importUndone();
    void unreadableSource_data();
    void unreadableSource();
    void openDialogCancelled();
    void copyToClipboard_data();
    void copyToClipboard();
    void saveToFile_data();
    void saveToFile();
    void saveCancelledOrFailed();
    void indexedPngComesBackWithItsIndices();
    void withoutDocument();

private:
    void open(const QString &file);
    // The view at zoom 1 as it is now; the zoom is kept.
    QImage realSizeView();
    void pressShortcut(const QKeySequence &keys);
};

void TestExchange::initTestCase()
{
    QVERIFY(useOwnFolder());
    QVERIFY(writePatternPage(path("page640.sti"), 640, 480));
    QVERIFY(writePatternPage(path("page800.sti"), 800, 600));
    QVERIFY(writePatternPage(path("page1024.sti"), 1024, 768));
    QVERIFY(writeIndexedSti(path("multi.sti"), MultiPage, {{7, 5}, {4, 3}}));
    QVERIFY(writeIndexedSti(path("anim.sti"), Animation, {{5, 4, 0, 0, true}, {6, 2}}));
}

void TestExchange::init()
{
    QVERIFY(startWindow());
    QGuiApplication::clipboard()->clear();
}

void TestExchange::cleanup()
{
    closeWindow(false);
}

void TestExchange::open(const QString &file)
{
    openThroughButton(w(), m_dialogs, path(file));
    m_dialogs.takeFileRequests();
    QCOMPARE(w().Edit.State.CurrentPicture, 0);
    QCOMPARE(w().Edit.State.Zoom, 1);
}

QImage TestExchange::realSizeView()
{
    const int zoom = w().Edit.State.Zoom;
    w().Edit.ChangeZoom(0);
    const QImage view = w().Edit.view().copy();
    w().Edit.ChangeZoom(zoom - 1);
    return view;
}

void TestExchange::pressShortcut(const QKeySequence &keys)
{
    QVERIFY(pressShortcutOn(w(), keys));
}

// A picture pasted into a single page is scaled down to fit the page (never
// up), centred, and drawn over what the page showed.
void TestExchange::pasteIntoSinglePage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("target");

    QTest::newRow("1280x960 into 640x480")
        << "page640.sti" << QSize(1280, 960) << 1 << QRect(0, 0, 640, 480);
    QTest::newRow("1000x200 into 640x480")
        << "page640.sti" << QSize(1000, 200) << 1 << QRect(0, 176, 640, 128);
    QTest::newRow("100x50 into 640x480")
        << "page640.sti" << QSize(100, 50) << 1 << QRect(270, 215, 100, 50);
    QTest::newRow("200x1000 into 640x480")
        << "page640.sti" << QSize(200, 1000) << 1 << QRect(272, 0, 96, 480);
    QTest::newRow("1000x1000, both steps")
        << "page640.sti" << QSize(1000, 1000) << 1 << QRect(80, 0, 480, 480);
    QTest::newRow("1000x200 at zoom 2")
        << "page640.sti" << QSize(1000, 200) << 2 << QRect(0, 176, 640, 128);
    QTest::newRow("1280x960 into 800x600")
        << "page800.sti" << QSize(1280, 960) << 1 << QRect(0, 0, 800, 600);
    QTest::newRow("1000x200 into 800x600")
        << "page800.sti" << QSize(1000, 200) << 1 << QRect(0, 220, 800, 160);
    QTest::newRow("100x50 into 800x600 at zoom 2")
        << "page800.sti" << QSize(100, 50) << 2 << QRect(350, 275, 100, 50);
    QTest::newRow("1280x960 into 1024x768")
        << "page1024.sti" << QSize(1280, 960) << 1 << QRect(0, 0, 1024, 768);
}

void TestExchange::pasteIntoSinglePage()
{
    QFETCH(QString, file);
    QFETCH(QSize, source);
    QFETCH(int, zoom);
    QFETCH(QRect, target);

    open(file);
    const QImage before = realSizeView();
    const QSize page = before.size();
    w().Edit.ChangeZoom(zoom - 1);
    QCOMPARE(w().Edit.State.Zoom, zoom);

    QGuiApplication::clipboard()->setImage(quadrants(source));
    w().TBBmFromClip->click();

    QCOMPARE(w().Edit.State.Zoom, zoom);
    QCOMPARE(w().Edit.view().size(), page * zoom);
    QVERIFY(w().Edit.State.ViewDirty);
    QVERIFY(w().Edit.State.Modified);
    const QImage expected = withQuadrants(before, target);
    COMPARE_PICTURES(realSizeView(), expected);

    // The picture takes the pending edit at the commit, at its own size.
    w().Edit.CommitView(-1);
    const QImage *picture = w().Edit.State.Document.picture(0).GetBitmap();
    QVERIFY(picture);
    COMPARE_PICTURES(*picture, expected);
}

// An indexed document takes the pasted picture at its own size, every pixel
// the nearest palette entry.
void TestExchange::pasteIntoIndexed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("zoom");
    QTest::newRow("collection") << "multi.sti" << 1;
    QTest::newRow("collection at zoom 2") << "multi.sti" << 2;
    QTest::newRow("animation at zoom 4") << "anim.sti" << 4;
}

void TestExchange::pasteIntoIndexed()
{
    QFETCH(QString, file);
    QFETCH(int, zoom);

    open(file);
    const QSize secondPicture(w().Edit.State.Document.picture(1).Width(),
                              w().Edit.State.Document.picture(1).Height());
    w().Edit.ChangeZoom(zoom - 1);
    QCOMPARE(w().Edit.State.Zoom, zoom);
    const QImage source = colourField(QSize(300, 200));
    QGuiApplication::clipboard()->setImage(source);
    pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

    QCOMPARE(w().Edit.State.Zoom, zoom);
    QCOMPARE(w().Edit.view().size(), QSize(300, 200) * zoom);
    QVERIFY(w().Edit.State.ViewDirty);
    QVERIFY(w().TBUndo->isEnabled());
    // The size label already shows the imported size, before the commit.
    QCOMPARE(w().LESize->text(), QStringLiteral("300x200"));

    w().Edit.CommitView(-1);
    const QImage *picture = w().Edit.State.Document.picture(0).GetBitmap();
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(300, 200));
    QCOMPARE(picture->format(), QImage::Format_Indexed8);
    const StiHeader &header = w().Edit.State.Document.Header;
    QImage shown(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            const int nearest =
                nearestPaletteIndex(header, colourValue(qRed(pixel), qGreen(pixel), qBlue(pixel)));
            QCOMPARE(picture->pixelIndex(x, y), nearest);
            shown.setPixel(x, y, header.PaletteHandle.at(nearest));
        }
    }
    // The view shows the matched colours, not the pasted ones.
    COMPARE_PICTURES(realSizeView(), shown);
    QCOMPARE(QSize(w().Edit.State.Document.picture(1).Width(),
                   w().Edit.State.Document.picture(1).Height()),
             secondPicture);
}

// The same picture arrives through the clipboard, a BMP file and a PNG file;
// the file is told by its content.
void TestExchange::importSources_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source"); // "clipboard" or a file name
    QTest::addColumn<QByteArray>("format");

    for (const char *document : {"page640.sti", "multi.sti"}) {
        const QString prefix = QLatin1String(document) + QStringLiteral(": ");
        QTest::newRow(qPrintable(prefix + "clipboard")) << document << "clipboard" << QByteArray();
        QTest::newRow(qPrintable(prefix + "BMP")) << document << "import.bmp" << QByteArray("bmp");
        QTest::newRow(qPrintable(prefix + "PNG")) << document << "import.png" << QByteArray("png");
        QTest::newRow(qPrintable(prefix + "PNG named .bmp"))
            << document << "png-inside.bmp" << QByteArray("png");
    }
}

void TestExchange::importSources()
{
    QFETCH(QString, file);
    QFETCH(QString, source);
    QFETCH(QByteArray, format);

    const QImage picture = quadrants(QSize(120, 60));
    open(file);
    const QImage before = realSizeView();
    const QString directory = DirectoryPart(w().Edit.State.FileName);
    if (source == QLatin1String("clipboard")) {
        QGuiApplication::clipboard()->setImage(picture);
        w().TBBmFromClip->click();
    } else {
        QVERIFY(writePicture(path(source), picture, format.constData()));
        m_dialogs.openFile(path(source));
        w().TBBmFromFile->click();
        const QList<FileDialogRequest> requests = m_dialogs.takeFileRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].directory, directory);
        QCOMPARE(requests[0].filter, QStringLiteral("Bilder|*.bmp;*.png|Bitmaps|*.bmp|PNG|*.png"));
        QCOMPARE(requests[0].defaultSuffix, QStringLiteral("bmp"));
    }

    QVERIFY(w().Edit.State.ViewDirty);
    if (w().Edit.State.isSinglePage()) {
        COMPARE_PICTURES(realSizeView(), withQuadrants(before, QRect(260, 210, 120, 60)));
    } else {
        // The four colours are matched to the palette, each to one entry.
        const QImage view = realSizeView();
        QCOMPARE(view.size(), picture.size());
        const StiHeader &header = w().Edit.State.Document.Header;
        for (const QPoint probe : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 59), QPoint(119, 59)}) {
            const QRgb pasted = picture.pixel(probe);
            const int nearest = nearestPaletteIndex(
                header, colourValue(qRed(pasted), qGreen(pasted), qBlue(pasted)));
            QCOMPARE(view.pixel(probe) & 0xFFFFFF, header.PaletteHandle.at(nearest) & 0xFFFFFF);
        }
    }
}

// The import records an undo entry first: undo brings the old picture back.
void TestExchange::importUndone()
{
    open("page640.sti");
    w().Edit.ChangeZoom(1);
    const QImage before = realSizeView();
    QVERIFY(!w().TBUndo->isEnabled());
    QGuiApplication::clipboard()->setImage(quadrants(QSize(100, 50)));
    w().TBBmFromClip->click();
    QVERIFY(w().TBUndo->isEnabled());
    QVERIFY(!difference(realSizeView(), before).isEmpty());

    w().TBUndo->click();
    COMPARE_PICTURES(realSizeView(), before);
    QVERIFY(!w().Edit.State.Modified);
    w().Edit.CommitView(-1);
    COMPARE_PICTURES(*w().Edit.State.Document.picture(0).GetBitmap(), before);
}

// A clipboard without a picture or a file that holds none: an error box, and
// the picture, the view and the zoom stay as they were.
void TestExchange::unreadableSource_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source"); // "text", "empty" or a file name
    QTest::addColumn<QString>("text");

    const QString clipboardText = QStringLiteral("Die Zwischenablage enthält kein Bild.");
    const QString fileText = QStringLiteral("Die Datei „%1“ enthält kein lesbares Bild.");
    for (const char *document : {"page640.sti", "multi.sti"}) {
        const QString prefix = QLatin1String(document) + QStringLiteral(": ");
        QTest::newRow(qPrintable(prefix + "text on the clipboard"))
            << document << "text" << clipboardText;
        QTest::newRow(qPrintable(prefix + "empty clipboard"))
            << document << "empty" << clipboardText;
        QTest::newRow(qPrintable(prefix + "text file"))
            << document << "notes.bmp" << fileText.arg(QDir::toNativeSeparators(path("notes.bmp")));
        QTest::newRow(qPrintable(prefix + "cut BMP"))
            << document << "cut.bmp" << fileText.arg(QDir::toNativeSeparators(path("cut.bmp")));
        // The platform's reader takes it and leaves the missing rows as
        // whatever the memory held.
        QTest::newRow(qPrintable(prefix + "BMP cut in its pixel rows"))
            << document << "half.bmp" << fileText.arg(QDir::toNativeSeparators(path("half.bmp")));
        QTest::newRow(qPrintable(prefix + "missing file"))
            << document << "missing.png"
            << fileText.arg(QDir::toNativeSeparators(path("missing.png")));
    }
}

void TestExchange::unreadableSource()
{
    QFETCH(QString, file);
    QFETCH(QString, source);
    QFETCH(QString, text);

    QFile notes(path("notes.bmp"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("no picture in here\n");
    notes.close();
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(QImageWriter(&buffer, "bmp").write(quadrants(QSize(40, 40))));
    }
    QFile cut(path("cut.bmp"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(bmp.left(40));
    cut.close();
    QFile half(path("half.bmp"));
    QVERIFY(half.open(QIODevice::WriteOnly));
    half.write(bmp.left(bmp.size() / 2));
    half.close();
    QFile::remove(path("missing.png"));

    open(file);
    w().Edit.ChangeZoom(1);
    const QImage before = realSizeView();
    const QSize viewSize = w().Edit.view().size();
    if (source == QLatin1String("text")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
        pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    } else if (source == QLatin1String("empty")) {
        w().TBBmFromClip->click();
    } else {
        m_dialogs.openFile(path(source));
        w().TBBmFromFile->click();
    }

    const QList<Box> expected{{QStringLiteral("Fehler!"), text}};
    QCOMPARE(m_dialogs.takeMessages(), expected);
    QCOMPARE(w().Edit.State.Zoom, 2);
    QCOMPARE(w().Edit.view().size(), viewSize);
    QVERIFY(!w().Edit.State.ViewDirty);
    COMPARE_PICTURES(realSizeView(), before);
    // The undo entry made before reading stays.
    QVERIFY(w().TBUndo->isEnabled());
}

void TestExchange::openDialogCancelled()
{
    open("multi.sti");
    const QImage before = realSizeView();
    m_dialogs.openFile(QString());
    w().TBBmFromFile->click();
    QCOMPARE(m_dialogs.takeFileRequests().size(), 1);
    QVERIFY(!w().TBUndo->isEnabled());
    QVERIFY(!w().Edit.State.Modified);
    QVERIFY(!w().Edit.State.ViewDirty);
    COMPARE_PICTURES(realSizeView(), before);
}

// The clipboard gets the picture at its real size whatever the zoom, as the
// view shows it, and keeps it when the view changes afterwards.
void TestExchange::copyToClipboard_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("shortcut");
    QTest::newRow("single page") << "page640.sti" << 1 << false;
    QTest::newRow("single page at zoom 2, Ctrl+C") << "page640.sti" << 2 << true;
    QTest::newRow("collection at zoom 2") << "multi.sti" << 2 << false;
    QTest::newRow("collection at zoom 4, Ctrl+C") << "multi.sti" << 4 << true;
}

void TestExchange::copyToClipboard()
{
    QFETCH(QString, file);
    QFETCH(int, zoom);
    QFETCH(bool, shortcut);

    open(file);
    const QImage expected = realSizeView();
    w().Edit.ChangeZoom(zoom - 1);
    const QImage zoomed = w().Edit.view().copy();
    if (shortcut)
        pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    else
        w().TBBmToClip->click();

    QCOMPARE(w().Edit.State.Zoom, zoom);
    COMPARE_PICTURES(w().Edit.view(), zoomed);
    QVERIFY(!w().Edit.State.Modified);
    const QImage copied = QGuiApplication::clipboard()->image();
    COMPARE_PICTURES(copied, expected);
    if (!w().Edit.State.isSinglePage()) {
        // Picture 0 of the fixture is index 1 all over.
        QCOMPARE(copied.pixel(0, 0) & 0xFFFFFF,
                 w().Edit.State.Document.Header.PaletteHandle.at(1) & 0xFFFFFF);
    }

    // Painting into the view afterwards leaves the copy alone.
    const QString other = path("other.png");
    QVERIFY(writePicture(other, quadrants(QSize(200, 100)), "png"));
    m_dialogs.openFile(other);
    w().TBBmFromFile->click();
    COMPARE_PICTURES(QGuiApplication::clipboard()->image(), expected);
}

// The file is the picture at its real size, BMP or PNG by the chosen name: a
// BMP always in true colour, a PNG of an indexed document with the palette
// and the picture's indices.
void TestExchange::saveToFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("indices");
    QTest::newRow("single page, BMP")
        << "page800.sti" << 1 << "out.bmp" << QByteArray("bmp") << false;
    QTest::newRow("single page at zoom 2, PNG")
        << "page640.sti" << 2 << "out.png" << QByteArray("png") << false;
    QTest::newRow("collection at zoom 2, BMP")
        << "multi.sti" << 2 << "out.bmp" << QByteArray("bmp") << false;
    QTest::newRow("collection at zoom 2, PNG")
        << "multi.sti" << 2 << "out.png" << QByteArray("png") << true;
    QTest::newRow("animation, PNG in capitals")
        << "anim.sti" << 4 << "OUT.PNG" << QByteArray("png") << true;
    QTest::newRow("other name, BMP") << "multi.sti" << 1 << "out.pic" << QByteArray("bmp") << false;
}

void TestExchange::saveToFile()
{
    QFETCH(QString, file);
    QFETCH(int, zoom);
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, indices);

    open(file);
    const QImage expected = realSizeView();
    const bool indexed = !w().Edit.State.isSinglePage();
    w().Edit.ChangeZoom(zoom - 1);
    const QString target = path(name);
    QFile::remove(target);
    m_dialogs.saveFile(target);
    w().TBBmToFile->click();

    const QList<FileDialogRequest> requests = m_dialogs.takeFileRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].filter, indexed ? QStringLiteral("Bitmap|*.bmp|PNG mit Palette|*.png")
                                         : QStringLiteral("Bitmap|*.bmp|PNG|*.png"));
    QCOMPARE(requests[0].defaultSuffix, QStringLiteral("bmp"));
    QCOMPARE(requests[0].directory, DirectoryPart(w().Edit.State.FileName));
    QVERIFY(!requests[0].reuseLastName); // starts with an empty name
    QCOMPARE(w().Edit.State.Zoom, zoom);
    QVERIFY(!w().Edit.State.Modified);

    QImageReader reader(target);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QImage written = reader.read();
    QVERIFY2(!written.isNull(), qPrintable(reader.errorString()));
    COMPARE_PICTURES(written, expected);
    if (indices) {
        QCOMPARE(written.format(), QImage::Format_Indexed8);
        QCOMPARE(written.colorTable(), w().Edit.State.Document.Header.PaletteHandle);
        const QImage picture = w().Edit.State.Document.picture(0).PeekBitmap();
        QCOMPARE(written.size(), picture.size());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                QCOMPARE(written.pixelIndex(x, y), picture.pixelIndex(x, y));
    } else {
        QCOMPARE(written.colorCount(), 0); // no palette
    }
    if (format == "bmp") {
        QFile bmp(target);
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        const QByteArray header = bmp.read(30);
        QCOMPARE(header.left(2), QByteArray("BM"));
        QCOMPARE(int(uchar(header[28])), 24); // bits per pixel
    }
}

// A real animation: a picture with a pending stroke goes out as an indexed
// PNG, another program changes one index, and the picture comes back with
// exactly the file's indices.
void TestExchange::indexedPngComesBackWithItsIndices()
{
    const QString sample = qEnvironmentVariable("VARNELO_SAMPLES") + "/flam_exp.sti";
    if (!QFileInfo::exists(sample))
        QSKIP("flam_exp.sti is not among the samples");
    QVERIFY(copyFixture(sample, path("flam_exp.sti")) == path("flam_exp.sti"));
    open(QStringLiteral("flam_exp.sti"));
    const QImage before = w().Edit.State.Document.picture(0).PeekBitmap();
    EditorState &s = w().Edit.State;
    QTest::mouseClick(w().PBPal, Qt::LeftButton, {}, QPoint(77 % 8 * 10 + 5, 77 / 8 * 10 + 5));
    QCOMPARE(s.ForeColorIndex, 77);
    w().TBPen->click();
    // A stroke of one pixel: the line ends before the point it goes to.
    QTest::mousePress(w().I1, Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseMove(w().I1, QPoint(4, 4));
    QTest::mouseRelease(w().I1, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(s.ViewDirty);

    const QString file = path("flam_exp_0.png");
    m_dialogs.saveFile(file);
    w().TBBmToFile->click();
    m_dialogs.takeFileRequests();
    QImage written(file);
    QCOMPARE(written.format(), QImage::Format_Indexed8);
    QCOMPARE(written.size(), before.size());
    QCOMPARE(written.pixelIndex(3, 4), 77);

    // Edited elsewhere: one pixel to entry 200.
    written.setPixel(10, 5, 200);
    QVERIFY(written.save(file));
    m_dialogs.openFile(file);
    w().TBBmFromFile->click();
    w().TBNextPic->click(); // commits the view into picture 0
    const QImage back = w().Edit.State.Document.picture(0).PeekBitmap();
    QCOMPARE(back.size(), written.size());
    int differing = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            differing += back.pixelIndex(x, y) != written.pixelIndex(x, y) ? 1 : 0;
    QCOMPARE(differing, 0);
    s.Modified = false;
}

void TestExchange::saveCancelledOrFailed()
{
    open("multi.sti");
    m_dialogs.saveFile(QString());
    w().TBBmToFile->click();
    QCOMPARE(m_dialogs.takeFileRequests().size(), 1);

    // A folder that does not exist cannot take the file; a file that was
    // there before stays as it was.
    const QString unreachable = path("no such folder/out.bmp");
    m_dialogs.saveFile(unreachable);
    w().TBBmToFile->click();
    const QList<Box> expected{
        {QStringLiteral("Fehler!"),
         QStringLiteral("Das Bild konnte nicht in die Datei „%1“ geschrieben werden.")
             .arg(QDir::toNativeSeparators(unreachable))}};
    QCOMPARE(m_dialogs.takeMessages(), expected);
    QVERIFY(!QFile::exists(unreachable));
    QCOMPARE(w().Edit.State.Zoom, 1);
}

// With no document open the buttons and shortcuts do nothing.
void TestExchange::withoutDocument()
{
    QGuiApplication::clipboard()->setImage(quadrants(QSize(10, 10)));
    // The buttons are disabled; their handlers check for themselves.
    QVERIFY(!w().TBBmToClip->isEnabled());
    w().TBBmToClipClick();
    w().TBBmFromClipClick();
    w().TBBmToFileClick();
    w().TBBmFromFileClick();
    pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(w().Edit.State.CurrentPicture, -1);
    QVERIFY(!w().Edit.State.Modified);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(10, 10));
    QVERIFY(m_dialogs.takeFileRequests().isEmpty());
}

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
