// varnelo-cli gif and sheet: the real samples as animated GIFs, read back by
// giflib, and as sprite sheets, read back by Qt and imported again.

#include "clirun.h"
#include "sti/animatedgif.h"
#include "sti/sti.h"

#include "support/gifread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>

namespace {

// Joins the folder named by VARNELO_SAMPLES with a sample's file name; initTestCase skips every
// test when flam_exp.sti is not found along this path.
QString samplePath(const QString &name)
{
    return qEnvironmentVariable("VARNELO_SAMPLES") + QLatin1Char('/') + name;
}

// Load is called only after the open succeeds, so the result is false when the sample is missing,
// unreadable or rejected by Sti::Load.
bool loadSample(const QString &name, Sti &document)
{
    QFile file(samplePath(name));
    return file.open(QIODevice::ReadOnly) && document.Load(file);
}

// Where the sheet's JSON puts frame, checked against picture: its size, a
// place inside the sheet, its offsets and the sheet's pixels there. The
// caller stops when the test failed.
QRect verifyFrame(const QJsonObject &frame, const StiPicture &picture, const QImage &sheet)
{
    // Missing keys read as 0 through toInt, so a frame without a "frame" object yields an empty
    // rect at the origin, and the size check fails for it.
    const QJsonObject place = frame.value(QStringLiteral("frame")).toObject();
    const QRect rect(
        place.value(QStringLiteral("x")).toInt(), place.value(QStringLiteral("y")).toInt(),
        place.value(QStringLiteral("w")).toInt(), place.value(QStringLiteral("h")).toInt());
    // QCOMPARE and QVERIFY end with a plain return, which cannot compile in a function returning
    // QRect. The checks therefore run in a void lambda, and each caller asks
    // QTest::currentTestFailed afterwards.
    [&] {
        QCOMPARE(rect.size(), QSize(picture.Width(), picture.Height()));
        // Containment is checked before the row comparison, so a rect reaching past the sheet
        // fails here instead of reading outside the image's rows.
        QVERIFY(sheet.rect().contains(rect));
        const QJsonObject offset = frame.value(QStringLiteral("offset")).toObject();
        QCOMPARE(offset.value(QStringLiteral("x")).toInt(), int(picture.OffsetX));
        QCOMPARE(offset.value(QStringLiteral("y")).toInt(), int(picture.OffsetY));
        // Each row compares width bytes, one index per pixel as in the Indexed8 sheet. For a frame
        // at x=40, row y compares sheet bytes 40 to 40+w-1 of scan line rect.y()+y with row y of
        // the picture.
        const QImage pixels = picture.PeekBitmap();
        for (int y = 0; y < rect.height(); ++y)
            QVERIFY(std::memcmp(sheet.constScanLine(rect.y() + y) + rect.x(),
                                pixels.constScanLine(y), std::size_t(rect.width())) == 0);
    }();
    // The rect is returned even when a check failed, so callers must stop before relying on it.
    return rect;
}

} // namespace

// QTest calls initTestCase first, then runs each slot that has a _data twin once per row that the
// twin adds.
class TestPreviews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writesAnimatedGif_data();
    void writesAnimatedGif();
    void gifIsTheSameOnAnyNumberOfThreads_data();
    void gifIsTheSameOnAnyNumberOfThreads();
    void refusesWhatMakesNoAnimation_data();
    void refusesWhatMakesNoAnimation();
    void writesSheet_data();
    void writesSheet();
    void writesSheetOfChosenPictures_data();
    void writesSheetOfChosenPictures();
    void refusesPictureLists_data();
    void refusesPictureLists();
    void importsSheetByteForByte_data();
    void importsSheetByteForByte();
    void refusesSheetsItCannotImport_data();
    void refusesSheetsItCannotImport();

private:
    // All test functions write into this one folder, which is removed with the object. Rows that
    // reuse a file name overwrite each other's output.
    QTemporaryDir m_dir;
};

