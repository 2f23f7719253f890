// varnelo-cli gif: animations of the real samples as animated GIFs, read back
// by giflib.

#include "clirun.h"
#include "sti/sti.h"

#include <gif_lib.h>

#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>

namespace {

QString samplePath(const QString &name)
{
    return qEnvironmentVariable("VARNELO_SAMPLES") + QLatin1Char('/') + name;
}

bool loadSample(const QString &name, Sti &document)
{
    QFile file(samplePath(name));
    return file.open(QIODevice::ReadOnly) && document.Load(file);
}

struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

Gif readGif(const QString &path)
{
    int error = 0;
    Gif gif(DGifOpenFileName(QFile::encodeName(path).constData(), &error));
    if (gif && DGifSlurp(gif.get()) != GIF_OK)
        gif.reset();
    return gif;
}

} // namespace

class TestPreviews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writesAnimatedGif_data();
    void writesAnimatedGif();
    void refusesWhatMakesNoAnimation_data();
    void refusesWhatMakesNoAnimation();

private:
    QTemporaryDir m_dir;
};

void TestPreviews::initTestCase()
{
    if (!QFile::exists(samplePath(QStringLiteral("flam_exp.sti"))))
        QSKIP("no sample files");
    QVERIFY(m_dir.isValid());
}

void TestPreviews::writesAnimatedGif_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("firstPicture");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("delay"); // hundredths of a second
    QTest::newRow("every picture at 80 ms")
        << "flam_exp.sti" << QStringList{"--delay", "80"} << 0 << 20 << 8;
    QTest::newRow("second group, default delay")
        << "bullet_tracer.sti" << QStringList{"--group", "1"} << 2 << 7 << 10;
    QTest::newRow("first group, 104 ms rounded")
        << "bullet_tracer.sti" << QStringList{"--group=0", "--delay=104"} << 0 << 2 << 10;
    QTest::newRow("a collection, no delay")
        << "scroll-bar.sti" << QStringList{"--delay", "0"} << 0 << 6 << 0;
}

// Frames in order, each at its offset on a screen that holds them all, with
// its delay, index 0 transparent and its place cleared for the next; the
// document's palette; looping for ever; the pixels of one frame as decoded.
void TestPreviews::writesAnimatedGif()
{
    QFETCH(QString, sample);
    QFETCH(QStringList, options);
    QFETCH(int, firstPicture);
    QFETCH(int, frames);
    QFETCH(int, delay);
    const QString out = m_dir.filePath(sample + QStringLiteral(".gif"));
    const Run run =
        cli(QStringList{QStringLiteral("gif")} + options + QStringList{samplePath(sample), out});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);

    Sti document;
    QVERIFY(loadSample(sample, document));
    const Gif gif = readGif(out);
    QVERIFY(gif);
    QCOMPARE(gif->ImageCount, frames);
    QRect screen;
    for (int i = firstPicture; i < firstPicture + frames; ++i) {
        const StiPicture &picture = document.picture(i);
        screen |= QRect(picture.OffsetX, picture.OffsetY, picture.Width(), picture.Height());
    }
    QCOMPARE(QSize(gif->SWidth, gif->SHeight), screen.size());
    QVERIFY(gif->SColorMap);
    QCOMPARE(gif->SColorMap->ColorCount, 256);
    for (int c : {0, 1, 100, 255}) {
        const GifColorType colour = gif->SColorMap->Colors[c];
        QCOMPARE(qRgb(colour.Red, colour.Green, colour.Blue), document.Header.PaletteHandle[c]);
    }
    // The loop extension comes before the first frame.
    const SavedImage &first = gif->SavedImages[0];
    bool loops = false;
    for (int e = 0; e + 1 < first.ExtensionBlockCount; ++e)
        loops |= first.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
                 first.ExtensionBlocks[e].ByteCount == 11 &&
                 std::memcmp(first.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0 &&
                 first.ExtensionBlocks[e + 1].Bytes[0] == 1 &&
                 first.ExtensionBlocks[e + 1].Bytes[1] == 0 &&
                 first.ExtensionBlocks[e + 1].Bytes[2] == 0;
    QVERIFY(loops);
    for (int f = 0; f < frames; ++f) {
        const StiPicture &picture = document.picture(firstPicture + f);
        const GifImageDesc &place = gif->SavedImages[f].ImageDesc;
        QCOMPARE(QRect(place.Left, place.Top, place.Width, place.Height),
                 QRect(picture.OffsetX - screen.left(), picture.OffsetY - screen.top(),
                       picture.Width(), picture.Height()));
        GraphicsControlBlock control;
        QCOMPARE(DGifSavedExtensionToGCB(gif.get(), f, &control), GIF_OK);
        QCOMPARE(control.DelayTime, delay);
        QCOMPARE(control.TransparentColor, 0);
        QCOMPARE(control.DisposalMode, DISPOSE_BACKGROUND);
    }
    const int shown = frames / 2;
    const QImage pixels = document.picture(firstPicture + shown).PeekBitmap();
    const SavedImage &frame = gif->SavedImages[shown];
    for (int y = 0; y < pixels.height(); ++y)
        QVERIFY(std::memcmp(frame.RasterBits + y * pixels.width(), pixels.constScanLine(y),
                            std::size_t(pixels.width())) == 0);
}

void TestPreviews::refusesWhatMakesNoAnimation_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("a single page")
        << QStringList{"splash_russian.sti"} << 1 << "a single page (type code 4) is no animation";
    QTest::newRow("a group too many") << QStringList{"--group", "2", "bullet_tracer.sti"} << 1
                                      << "there is no group 2 (the file has 2)";
    QTest::newRow("a delay too long")
        << QStringList{"--delay", "10001", "flam_exp.sti"} << 2 << "--delay needs milliseconds";
    QTest::newRow("a group that is no number")
        << QStringList{"--group", "x", "flam_exp.sti"} << 2 << "--group needs a group number";
    QTest::newRow("two files") << QStringList{"flam_exp.sti", "bullet_tracer.sti"} << 2
                               << "gif needs one FILE and OUT.gif";
}

void TestPreviews::refusesWhatMakesNoAnimation()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    for (QString &a : arguments)
        if (a.endsWith(QLatin1String(".sti")))
            a = samplePath(a);
    const QString out = m_dir.filePath(QStringLiteral("refused.gif"));
    const Run run = cli(QStringList{QStringLiteral("gif")} + arguments + QStringList{out});
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TestPreviews)
#include "tst_previews.moc"
