// The program's artwork in the resource file: an icon for every tool-bar
// button in each drawn size, the tool cursors with their hot spots on the
// drawing, and the About picture.

#include "resources/resources.h"

#include <QImage>
#include <QPixmap>
#include <QtTest>

namespace {

// Returns at the first pixel whose alpha is above 128, so an icon that is fully transparent or
// only faintly drawn counts as empty.
bool hasOpaquePixels(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
    return false;
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void toolBarIcons_data()
    {
        QTest::addColumn<QString>("name");
        const char *const names[] = {
            // file tool bar, with both pictures of the association button
            "TBNewSti", "TBOpen", "TBSave", "TBSaveAs", "asso21", "asso22", "TBAbout",
            // picture tool bar
            "TBTransparent", "TBUndo", "TBRedo", "TBBmToClip", "TBBmToFile", "TBBmFromClip", "TBBmFromFile",
            // navigation tool bar
            "TBAddL", "TBPrivPic", "TBNextPic", "TBAddR", "TBDelPic",
            // palette buttons
            "TBDefPal", "TBLoadPal", "TBSavePal", "TBExchange",
            // tools, fill modes, tip sizes
            "TBMag", "TBErazor", "TBFill", "TBPen", "TBText", "TPAirBrush", "TBLine", "TBBoxes",
            "TBElipses", "TBEmpty", "TBNoBorder", "TBFillBorder", "TBLineMen", "tip1", "tip2",
            "tip3", "tip4", "tip5"};
        // One data row per icon name; the row name is the icon name.
        for (const char *name : names)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void toolBarIcons()
    {
        QFETCH(QString, name);
        const struct
        {
            QString path;
            int size;
        } files[] = {{":/icons/" + name + ".png", 16},
                     {":/icons/24/" + name + ".png", 24},
                     {":/icons/" + name + "@2x.png", 32}};
        // Each name needs three files: 16 pixels at the base path, 24 in the subfolder, and 32 as
        // the @2x file. Each must load, be square at that size, and show something.
        for (const auto &file : files) {
            const QImage image(file.path);
            QVERIFY2(!image.isNull(), qPrintable(file.path));
            QCOMPARE(image.size(), QSize(file.size, file.size));
            QVERIFY2(hasOpaquePixels(image), qPrintable(file.path));
        }
        const QIcon icon = varneloIcon(name);
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        // The icon built from the name must offer all three sizes.
        for (int size : {16, 24, 32})
            QVERIFY(sizes.contains(QSize(size, size)));
    }

    // An unknown name gives a null icon rather than some other picture.
    void unknownIconIsNull() { QVERIFY(varneloIcon(QStringLiteral("TBNothing")).isNull()); }

    // The pictures that tell states apart are not the same drawing.
    void distinctPictures_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("association states") << "asso21"
                                            << "asso22";
        QTest::newRow("to and from clipboard") << "TBBmToClip"
                                               << "TBBmFromClip";
        QTest::newRow("to and from file") << "TBBmToFile"
                                          << "TBBmFromFile";
        QTest::newRow("insert before and after") << "TBAddL"
                                                 << "TBAddR";
        QTest::newRow("tips 1 and 2") << "tip1"
                                      << "tip2";
        QTest::newRow("tips 4 and 5") << "tip4"
                                      << "tip5";
    }

    void distinctPictures()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // QImage comparison looks at size, format and pixels. Only the base 16-pixel files are
        // compared here.
        QVERIFY(QImage(":/icons/" + first + ".png") != QImage(":/icons/" + second + ".png"));
    }

    void programAndDocumentIcons()
    {
        for (const char *name : {":/icons/varnelo.png", ":/icons/sti-document.png"}) {
            const QImage image{QString::fromLatin1(name)};
            QVERIFY2(!image.isNull(), name);
            // Only a lower bound on width is checked; any larger picture passes.
            QVERIFY(image.width() >= 32);
        }
    }

    void cursors_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"CRAIR", "CRFILL", "CRPEN", "CRERA"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Each cursor is our drawing, and its hot spot lies on what is drawn.
    void cursors()
    {
        QFETCH(QString, name);
        const QCursor cursor = toolCursor(name);
        // A bitmap shape shows that the cursor is built from a picture and is not a standard
        // system shape.
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        const QImage image = cursor.pixmap().toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        const QPoint hot = cursor.hotSpot();
        QVERIFY(image.rect().contains(hot));
        bool drawn = false;
        // Searches the 3 × 3 pixels around the hot spot, clipped to the image, so a hot spot at
        // (0, 0) checks only four pixels; one clearly opaque pixel is enough.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(hot + QPoint(dx, dy)))
                    drawn = drawn || qAlpha(image.pixel(hot + QPoint(dx, dy))) > 128;
        QVERIFY2(drawn, qPrintable(QStringLiteral("%1,%2").arg(hot.x()).arg(hot.y())));
    }

    void missingCursorIsArrow()
    {
        QCOMPARE(toolCursor(QStringLiteral("CRNONE")).shape(), Qt::ArrowCursor);
        // An unknown name and an empty name both fall back to the arrow.
        QCOMPARE(toolCursor(QString()).shape(), Qt::ArrowCursor);
    }

    void aboutPicture()
    {
        const QPixmap picture(QStringLiteral(":/about/about.gif"));
        QVERIFY(!picture.isNull());
        // The About picture must be exactly 45 × 45.
        QCOMPARE(picture.size(), QSize(45, 45));
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