void TestPreviews::initTestCase()
{
    // The existence of one sample stands for the whole set. QSKIP in initTestCase skips every test
    // in the class.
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
    // Delays are given in milliseconds and expected in GIF hundredths: 80 gives 8, and 104 gives
    // 10 after rounding. Without --delay the expected value is 10.
    QTest::newRow("every picture at 80 ms")
        << "flam_exp.sti" << QStringList{"--delay", "80"} << 0 << 20 << 8;
    // In bullet_tracer.sti, group 0 holds pictures 0 and 1, and group 1 holds the 7 pictures from
    // picture 2.
    QTest::newRow("second group, default delay")
        << "bullet_tracer.sti" << QStringList{"--group", "1"} << 2 << 7 << 10;
    QTest::newRow("first group, 104 ms rounded")
        << "bullet_tracer.sti" << QStringList{"--group=0", "--delay=104"} << 0 << 2 << 10;
    QTest::newRow("a collection, no delay")
        << "scroll-bar.sti" << QStringList{"--delay", "0"} << 0 << 6 << 0;
    // "9,4-8" is expected to give pictures 4 to 9 in ascending order, so the animation starts at
    // picture 4 and has 6 frames.
    QTest::newRow("chosen pictures, in the file's order")
        << "flam_exp.sti" << QStringList{"--pictures", "9,4-8"} << 4 << 6 << 10;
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
    // The command line is built as: gif, the row's options, the sample path, then the output path.
    const Run run =
        cli(QStringList{QStringLiteral("gif")} + options + QStringList{samplePath(sample), out});
    // The error text is compared before the exit code, so a failing run shows its message in the
    // test log.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);

    Sti document;
    QVERIFY(loadSample(sample, document));
    const Gif gif = readGif(out);
    QVERIFY(gif);
    QCOMPARE(gif->ImageCount, frames);
    // The screen is the union of every frame's rect in document coordinates, and a null QRect adds
    // nothing to the union. For example, frames at (-3,2) of size 10x4 and at (0,0) of size 5x5
    // span x from -3 to 6 and y from 0 to 5, giving a 10x6 screen.
    QRect screen;
    for (int i = firstPicture; i < firstPicture + frames; ++i) {
        const StiPicture &picture = document.picture(i);
        screen |= QRect(picture.OffsetX, picture.OffsetY, picture.Width(), picture.Height());
    }
    // Only the size is compared, because the GIF screen always starts at 0,0. Frame places are
    // shifted by the screen's top-left corner below.
    QCOMPARE(QSize(gif->SWidth, gif->SHeight), screen.size());
    QVERIFY(gif->SColorMap);
    QCOMPARE(gif->SColorMap->ColorCount, 256);
    // Four sample entries of the 256-colour global map are compared with the document's palette.
    for (int c : {0, 1, 100, 255}) {
        const GifColorType colour = gif->SColorMap->Colors[c];
        QCOMPARE(qRgb(colour.Red, colour.Green, colour.Blue), document.Header.PaletteHandle[c]);
    }
    // The loop extension comes before the first frame.
    const SavedImage &first = gif->SavedImages[0];
    bool loops = false;
    // The bound is e+1 because giflib stores the loop count's data sub-block as the entry after
    // the NETSCAPE2.0 application block. Its bytes are sub-block id 1 followed by a little-endian
    // loop count, where 0 means repeat for ever.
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
        // Each frame is placed at its offset minus the screen's top-left corner. In the example
        // above, offset (-3,2) on a screen whose left is -3 and top is 0 lands at (0,2).
        QCOMPARE(QRect(place.Left, place.Top, place.Width, place.Height),
                 QRect(picture.OffsetX - screen.left(), picture.OffsetY - screen.top(),
                       picture.Width(), picture.Height()));
        GraphicsControlBlock control;
        // giflib reads frame f's graphics control extension from its saved extension blocks into
        // control.
        QCOMPARE(DGifSavedExtensionToGCB(gif.get(), f, &control), GIF_OK);
        QCOMPARE(control.DelayTime, delay);
        QCOMPARE(control.TransparentColor, 0);
        // DISPOSE_BACKGROUND clears the frame's area before the next frame is drawn, and index 0
        // is the transparent colour.
        QCOMPARE(control.DisposalMode, DISPOSE_BACKGROUND);
    }
    // One frame from the middle is compared pixel by pixel: frame 10 of 20, or frame 3 of 6.
    const int shown = frames / 2;
    const QImage pixels = document.picture(firstPicture + shown).PeekBitmap();
    const SavedImage &frame = gif->SavedImages[shown];
    // RasterBits packs rows at exactly the frame width, while QImage scan lines may be padded. The
    // comparison therefore goes row by row, using pixels.width() as the GIF stride.
    for (int y = 0; y < pixels.height(); ++y)
        QVERIFY(std::memcmp(frame.RasterBits + y * pixels.width(), pixels.constScanLine(y),
                            std::size_t(pixels.width())) == 0);
}

