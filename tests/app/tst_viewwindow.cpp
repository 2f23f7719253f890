// The parts of the window around the view: the status bar's texts and the
// picture strip, the strip tried on the real main window, offscreen.

#include "app/picturestrip.h"
#include "app/spinedit.h"
#include "app/statustexts.h"
#include "app/tstimain.h"
#include "canvas/canvasview.h"
#include "sti/pictureregistry.h"
#include "stifixtures.h"
#include "support/scripteddialogs.h"
#include "windowdriver.h"

#include <QCheckBox>
#include <QListView>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestViewWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusTexts_data();
    void statusTexts();

    void stripFollowsDocument();
    void stripClickGoesToPicture();
    void stripShowsCommittedEdits();
    void stripMarksKeyFrames();
    void stripOnLargeFont();

private:
    TSTIMain &w() { return *m_window; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void open(const QString &file) { openThroughButton(w(), m_dialogs, file); }
    QListView &strip() { return *w().DStrip->list(); }
    QImage thumbnail(int row)
    {
        return strip().model()->index(row, 0).data(Qt::DecorationRole).value<QImage>();
    }
    void clickThumbnail(int row);

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TSTIMain> m_window;
};

void TestViewWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("VARNELO_INI", path(QStringLiteral("Varnelo.ini")).toUtf8());
    QVERIFY(writeIndexedSti(path("five.sti"), MultiPage, {{6, 4}, {6, 4}, {5, 3}, {4, 4}, {6, 4}}));
    QVERIFY(writeIndexedSti(path("anim.sti"), Animation,
                            {{4, 3, 0, 0, true}, {4, 3}, {4, 3, 0, 0, true}, {4, 3}}));
}

void TestViewWindow::init()
{
    QFile::remove(path(QStringLiteral("Varnelo.ini")));
    m_window = std::make_unique<TSTIMain>(QString(), &m_dialogs);
    w().resize(1000, 700);
    w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w()));
}

void TestViewWindow::cleanup()
{
    if (m_window)
        m_window->State.Modified = false; // no save question on close
    m_window.reset();
    m_dialogs.verifyAllTaken(false);
}

void TestViewWindow::clickThumbnail(int row)
{
    const QModelIndex index = strip().model()->index(row, 0);
    strip().scrollTo(index);
    const QRect place = strip().visualRect(index);
    QVERIFY(strip().viewport()->rect().contains(place.center()));
    QTest::mouseClick(strip().viewport(), Qt::LeftButton, {}, place.center());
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
    QCOMPARE(strip().currentIndex().row(), w().State.CurrentPicture);
    w().TBNextPic->click();
    QCOMPARE(strip().currentIndex().row(), w().State.CurrentPicture);
}

void TestViewWindow::stripClickGoesToPicture()
{
    open(path("five.sti"));
    w().TBNextPic->click(); // the picture-number box now says 1
    clickThumbnail(3);
    QCOMPARE(w().State.CurrentPicture, 3);
    QCOMPARE(w().State.ShownPicture, 3);
    QCOMPARE(w().CSENrPic->text(), QStringLiteral("3"));
    QCOMPARE(w().TBSelPic->value(), 3);
    QCOMPARE(strip().currentIndex().row(), 3);
}

void TestViewWindow::stripShowsCommittedEdits()
{
    open(path("five.sti"));
    const QRgb before = thumbnail(0).pixel(0, 0);
    QCOMPARE(before, toQRgb(ColourValue(w().State.Document.PaletteEntry(1))));
    // A stroke in the view, committed by stepping on.
    const QRgb stroke = toQRgb(ColourValue(w().State.Document.PaletteEntry(9)));
    w().P1->view().setPixel(0, 0, stroke);
    w().P1->viewChanged();
    w().State.ViewDirty = true;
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
    QCOMPARE(w().State.CurrentPicture, 7100);
    QCOMPARE(w().CSENrPic->text(), QStringLiteral("7100"));
}

QTEST_MAIN(TestViewWindow)
#include "tst_viewwindow.moc"