void TestPreviews::gifIsTheSameOnAnyNumberOfThreads_data()
{
    QTest::addColumn<QString>("sample");
    QTest::newRow("an animation of 20 pictures") << "flam_exp.sti";
    QTest::newRow("711 items of many sizes") << "mdp1items.sti";
    QTest::newRow("7108 glyphs") << "hugefont.sti";
}

// Frames encoded on several threads come out in their order, each whole, in
// the bytes one thread writes; a picture being edited (kept decoded) goes in
// as it shows.
void TestPreviews::gifIsTheSameOnAnyNumberOfThreads()
{
    QFETCH(QString, sample);
    Sti document;
    QVERIFY(loadSample(sample, document));
    // The edited picture sits a third of the way in: picture 6 of 20, or picture 237 of 711.
    const int edited = document.count() / 3;
    // The picture is changed through its decoded bitmap, setting index 7 at (0,0). The frame
    // checks below read it back through PeekBitmap, so every encoding must include this edit.
    QImage *bitmap = document.picture(edited).GetBitmap();
    QVERIFY(bitmap);
    bitmap->setPixel(0, 0, 7);
    QString error;
    AnimatedGif::Options oneThread;
    oneThread.threads = 1;
    // The single-thread output is the reference. An empty result means the encode failed, and
    // error then holds the reason.
    const QByteArray serial = AnimatedGif::encode(document, oneThread, error);
    QVERIFY2(!serial.isEmpty(), qPrintable(error));
    // Runs with 2 and 8 threads must match the reference byte for byte, not only decode to the
    // same frames.
    for (int threads : {2, 8}) {
        AnimatedGif::Options options;
        options.threads = threads;
        QVERIFY(AnimatedGif::encode(document, options, error) == serial);
    }
    const Gif gif = readGif(serial);
    QVERIFY(gif);
    // With default options every picture becomes one frame, in document order.
    QCOMPARE(gif->ImageCount, document.count());
    for (int f = 0; f < document.count(); ++f) {
        const QImage pixels = document.picture(f).PeekBitmap();
        const SavedImage &frame = gif->SavedImages[f];
        // Sizes are checked first, so a row comparison never reads past a frame of a different
        // size.
        QCOMPARE(QSize(frame.ImageDesc.Width, frame.ImageDesc.Height), pixels.size());
        for (int y = 0; y < pixels.height(); ++y)
            QVERIFY2(std::memcmp(frame.RasterBits + y * pixels.width(), pixels.constScanLine(y),
                                 std::size_t(pixels.width())) == 0,
                     qPrintable(QStringLiteral("frame %1, row %2").arg(f).arg(y)));
    }
}

void TestPreviews::refusesWhatMakesNoAnimation_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("a single page")
        << QStringList{"splash_russian.sti"} << 1 << "a single page (type code 4) is no animation";
    // The file has groups 0 and 1, so group 2 is refused with code 1.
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
    // Only .sti arguments are turned into sample paths, so option values such as "2" or "x" pass
    // through unchanged.
    for (QString &a : arguments)
        if (a.endsWith(QLatin1String(".sti")))
            a = samplePath(a);
    const QString out = m_dir.filePath(QStringLiteral("refused.gif"));
    const Run run = cli(QStringList{QStringLiteral("gif")} + arguments + QStringList{out});
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refused run must leave no output file behind.
    QVERIFY(!QFile::exists(out));
}

void TestPreviews::writesSheet_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("rowsPerGroup");
    QTest::newRow("an animation in a grid") << "flam_exp.sti" << false;
    QTest::newRow("an animation, a row per group") << "bullet_tracer.sti" << true;
    QTest::newRow("a collection of odd sizes in a grid") << "scroll-bar.sti" << false;
}

// The PNG holds every picture's indices at the place the JSON names, with the
// file's palette; the JSON has a frame per picture with its size, offsets and
// duration, and a tag per group, in Aseprite's layout.
void TestPreviews::writesSheet()
{
    QFETCH(QString, sample);
    QFETCH(bool, rowsPerGroup);
    // The JSON is expected beside the PNG, named by its complete base name: flam_exp.sti.png pairs
    // with flam_exp.sti.json.
    const QString png = m_dir.filePath(sample + QStringLiteral(".png"));
    QStringList arguments{QStringLiteral("sheet")};
    if (rowsPerGroup)
        arguments << QStringLiteral("--rows");
    const Run run = cli(arguments + QStringList{samplePath(sample), png});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);

    Sti document;
    QVERIFY(loadSample(sample, document));
    const QImage sheet(png);
    // The sheet must stay Indexed8 for verifyFrame's byte comparison to compare palette indices.
    QCOMPARE(sheet.format(), QImage::Format_Indexed8);
    for (int c : {1, 100, 255})
        QCOMPARE(sheet.color(c), document.Header.PaletteHandle[c]);
    QFile jsonFile(m_dir.filePath(QFileInfo(png).completeBaseName() + QStringLiteral(".json")));
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(jsonFile.readAll()).object();
    const QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    // meta.image holds only the PNG's file name, with no folder part.
    QCOMPARE(meta.value(QStringLiteral("image")).toString(), QFileInfo(png).fileName());
    QCOMPARE(meta.value(QStringLiteral("size")).toObject().value(QStringLiteral("w")).toInt(),
             sheet.width());
    QCOMPARE(meta.value(QStringLiteral("size")).toObject().value(QStringLiteral("h")).toInt(),
             sheet.height());
    const QJsonArray frames = json.value(QStringLiteral("frames")).toArray();
    QCOMPARE(frames.size(), qsizetype(document.count()));
    // A group starts at picture 0 and at each KeyFrame picture. There is one tag per group, and
    // each tag's "from" must equal its group's first picture.
    std::vector<int> groupStarts;
    for (int i = 0; i < document.count(); ++i)
        if (i == 0 || document.picture(i).KeyFrame)
            groupStarts.push_back(i);
    const QJsonArray tags = meta.value(QStringLiteral("frameTags")).toArray();
    QCOMPARE(tags.size(), qsizetype(groupStarts.size()));
    for (qsizetype t = 0; t < tags.size(); ++t)
        QCOMPARE(tags[t].toObject().value(QStringLiteral("from")).toInt(),
                 groupStarts[std::size_t(t)]);
    // Starting at -1 makes picture 0, whose y is at least 0 inside the sheet, count as the start
    // of a new row.
    int lastTop = -1;
    for (int i = 0; i < document.count(); ++i) {
        const StiPicture &picture = document.picture(i);
        const QJsonObject frame = frames[i].toObject();
        const QRect rect = verifyFrame(frame, picture, sheet);
        // verifyFrame cannot end this function itself, so the test stops here before later checks
        // use a bad rect.
        if (QTest::currentTestFailed())
            return;
        // Every frame is expected to carry a duration of 100.
        QCOMPARE(frame.value(QStringLiteral("duration")).toInt(), 100);
        // A row per group: a new group starts a row below, its pictures share it.
        if (rowsPerGroup) {
            const bool starts = i == 0 || picture.KeyFrame;
            // In row mode y grows exactly at a group start; any other picture stays on the row of
            // the one before it and never sits at x=0.
            QCOMPARE(rect.y() > lastTop, starts);
            QVERIFY(starts || rect.x() > 0);
        }
        lastTop = rect.y();
    }
}

void TestPreviews::writesSheetOfChosenPictures_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("rowsPerGroup");
    QTest::addColumn<QList<int>>("pictures");
    QTest::newRow("a range and a single") << "flam_exp.sti"
                                          << "0-3,7" << false << QList<int>{0, 1, 2, 3, 7};
    QTest::newRow("a single picture") << "flam_exp.sti"
                                      << "5" << false << QList<int>{5};
    QTest::newRow("out of order, one twice") << "flam_exp.sti"
                                             << "12, 3-4,4" << false << QList<int>{3, 4, 12};
    // Pictures 1 to 3 of bullet_tracer.sti span group 0's last picture and group 1's first two, so
    // two tags are expected, starting at frames 0 and 1.
    QTest::newRow("across two groups, a row per group") << "bullet_tracer.sti"
                                                        << "1-3" << true << QList<int>{1, 2, 3};
    // A list naming all 9 pictures makes the sheet whole, so it can be imported.
    QTest::newRow("every picture is the whole file")
        << "bullet_tracer.sti"
        << "0-8" << false << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
}

// The chosen pictures, each once in the file's order, named after their
// number in the file, with their sizes, offsets and pixels; tags per group
// among them. Only the sheet of every picture carries what import needs.
void TestPreviews::writesSheetOfChosenPictures()
{
    QFETCH(QString, sample);
    QFETCH(QString, list);
    QFETCH(bool, rowsPerGroup);
    QFETCH(QList<int>, pictures);
    // Every row writes chosen.png and chosen.json, replacing the previous row's output.
    const QString png = m_dir.filePath(QStringLiteral("chosen.png"));
    QStringList arguments{QStringLiteral("sheet"), QStringLiteral("--pictures=") + list};
    if (rowsPerGroup)
        arguments << QStringLiteral("--rows");
    const Run run = cli(arguments + QStringList{samplePath(sample), png});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);

    Sti document;
    QVERIFY(loadSample(sample, document));
    const QImage sheet(png);
    QCOMPARE(sheet.format(), QImage::Format_Indexed8);
    QFile jsonFile(m_dir.filePath(QStringLiteral("chosen.json")));
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(jsonFile.readAll()).object();
    const QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    const QJsonArray frames = json.value(QStringLiteral("frames")).toArray();
    QCOMPARE(frames.size(), pictures.size());
    QList<int> firstOfGroup;
    for (qsizetype f = 0; f < frames.size(); ++f) {
        const int index = pictures[f];
        const StiPicture &picture = document.picture(index);
        const QJsonObject frame = frames[f].toObject();
        // Frame names use the picture's number in the file, not its position in the list: picture
        // 7 as the fifth frame is still named "chosen 7".
        QCOMPARE(frame.value(QStringLiteral("filename")).toString(),
                 QStringLiteral("chosen %1").arg(index));
        verifyFrame(frame, picture, sheet);
        if (QTest::currentTestFailed())
            return;
        // Group starts are recorded as positions among the chosen frames. The first chosen picture
        // always opens a group, and so does any chosen KeyFrame picture.
        if (f == 0 || picture.KeyFrame)
            firstOfGroup << int(f);
    }
    const QJsonArray tags = meta.value(QStringLiteral("frameTags")).toArray();
    QCOMPARE(tags.size(), firstOfGroup.size());
    for (qsizetype t = 0; t < tags.size(); ++t)
        QCOMPARE(tags[t].toObject().value(QStringLiteral("from")).toInt(), firstOfGroup[t]);

    // The Varnelo manifest in meta is present only when every picture was chosen, and only then
    // does import succeed with code 0; otherwise it fails with code 1.
    const bool whole = pictures.size() == document.count();
    QCOMPARE(meta.contains(QStringLiteral("varnelo")), whole);
    const QString rebuilt = m_dir.filePath(QStringLiteral("chosen.sti"));
    const Run back = cli({QStringLiteral("import"), jsonFile.fileName(), rebuilt});
    QCOMPARE(back.code, whole ? 0 : 1);
    if (!whole)
        QVERIFY2(back.err.contains(QLatin1String("not a Varnelo sheet of a whole file")),
                 qPrintable(back.err));
    QCOMPARE(QFile::exists(rebuilt), whole);
    // The rebuilt file is removed so that the next row's existence check starts from nothing.
    QFile::remove(rebuilt);
}

void TestPreviews::refusesPictureLists_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the command, before FILE and OUT
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // flam_exp.sti has 20 pictures, numbered 0 to 19, so 20 is refused with code 1, and so is a
    // range that reaches it.
    QTest::newRow("a number beyond the file") << QStringList{"--pictures", "3,20"} << "sheet" << 1
                                              << "there is no picture 20 (the file has 20";
    QTest::newRow("a range reaching beyond the file")
        << QStringList{"--pictures=15-25"} << "gif" << 1 << "there is no picture 20";
    QTest::newRow("an empty list")
        << QStringList{"--pictures="} << "sheet" << 2 << "--pictures needs a list";
    // With nothing after --pictures, the sample path is read as the list and refused as
    // unreadable.
    QTest::newRow("the file taken for the list")
        << QStringList{"--pictures"} << "sheet" << 2 << "is neither a picture number";
    QTest::newRow("for another command")
        << QStringList{"--pictures", "1"} << "export" << 2 << "--pictures belongs to sheet and gif";
    QTest::newRow("a word") << QStringList{"--pictures", "1-x"} << "sheet" << 2
                            << "\"1-x\" is neither a picture number nor a range";
    QTest::newRow("a trailing comma")
        << QStringList{"--pictures", "1,"} << "gif" << 2 << "\"\" is neither";
    QTest::newRow("a negative number")
        << QStringList{"--pictures", "-1"} << "sheet" << 2 << "\"-1\" is neither";
    QTest::newRow("a range backwards")
        << QStringList{"--pictures", "5-2"} << "sheet" << 2 << "the range 5-2 runs backwards";
    QTest::newRow("with a group") << QStringList{"--pictures", "1", "--group", "0"} << "gif" << 2
                                  << "--group or --pictures, not both";
}

// Lists that cannot be read are a wrong command line; a picture the file
// does not have makes the file fail. Nothing is written either way.
void TestPreviews::refusesPictureLists()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(QString, message);
    // The output name ends in .gif for the gif command and .png otherwise, including for export.
    const QString out = m_dir.filePath(QStringLiteral("refused-list.") +
                                       (command == QLatin1String("gif") ? "gif" : "png"));
    // Every row runs against flam_exp.sti.
    const Run run = cli(QStringList{command} + arguments +
                        QStringList{samplePath(QStringLiteral("flam_exp.sti")), out});
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(out));
}

void TestPreviews::importsSheetByteForByte_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("rowsPerGroup");
    QTest::newRow("animation, a row per group") << "bullet_tracer.sti" << true;
    QTest::newRow("animation in a grid") << "flam_exp.sti" << false;
    QTest::newRow("item sheet") << "mdp1items.sti" << false;
    QTest::newRow("streams not in the usual form") << "scroll-bar.sti" << false;
}

// A sheet and its JSON build the file they were made of again.
void TestPreviews::importsSheetByteForByte()
{
    QFETCH(QString, sample);
    QFETCH(bool, rowsPerGroup);
    // The round- prefix keeps these sheets apart from writesSheet's files in the shared folder.
    const QString png = m_dir.filePath(QStringLiteral("round-") + sample + QStringLiteral(".png"));
    QStringList arguments{QStringLiteral("sheet")};
    if (rowsPerGroup)
        arguments << QStringLiteral("--rows");
    // Only the exit code is checked here; writesSheet checks the sheet's contents.
    QCOMPARE(cli(arguments + QStringList{samplePath(sample), png}).code, 0);
    const QString json =
        m_dir.filePath(QFileInfo(png).completeBaseName() + QStringLiteral(".json"));
    const QString rebuilt = m_dir.filePath(QStringLiteral("rebuilt-") + sample);
    const Run run = cli({QStringLiteral("import"), json, rebuilt});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    QFile original(samplePath(sample));
    QFile again(rebuilt);
    QVERIFY(original.open(QIODevice::ReadOnly) && again.open(QIODevice::ReadOnly));
    // The rebuilt file must match the sample's bytes exactly, not just hold the same pictures.
    QVERIFY(original.readAll() == again.readAll());
}

void TestPreviews::refusesSheetsItCannotImport_data()
{
    QTest::addColumn<QString>("edit"); // what is done to a good sheet's JSON
    QTest::addColumn<QString>("message");
    QTest::newRow("a sheet of another program") << "drop meta.varnelo"
                                                << "not a Varnelo sheet";
    QTest::newRow("a frame less") << "drop a frame"
                                  << "19 frames for 20 pictures";
    QTest::newRow("a frame of another size") << "widen a frame"
                                             << "frame 3 is not a";
    QTest::newRow("an image elsewhere") << "image in a folder"
                                        << "meta.image must name a file";
    // The frames are cut into files of a temporary folder, named there.
    QTest::newRow("a frame file outside") << "frame file outside"
                                          << "";
}

void TestPreviews::refusesSheetsItCannotImport()
{
    QFETCH(QString, edit);
    QFETCH(QString, message);
    // Each row makes a fresh sheet from flam_exp.sti, so the edits of earlier rows never pile up.
    const QString png = m_dir.filePath(QStringLiteral("refused.png"));
    QCOMPARE(cli({QStringLiteral("sheet"), samplePath(QStringLiteral("flam_exp.sti")), png}).code,
             0);
    const QString jsonPath = m_dir.filePath(QStringLiteral("refused.json"));
    QFile file(jsonPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // QJsonObject and QJsonArray are values, so each edited part is assigned back into its parent
    // before the file is written.
    QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    QJsonArray frames = json.value(QStringLiteral("frames")).toArray();
    if (edit == QLatin1String("drop meta.varnelo")) {
        meta.remove(QStringLiteral("varnelo"));
    } else if (edit == QLatin1String("drop a frame")) {
        // Dropping the last frame leaves 19 frames for the 20 pictures.
        frames.removeLast();
    } else if (edit == QLatin1String("widen a frame")) {
        QJsonObject frame = frames[3].toObject();
        QJsonObject place = frame.value(QStringLiteral("frame")).toObject();
        // Frame 3 is widened by one pixel, so its size no longer matches picture 3.
        place[QStringLiteral("w")] = place.value(QStringLiteral("w")).toInt() + 1;
        frame[QStringLiteral("frame")] = place;
        frames[3] = frame;
    } else if (edit == QLatin1String("image in a folder")) {
        // meta.image is given a folder part pointing outside the sheet's folder.
        meta[QStringLiteral("image")] = QStringLiteral("../refused.png");
    } else {
        // The remaining row, "frame file outside", aims the first picture's file at an absolute
        // path and the palette at a path above the sheet's folder.
        QJsonObject manifest = meta.value(QStringLiteral("varnelo")).toObject();
        QJsonArray pictures = manifest.value(QStringLiteral("pictures")).toArray();
        QJsonObject picture = pictures[0].toObject();
        picture[QStringLiteral("file")] = m_dir.filePath(QStringLiteral("escaped.png"));
        pictures[0] = picture;
        manifest[QStringLiteral("pictures")] = pictures;
        manifest[QStringLiteral("palette")] = QStringLiteral("../escaped.act");
        meta[QStringLiteral("varnelo")] = manifest;
    }
    json[QStringLiteral("meta")] = meta;
    json[QStringLiteral("frames")] = frames;
    // Truncate drops the old bytes, so a shorter edited JSON leaves no tail of the original
    // behind.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(json).toJson());
    file.close();
    const QString out = m_dir.filePath(QStringLiteral("refused.sti"));
    const Run run = cli({QStringLiteral("import"), jsonPath, out});
    // An empty message marks the only row whose import is expected to succeed.
    if (message.isEmpty()) {
        // Imported as any sheet, nothing written where the JSON pointed.
        QCOMPARE(run.code, 0);
        // Neither path named in the manifest may exist after the import.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("escaped.png"))));
        QVERIFY(
            !QFile::exists(QDir(m_dir.path()).absoluteFilePath(QStringLiteral("../escaped.act"))));
        // Removing the output keeps it from being found by a later run's existence check.
        QVERIFY(QFile::remove(out));
        return;
    }
    // Every refused sheet exits with code 1 and writes no output file.
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(out));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestPreviews)
#include "tst_previews.moc"
