// varnelo-cli: info, export, import and palette, with round trips of every
// kind of file, edited pictures, broken folders and exit codes.

#include "cli/commands.h"
#include "cli/progress.h"
#include "clirun.h"
#include "colour/matching.h"
#include "sti/codec.h"
#include "sti/colourvalue.h"
#include "sti/pngfile.h"
#include "sti/sti.h"
#include "sti/stibytes.h"
#include "support/fullfilesystem.h"
#include "support/handmadepng.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // True only when the file opened for writing and every byte went in. WriteOnly truncates an
    // existing file, so earlier output can be overwritten with shorter bytes.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A picture of w x h with transparent runs, literal runs longer than 127
// and many different indices.
Fixture::Picture picture(int width, int height, int seed, int offsetX = 0, int offsetY = 0)
{
    // Pixel (x, y) is 0 when ((x + seed) / 3 + y) % 5 == 0, otherwise 1 + (7x + 13y + seed) % 255,
    // so opaque pixels take indices 1 to 255. Because of the integer division, zeros fall in
    // groups of up to three columns in every fifteen, and the groups move three columns from row
    // to row. For seed 1, (0, 0) gives (1 / 3 + 0) % 5 = 0, a zero, while (2, 0) gives 3 / 3 = 1
    // and so index 1 + 15 % 255 = 16.
    QImage image(width, height, QImage::Format_Indexed8);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = ((x + seed) / 3 + y) % 5 == 0 ? 0 : uchar(1 + (x * 7 + y * 13 + seed) % 255);
    }
    // The RLE bytes from StiCodec::encodeRle become the picture's data, with the width, height and
    // offsets stored beside them.
    return {StiCodec::encodeRle(image), width, height, offsetX, offsetY};
}

// A picture without pixels still has its rows: 0 x h is h end-of-row bytes.
Fixture::Picture emptyPicture(int width, int height)
{
    // Width 0 gives one zero byte per row, height bytes in all. Any other width, as in
    // emptyPicture(4, 0), gives no bytes, which for height 0 are all of its rows. Both kinds carry
    // offsets 3 and -3.
    return {QByteArray(width == 0 ? height : 0, '\0'), width, height, 3, -3};
}

QList<Fixture::Picture> collection()
{
    // Six pictures: 0 is 300 x 3 at offsets -5, 7; 2 is 17 x 9 at -32768 and 32767, the ends of
    // the signed 16-bit range; 3 and 4 hold no pixels; 5 is 130 x 1. Tests below rely on these
    // indices, such as picture_0003.png never being written and picture 2 being 17 x 9.
    return {picture(300, 3, 1, -5, 7), picture(1, 1, 2),   picture(17, 9, 3, -32768, 32767),
            emptyPicture(0, 3),        emptyPicture(4, 0), picture(130, 1, 4)};
}

QByteArray singlePage(int width, int height)
{
    // The generator is seeded with the width, so a size gives the same bytes on every run, and two
    // calls for 640 x 480 build equal files.
    QRandomGenerator random{quint32(width)};
    // Two bytes per pixel, which decoded() reads back through StiCodec::decodeHighColour. For 640
    // x 480 that is 614400 bytes, the figure that the size-disagreement row of
    // damageIsReported_data sets against 1000.
    QByteArray pixels(2 * width * height, Qt::Uninitialized);
    for (char &c : pixels)
        c = char(random.bounded(256));
    // The third argument is the pixel data size written into the file. Passing pixels.size() keeps
    // it in step with the bytes, unlike the damaged row in damageIsReported_data that gives 1000.
    return Fixture::singlePage(width, height, std::uint32_t(pixels.size()), pixels);
}

// An animation whose records hold junk beside the key-frame bytes and a group
// length that does not count its group: both must come back as they were.
QByteArray animation()
{
    // Picture i is (6 + i) x 4 at offsets -i, i. For i = 3 that is 9 x 4 at -3, 3, the line
    // infoText expects for picture 3.
    QList<Fixture::Picture> pictures;
    for (int i = 0; i < 5; ++i)
        pictures.append(picture(6 + i, 4, i, -i, i));
    // One record for each of the five pictures. Whatever Fixture::record puts in them must come
    // back byte for byte through export and import in roundTrip.
    const QList<QByteArray> records{Fixture::record(99, 2, 'j'), Fixture::record(0, 0, 'k'),
                                    Fixture::record(3, 2), Fixture::record(7, 0, 'z'),
                                    Fixture::record(0, 0)};
    // Built with the Animation type code; infoText expects "type code 41 (animation)" for this
    // file.
    return Fixture::indexedFile(Animation, pictures, records);
}

// Reads a file on disk into document through Sti::Load. It is false when the file cannot be opened
// or loaded, so callers wrap it in QVERIFY.
bool loadDocument(Sti &document, const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && document.Load(file);
}

// Every file below folder, in its subfolders too, with its bytes; a file on
// its own under its name.
QMap<QString, QByteArray> tree(const QString &folder)
{
    // Keys are paths relative to folder, so two trees compare equal only when the same names hold
    // the same bytes.
    QMap<QString, QByteArray> files;
    // When the path is a file, as a run's output can be, it appears alone under its file name.
    // This lets parallelRunMatchesSerial compare a file result the same way as a folder.
    if (QFileInfo(folder).isFile())
        files.insert(QFileInfo(folder).fileName(), readFile(folder));
    const QDir dir(folder);
    // Hidden files and every subfolder are included, so a stray file anywhere below the output
    // changes the map.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files.insert(dir.relativeFilePath(file), readFile(file));
    }
    return files;
}

// A collection of many pictures of varied sizes, for work split by picture.
QByteArray largeFile(int pictures)
{
    // Pictures 7, 57, 107 and every 50th after them hold no pixels at 0 x 2. The others cycle
    // through widths 1 to 37 and heights 1 to 11, with offsets i and -i. For 120 pictures that
    // gives three empty ones among many small ones.
    QList<Fixture::Picture> list;
    for (int i = 0; i < pictures; ++i)
        list.append(i % 50 == 7 ? emptyPicture(0, 2) : picture(1 + i % 37, 1 + i % 11, i, i, -i));
    // No records are passed here, unlike in animation().
    return Fixture::indexedFile(MultiPage, list);
}

// Decodes a stored picture back into an image: single pages as high-colour data, every other file
// as RLE on the document's palette. This lets pictures be compared after an import by their
// pixels, not their bytes.
QImage decoded(const Sti &document, int index)
{
    const StiPicture &p = document.picture(index);
    return document.Header.isSinglePage()
               ? StiCodec::decodeHighColour(p.Data, p.Width(), p.Height())
               : StiCodec::decodeRle(p.Data, p.Width(), p.Height(), document.Header.PaletteHandle);
}

} // namespace

// Each slot drives the command line through cli(), and executable() drives the built program;
// every _data slot feeds rows to the slot of the same name.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before each test function and before each data row, so every row gets
    // its own fresh folder.
    void init();
    void roundTrip_data();
    void roundTrip();
    void exportedImages();
    void editedPicturesAreMatched();
    void brokenFolders_data();
    void brokenFolders();
    void damagedPicturesAreRefused_data();
    void damagedPicturesAreRefused();
    void damageIsReported_data();
    void damageIsReported();
    void infoText();
    void infoJson();
    void palette_data();
    void palette();
    void severalFiles();
    void sharedBaseNames_data();
    void sharedBaseNames();
    void usageErrors_data();
    void usageErrors();
    void fullDisk_data();
    void fullDisk();
    void failedExportOverAnEarlierOne();
    void executable();
    void samplesRoundTrip();
    void literalZerosSurviveExportAndImport();
    void parallelRunMatchesSerial_data();
    void parallelRunMatchesSerial();
    void jobsAndCompressionOptions_data();
    void jobsAndCompressionOptions();
    void compressionLevels();
    void indexedPngs_data();
    void indexedPngs();
    void progressLine();

private:
    // A path inside the current temporary folder. Names may hold subfolders, such as
    // "out/a/manifest.json".
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes bytes as name and exports it to the folder name + ".d".
    QString exported(const QString &name, const QByteArray &bytes);

    // Replaced in init(). Destroying the previous QTemporaryDir removes its folder and files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCli::init()
{
    // A fresh folder for every function and row, so outputs such as "out" or "in.sti" from one row
    // never meet the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestCli::exported(const QString &name, const QByteArray &bytes)
{
    // For name "multi.sti" the folder is "multi.sti.d", beside the file.
    const QString folder = path(name + ".d");
    // Returns an empty string when the file cannot be written or the export does not exit with
    // Cli::Success; callers QVERIFY that the result is not empty.
    if (!writeFile(path(name), bytes))
        return {};
    const Run r = cli({"export", path(name), folder});
    return r.code == Cli::Success ? folder : QString();
}

void TestCli::roundTrip_data()
{
    // Each row is a file's bytes and whether the export writes BMP instead of PNG. roundTrip needs
    // the export and then the import to give the same bytes back.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("bmp");
    // Built once and used by two rows, one for PNG and one for BMP.
    const QByteArray multi = Fixture::indexedFile(MultiPage, collection());
    QTest::newRow("single page 640x480") << singlePage(640, 480) << false;
    QTest::newRow("single page 800x600") << singlePage(800, 600) << false;
    QTest::newRow("multi-page with empty pictures") << multi << false;
    QTest::newRow("animation, records kept") << animation() << false;
    // A collection stored under type code 8, which must also come back byte for byte.
    QTest::newRow("type code 8") << Fixture::indexedFile(8, collection()) << false;
    QTest::newRow("multi-page as BMP") << multi << true;
    QTest::newRow("single page as BMP") << singlePage(640, 480) << true;
    // A file written by the editor itself.
    Sti document;
    // The animation is loaded, changed and written again by Fixture::save, so this row tests the
    // layout that Sti writes rather than the one Fixture::indexedFile builds.
    QVERIFY(Fixture::load(document, animation()));
    // Picture 1 becomes a key frame and picture 3 is removed, leaving four pictures.
    document.picture(1).KeyFrame = true;
    document.remove(3);
    QTest::newRow("animation as the editor saves it") << Fixture::save(document) << false;
}

void TestCli::roundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, bmp);
    // The file is written as in.sti, exported into "folder" and imported to out.sti; out.sti must
    // equal the input byte for byte.
    QVERIFY(writeFile(path("in.sti"), file));
    QStringList exportArgs{"export", path("in.sti"), path("folder")};
    if (bmp)
        exportArgs.append("--bmp"); // options may follow the operands
    const Run out = cli(exportArgs);
    // Any text on err fails the row, even a warning with a zero exit. Both err and the code are
    // checked at each step.
    QCOMPARE(out.err, QString());
    QCOMPARE(out.code, int(Cli::Success));
    const Run in = cli({"import", path("folder"), path("out.sti")});
    QCOMPARE(in.err, QString());
    QCOMPARE(in.code, int(Cli::Success));
    QCOMPARE(readFile(path("out.sti")), file);
}

void TestCli::exportedImages()
{
    // An indexed file exports one PNG per picture, each with a 256-entry colour table.
    const QString indexed = exported("multi.sti", Fixture::indexedFile(MultiPage, collection()));
    QVERIFY(!indexed.isEmpty());
    QImage image(indexed + "/picture_0000.png");
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.size(), QSize(300, 3));
    const QList<QRgb> table = image.colorTable();
    QCOMPARE(table.size(), 256);
    QCOMPARE(qAlpha(table[0]), 0); // index 0 is transparent
    // Entry 200 is compared with a fixed colour, and palette.act with Fixture::palette() byte for
    // byte.
    QCOMPARE(table[200], qRgb(200, 55, 100));
    QCOMPARE(readFile(indexed + "/palette.act"), Fixture::palette());
    // Pictures without pixels have no image file.
    QVERIFY(!QFile::exists(indexed + "/picture_0003.png"));
    // Picture 5 has pixels, so its file is written even though pictures 3 and 4 before it were
    // skipped. File numbers follow picture indices, not a count of the files written.
    QVERIFY(QFile::exists(indexed + "/picture_0005.png"));

    // A single page exports as a true-colour PNG without alpha and without palette.act.
    const QString page = exported("page.sti", singlePage(640, 480));
    QVERIFY(!page.isEmpty());
    QImage rgb(page + "/picture_0000.png");
    QCOMPARE(rgb.size(), QSize(640, 480));
    QVERIFY(!rgb.hasAlphaChannel());
    QVERIFY(rgb.format() != QImage::Format_Indexed8);
    QVERIFY(!QFile::exists(page + "/palette.act"));
}

void TestCli::editedPicturesAreMatched()
{
    // The export is edited in place and imported, and the result is compared with the original,
    // which is loaded into before.
    const QByteArray original = Fixture::indexedFile(MultiPage, collection());
    const QString folder = exported("multi.sti", original);
    QVERIFY(!folder.isEmpty());
    Sti before;
    QVERIFY(Fixture::load(before, original));

    // Picture 1 becomes a true-colour picture of another size, with a fully
    // transparent pixel; picture 0 an 8-bit picture on a palette of its own.
    QImage edited(6, 4, QImage::Format_ARGB32);
    // Seeded with 5, so the edited colours are the same on each run.
    QRandomGenerator random(5);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            edited.setPixel(x, y,
                            qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    // Only the alpha is zero here: the RGB part is the colour that exportedImages finds in palette
    // entry 200. The import is still expected to give index 0 for it, because the pixel is fully
    // transparent.
    edited.setPixel(2, 1, qRgba(200, 55, 100, 0));
    QVERIFY(edited.save(folder + "/picture_0001.png"));
    // The grey picture carries its own 256-step grey table, so its indices are not indices into
    // the file's palette. The import must match each grey colour instead of copying the index.
    QImage grey(3, 2, QImage::Format_Indexed8);
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys.append(qRgb(i, i, i));
    grey.setColorTable(greys);
    // The levels are laid out with i / 3 as the row and i % 3 as the column: row 0 holds 0, 40,
    // 128 and row 1 holds 200, 255, 7.
    const uchar levels[] = {0, 40, 128, 200, 255, 7};
    for (int i = 0; i < 6; ++i)
        grey.scanLine(i / 3)[i % 3] = levels[i];
    QVERIFY(grey.save(folder + "/picture_0000.png"));
    // A picture of another size is told in the manifest too.
    QJsonObject manifest = QJsonDocument::fromJson(readFile(folder + "/manifest.json")).object();
    QJsonArray pictures = manifest["pictures"].toArray();
    // Entry 0 gets 3 x 2 and entry 1 gets 6 x 4.
    for (const auto &[index, size] : {std::pair{0, grey.size()}, std::pair{1, edited.size()}}) {
        QJsonObject p = pictures[index].toObject();
        p["width"] = size.width();
        p["height"] = size.height();
        pictures[index] = p;
    }
    manifest["pictures"] = pictures;
    QVERIFY(writeFile(folder + "/manifest.json", QJsonDocument(manifest).toJson()));

    // The import must succeed, and after must keep the picture count of before.
    QCOMPARE(cli({"import", folder, path("out.sti")}).code, int(Cli::Success));
    Sti after;
    QVERIFY(loadDocument(after, path("out.sti")));
    QCOMPARE(after.count(), before.count());

    const QImage one = decoded(after, 1);
    QCOMPARE(one.size(), QSize(6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const QRgb c = edited.pixel(x, y);
            // Expected indices come from nearestPaletteIndex on the imported header, so the check
            // follows the matching rule instead of fixed numbers. A fully transparent pixel
            // expects 0 instead.
            const int expected =
                qAlpha(c) == 0 ? 0 : nearestPaletteIndex(after.Header, fromQRgb(c));
            QCOMPARE(one.pixelIndex(x, y), expected);
        }
    QCOMPARE(one.pixelIndex(2, 1), 0);

    const QImage zero = decoded(after, 0);
    QCOMPARE(zero.size(), QSize(3, 2));
    // Each grey level, 7 included, must become the file-palette index nearest to that grey.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(zero.pixelIndex(i % 3, i / 3),
                 nearestPaletteIndex(after.Header, colourValue(levels[i], levels[i], levels[i])));

    // Everything else is as it was.
    for (int i = 2; i < after.count(); ++i) {
        // Pictures 2 to 5 must keep their data bytes, horizontal offset and height.
        QCOMPARE(after.picture(i).Data, before.picture(i).Data);
        QCOMPARE(after.picture(i).OffsetX, before.picture(i).OffsetX);
        QCOMPARE(after.picture(i).Height(), before.picture(i).Height());
    }
}

void TestCli::brokenFolders_data()
{
    // damage is an instruction that brokenFolders parses: its first word picks the change and the
    // rest names the file or the value. reason is a piece of the text the import must print.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    // Each reason must appear on err together with the folder's path.
    QTest::newRow("missing picture") << "delete picture_0002.png"
                                     << "picture 2 (picture_0002.png): the file is missing";
#ifdef Q_OS_UNIX
    // A device could be read forever: it counts as no file.
    QTest::newRow("picture is a device") << "link picture_0001.png"
                                         << "picture 1 (picture_0001.png): the file is missing";
#endif
    QTest::newRow("broken PNG") << "garble picture_0001.png"
                                << "picture 1 (picture_0001.png): cannot read the image";
    // 32768 is one past 32767, so a single row of that width is refused.
    QTest::newRow("picture wider than 32767")
        << "huge picture_0000.png"
        << "picture 0 (picture_0000.png): 32768 x 1 pixels is too large";
    // 5000 x 5000 is 25,000,000 pixels while each side stays within 32767. Only the size part of
    // the message is matched, with no "picture 0" prefix.
    QTest::newRow("picture with too many pixels") << "square picture_0000.png"
                                                  << "5000 x 5000 pixels is too large";
    // A picture of another size, as another export or an editor may leave it.
    QTest::newRow("picture of another size")
        << "resize picture_0002.png"
        << "picture 2 (picture_0002.png): the image is 124 x 70 pixels, but manifest.json gives "
           "17 x 9";
    QTest::newRow("BMP of another size")
        << "resize picture_0002.bmp"
        << "picture 2 (picture_0002.bmp): the image is 124 x 70 pixels, but manifest.json gives "
           "17 x 9";
    // 32768 manifest entries, each describing an empty picture. The refusal is about the count
    // itself.
    QTest::newRow("too many pictures") << "32768 pictures"
                                       << "32768 pictures are too many";
    QTest::newRow("bad JSON") << "truncate manifest"
                              << "manifest.json: not valid JSON";
    // Only "manifest.json" is required in the message.
    QTest::newRow("no manifest") << "delete manifest.json"
                                 << "manifest.json";
    // 40000 lies beyond 32767, the largest offset the collection holds. It must be reported with
    // the same wording as 1e300.
    QTest::newRow("offset out of range")
        << "offsetX 40000"
        << "manifest.json: picture 2: \"offsetX\" must be a whole number";
    QTest::newRow("offset beyond any integer")
        << "offsetX 1e300"
        << "manifest.json: picture 2: \"offsetX\" must be a whole number";
    QTest::newRow("no palette") << "delete palette.act"
                                << "palette palette.act";
    // Only the first 700 bytes of the palette are kept.
    QTest::newRow("short palette") << "cut palette.act"
                                   << "palette palette.act: the file ends";
    QTest::newRow("picture with pixels but no file")
        << "drop file"
        << "picture 2: a picture of 17 x 9 pixels needs a \"file\"";
    // The manifest keeps six pictures but claims type code 4, a single page.
    QTest::newRow("single page with two pictures")
        << "type 4"
        << "a single page (type code 4) holds exactly one picture";
    // Picture 0 is saved again as BMP and then cut by its last 100 bytes.
    QTest::newRow("BMP cut in its pixel rows")
        << "cut picture_0000.bmp"
        << "picture 0 (picture_0000.bmp): cannot read the image (the file ends before all of its "
           "pixels)";
    // 2000 times 4096 x 4096 opaque pixels would need over 30 GiB of data: refused
    // at the first picture, before the memory or the disk is taken.
    QTest::newRow("one large picture listed 2000 times")
        << "repeat picture_0000.png"
        << "the pictures need more than 4 GiB of data";
}

void TestCli::brokenFolders()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    // Every row starts from a whole export of the six-picture collection and then breaks one thing
    // in it.
    const QString folder = exported("multi.sti", Fixture::indexedFile(MultiPage, collection()));
    QVERIFY(!folder.isEmpty());
    const QDir dir(folder);
    // manifest and pictures are edited in memory and written back only by saveManifest, so rows
    // that change only files leave manifest.json as it was exported.
    QJsonObject manifest =
        QJsonDocument::fromJson(readFile(dir.filePath("manifest.json"))).object();
    QJsonArray pictures = manifest["pictures"].toArray();
    // Puts the edited pictures array back into the manifest and rewrites manifest.json.
    const auto saveManifest = [&] {
        manifest["pictures"] = pictures;
        QVERIFY(writeFile(dir.filePath("manifest.json"), QJsonDocument(manifest).toJson()));
    };

    // section(' ', 1) keeps everything after the first space: "delete picture_0002.png" gives
    // "picture_0002.png" and "offsetX 1e300" gives "1e300".
    const QString target = damage.section(' ', 1);
    // Rows are told apart by their first word, except those compared whole with ==. "cut
    // palette.act" is compared whole, so "cut picture_0000.bmp" falls through to the
    // startsWith("cut picture") branch.
    if (damage.startsWith("delete")) {
        QVERIFY(QFile::remove(dir.filePath(target)));
    } else if (damage.startsWith("link")) {
        // The PNG is replaced by a symbolic link to /dev/zero, a device that never ends. The row
        // exists only where Q_OS_UNIX is defined.
        QVERIFY(QFile::remove(dir.filePath(target)));
        QVERIFY(QFile::link("/dev/zero", dir.filePath(target)));
    } else if (damage.startsWith("garble")) {
        // A PNG signature followed by text: the file begins like a PNG but cannot be decoded.
        QVERIFY(writeFile(dir.filePath(target), "\x89PNG\r\n\x1a\n this is no image"));
    } else if (damage.startsWith("huge") || damage.startsWith("square")) {
        // A one-entry table and index 0 everywhere keep the saved file small, so only its size is
        // wrong.
        QImage big = damage.startsWith("huge") ? QImage(32768, 1, QImage::Format_Indexed8)
                                               : QImage(5000, 5000, QImage::Format_Indexed8);
        big.setColorTable({qRgb(0, 0, 0)});
        big.fill(0);
        QVERIFY(big.save(dir.filePath(target)));
    } else if (damage.startsWith("resize")) {
        // A 124 x 70 image, where the manifest gives 17 x 9 for picture 2. QImage::save picks PNG
        // or BMP from the target's suffix, and in both rows the manifest entry is pointed at the
        // new file name.
        QImage other(124, 70, QImage::Format_Indexed8);
        other.setColorTable({qRgb(0, 0, 0), qRgb(10, 20, 30)});
        other.fill(1);
        QVERIFY(other.save(dir.filePath(target)));
        QJsonObject p = pictures[2].toObject();
        p["file"] = target;
        pictures[2] = p;
        saveManifest();
    } else if (damage == "32768 pictures") {
        // Entries of 0 x 1 with no "file" key, appended until the array holds 32768.
        const QJsonObject empty{{"width", 0}, {"height", 1}};
        while (pictures.size() < 32768)
            pictures.append(empty);
        saveManifest();
    } else if (damage == "truncate manifest") {
        // Keeps only the first 200 bytes of the manifest, so the JSON stops short.
        QVERIFY(writeFile(dir.filePath("manifest.json"),
                          readFile(dir.filePath("manifest.json")).left(200)));
    } else if (damage.startsWith("offsetX")) {
        QJsonObject p = pictures[2].toObject();
        // The value goes in as a double, so 1e300 stays a JSON number instead of being clamped to
        // an integer.
        p["offsetX"] = target.toDouble();
        pictures[2] = p;
        saveManifest();
    } else if (damage == "cut palette.act") {
        QVERIFY(writeFile(dir.filePath("palette.act"), Fixture::palette().left(700)));
    } else if (damage == "drop file") {
        QJsonObject p = pictures[2].toObject();
        // Picture 2 is 17 x 9, so without its "file" key there is nowhere for its pixels to come
        // from.
        p.remove("file");
        pictures[2] = p;
        saveManifest();
    } else if (damage.startsWith("cut picture")) {
        // Picture 0 is read from its PNG, saved as BMP into memory, written 100 bytes short, and
        // its manifest entry is pointed at the BMP.
        const QImage image(dir.filePath("picture_0000.png"));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "bmp"));
        QVERIFY(writeFile(dir.filePath(target), bmp.left(bmp.size() - 100)));
        QJsonObject p = pictures[0].toObject();
        p["file"] = target;
        pictures[0] = p;
        saveManifest();
    } else if (damage.startsWith("repeat")) {
        // 4096 x 4096 is 16,777,216 pixels. Listed 2000 times that makes about 33.5 billion bytes,
        // far beyond the 4,294,967,296 bytes of 4 GiB.
        QImage big(4096, 4096, QImage::Format_Indexed8);
        const QByteArray act = readFile(dir.filePath("palette.act"));
        // On the file's own palette, so that its indices are kept as they are.
        big.setColorTable({qRgb(uchar(act[0]), uchar(act[1]), uchar(act[2])),
                           qRgb(uchar(act[3]), uchar(act[4]), uchar(act[5]))});
        big.fill(1);
        QVERIFY(big.save(dir.filePath(target)));
        // Every entry points at the same file, so only one large image is on disk while the
        // manifest describes 2000.
        const QJsonObject entry{{"file", target}, {"width", 4096}, {"height", 4096}};
        pictures = QJsonArray();
        while (pictures.size() < 2000)
            pictures.append(entry);
        saveManifest();
    } else if (damage == "type 4") {
        // The picture list stays as it was exported, six entries.
        manifest["typeCode"] = 4;
        saveManifest();
    } else {
        QFAIL("unknown damage");
    }

    // The output is left alone when the import fails.
    QVERIFY(writeFile(path("out.sti"), "previous file"));
    // Before the import, out.sti holds known text; the failed import must leave it unchanged.
    const Run r = cli({"import", folder, path("out.sti")});
    QCOMPARE(r.code, int(Cli::SomeFailed));
    // The reason is matched as a substring beside the folder path, so a row may give only the part
    // of the message it cares about.
    QVERIFY2(r.err.contains(folder) && r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(readFile(path("out.sti")), QByteArray("previous file"));
}

void TestCli::damagedPicturesAreRefused_data()
{
    // Each row gives RLE data far too short for its size. The export must refuse the picture with
    // a message built from the byte count and the size.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("no data for 4096 x 4096") << QByteArray() << 4096 << 4096;
    QTest::newRow("two bytes for 1000 x 1000") << QByteArray::fromHex("8100") << 1000 << 1000;
    // Two row-end bytes for a picture of three rows.
    QTest::newRow("two rows' ends for three rows") << QByteArray::fromHex("0000") << 130 << 3;
}

// A picture whose data cannot reach all its rows is refused before anything
// is written, instead of millions of made-up pixels being decoded and written.
void TestCli::damagedPicturesAreRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(int, width);
    QFETCH(int, height);
    // The damaged picture comes second, after a whole 5 x 5 one, so the refusal names picture 1
    // and the whole picture before it is not written either.
    const QList<Fixture::Picture> pictures{picture(5, 5, 1), {data, width, height, 0, 0}};
    QVERIFY(writeFile(path("damaged.sti"), Fixture::indexedFile(MultiPage, pictures)));
    const Run r = cli({"export", path("damaged.sti"), path("out")});
    QCOMPARE(r.code, int(Cli::SomeFailed));
    const QString reason = QStringLiteral("picture 1: %1 bytes of data cannot hold %2 x %3 pixels")
                               .arg(data.size())
                               .arg(width)
                               .arg(height);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    // The refused export creates no output folder at all.
    QVERIFY(!QFileInfo::exists(path("out")));

    // One end-of-row byte for each row is enough: such a picture is whole.
    const QList<Fixture::Picture> whole{{QByteArray(height, '\0'), width, height, 0, 0}};
    QVERIFY(writeFile(path("whole.sti"), Fixture::indexedFile(MultiPage, whole)));
    // Reuses "out", which the refused export never created.
    QCOMPARE(cli({"export", path("whole.sti"), path("out")}).code, int(Cli::Success));
}

void TestCli::damageIsReported_data()
{
    // file is the damaged file, damage the message that info and export must print, and inManifest
    // what the picture's "damage" entry in manifest.json must contain. An empty inManifest marks
    // damage to the whole file, such as animation records cut short by dropping its last 8 bytes.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("inManifest");
    // Seven whole rows of ten and three pixels of the eighth.
    QByteArray cut;
    // Rows 0 to 6, each from Fixture::literalRow with width 10 and an index from 1 to 7.
    for (int row = 0; row < 7; ++row)
        cut += Fixture::literalRow(10, char(1 + row));
    cut += QByteArray::fromHex("0a010203");
    // The damaged 10 x 10 picture is picture 1. Rows are counted from 0, so "row 7" is the eighth.
    const QList<Fixture::Picture> endsEarly{picture(5, 5, 1), {cut, 10, 10, 0, 0}};
    QTest::newRow("data ends early")
        << Fixture::indexedFile(MultiPage, endsEarly) << "picture 1: the data ends in row 7 of 10"
        << "the data ends in row 7 of 10";
    // The third picture is the damaged one, so its messages begin "picture 2:".
    const QList<Fixture::Picture> longRow{
        picture(5, 5, 1),
        picture(3, 2, 2),
        {QByteArray::fromHex("8300 050102030405 00"), 3, 2, 0, 0}};
    QTest::newRow("row longer than the width")
        << Fixture::indexedFile(MultiPage, longRow)
        << "picture 2: row 1 holds 5 pixels for a width of 3 (1 row too long, cut off)"
        << "row 1 holds 5 pixels for a width of 3 (1 row too long, cut off)";
    const QList<Fixture::Picture> shortRow{{QByteArray::fromHex("0201020002010200"), 3, 2, 0, 0}};
    QTest::newRow("rows shorter than the width")
        << Fixture::indexedFile(MultiPage, shortRow)
        << "picture 0: row 0 ends after 2 of 3 pixels (2 rows too short"
        << "row 0 ends after 2 of 3 pixels (2 rows too short, filled with transparent pixels)";
    const QList<Fixture::Picture> leftOver{{QByteArray::fromHex("8300 8300 7777"), 3, 2, 0, 0}};
    QTest::newRow("bytes left over") << Fixture::indexedFile(MultiPage, leftOver)
                                     << "picture 0: 2 bytes are left over after the last row"
                                     << "2 bytes are left over after the last row";
    // The header gives 640 x 480, which is 614400 bytes at two per pixel, while the size field
    // says 1000 and only 1000 bytes follow.
    QTest::newRow("single page whose sizes disagree")
        << Fixture::singlePage(640, 480, 1000, QByteArray(1000, '\x11'))
        << "picture 0: the size fields disagree: the header gives 640 x 480 pixels (614400 "
           "bytes), offset 8 gives 1000 bytes of pixel data"
        << "the size fields disagree";
    // An animation cut within its records.
    QTest::newRow("animation records in the pixel data")
        << animation().chopped(8) << "the animation records would overlap the pixel data"
        << "";
}

// A damaged file is read as the decoding rules say, and told: info lists what
// is wrong with each picture, export writes it as it decodes but warns and
// marks it in the manifest, and with --strict refuses it.
void TestCli::damageIsReported()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, damage);
    QFETCH(QString, inManifest);
    QVERIFY(writeFile(path("damaged.sti"), file));

    // info still exits with Success on a damaged file and lists the damage under an indented
    // "damage:" heading.
    const Run info = cli({"info", path("damaged.sti")});
    QCOMPARE(info.code, int(Cli::Success));
    QVERIFY2(info.out.contains("  damage:\n    " + damage), qPrintable(info.out));

    // With --strict the export fails and creates no output folder.
    const Run strict = cli({"export", "--strict", path("damaged.sti"), path("strict")});
    QCOMPARE(strict.code, int(Cli::SomeFailed));
    QVERIFY2(strict.err.contains("damaged, not exported (--strict)") && strict.err.contains(damage),
             qPrintable(strict.err));
    QVERIFY(!QFileInfo::exists(path("strict")));

    // Without --strict the export succeeds but prints the damage on err, after the file's path.
    const Run exported = cli({"export", path("damaged.sti"), path("out")});
    QCOMPARE(exported.code, int(Cli::Success));
    QVERIFY2(exported.err.contains(path("damaged.sti") + ": " + damage), qPrintable(exported.err));
    const QJsonObject manifest =
        QJsonDocument::fromJson(readFile(path("out/manifest.json"))).object();
    // The picture index is read from the message: "picture 1: the data ends…" gives field "1:",
    // chopped to "1", so index 1. A message without "picture " at its start gives -1.
    const int index =
        damage.startsWith("picture ") ? damage.section(' ', 1, 1).chopped(1).toInt() : -1;
    // Damage to one picture is stored on that picture's entry, and other damage on the manifest
    // itself.
    const QString marked = index >= 0 ? manifest["pictures"][index]["damage"].toString()
                                      : manifest["damage"].toString();
    QVERIFY2(marked.contains(index >= 0 ? inManifest : damage), qPrintable(marked));
    // What was exported is whole, and comes back without a word.
    const Run imported = cli({"import", path("out"), path("back.sti")});
    // The exported folder holds whole pictures, so the import prints nothing and info finds no
    // damage in the rebuilt file.
    QCOMPARE(imported.err, QString());
    QVERIFY(!cli({"info", path("back.sti")}).out.contains("damage"));
}

void TestCli::infoText()
{
    QVERIFY(writeFile(path("anim.sti"), animation()));
    const Run r = cli({"info", path("anim.sti")});
    QCOMPARE(r.code, int(Cli::Success));
    // SkipEmptyParts drops the empty string after the last newline. One header line plus one line
    // per picture makes six.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], path("anim.sti") +
                           ": type code 41 (animation), header height 480, width 640, 5 pictures");
    // Picture 0 has i = 0, so it is 6 x 4 at offsets 0, 0.
    QCOMPARE(lines[1], "  0: 6 x 4, offsets 0, 0, key frame");
    // lines[4] is picture 3: width 6 + 3 = 9, offsets -3 and 3.
    QCOMPARE(lines[4], "  3: 9 x 4, offsets -3, 3");
}

void TestCli::infoJson()
{
    QVERIFY(writeFile(path("multi.sti"), Fixture::indexedFile(MultiPage, collection())));
    QVERIFY(writeFile(path("page.sti"), singlePage(800, 600)));
    // A missing file between two good ones is reported on err and left out of the JSON array,
    // which keeps the others in their given order.
    const Run r = cli({"info", "--json", path("multi.sti"), path("missing.sti"), path("page.sti")});
    QCOMPARE(r.code, int(Cli::SomeFailed));
    QVERIFY(r.err.contains(path("missing.sti")));

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray files = json.array();
    // Two entries, not three, because missing.sti gives none.
    QCOMPARE(files.size(), 2);

    const QJsonObject multi = files[0].toObject();
    QCOMPARE(multi["file"].toString(), path("multi.sti"));
    QCOMPARE(multi["typeCode"].toInt(), 40);
    QCOMPARE(multi["kind"].toString(), "multi page");
    QCOMPARE(multi["height"].toInt(), 480);
    QCOMPARE(multi["width"].toInt(), 640);
    QCOMPARE(multi["pictureCount"].toInt(), 6);
    const QJsonArray pictures = multi["pictures"].toArray();
    QCOMPARE(pictures.size(), 6);
    const QJsonObject third = pictures[2].toObject();
    QCOMPARE(third["index"].toInt(), 2);
    QCOMPARE(third["width"].toInt(), 17);
    QCOMPARE(third["height"].toInt(), 9);
    // Picture 2's offsets at the ends of the signed 16-bit range come back as JSON integers.
    QCOMPARE(third["offsetX"].toInt(), -32768);
    QCOMPARE(third["offsetY"].toInt(), 32767);
    QCOMPARE(third["keyFrame"].toBool(), false);

    const QJsonObject page = files[1].toObject();
    // The single page reports type code 4 and one picture as wide as the page.
    QCOMPARE(page["typeCode"].toInt(), 4);
    QCOMPARE(page["pictureCount"].toInt(), 1);
    QCOMPARE(page["pictures"].toArray()[0].toObject()["width"].toInt(), 800);
}

void TestCli::palette_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("prefix");
    // name is the output file and prefix the bytes expected before the palette. Case matters:
    // ".col" expects the two bytes 0x08 0x03 first, while ".COL" expects the bare palette.
    QTest::newRow(".stp") << "out.stp" << QByteArray();
    QTest::newRow(".act") << "out.act" << QByteArray();
    QTest::newRow(".col") << "out.col" << QByteArray("\x08\x03", 2);
    QTest::newRow(".COL, as the editor writes it") << "out.COL" << QByteArray();
}

void TestCli::palette()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, prefix);
    QVERIFY(writeFile(path("anim.sti"), animation()));
    // The output's extension chooses the format, and the file must be prefix followed by
    // Fixture::palette().
    QCOMPARE(cli({"palette", path("anim.sti"), path(name)}).code, int(Cli::Success));
    QCOMPARE(readFile(path(name)), prefix + Fixture::palette());
}

void TestCli::severalFiles()
{
    QVERIFY(writeFile(path("a.sti"), animation()));
    QVERIFY(writeFile(path("b.sti"), Fixture::indexedFile(MultiPage, collection())));
    QVERIFY(writeFile(path("page.sti"), singlePage(640, 480)));

    // A failing file is reported by name; the others are still processed.
    Run r = cli({"export", path("a.sti"), path("missing.sti"), path("b.sti"), path("out")});
    // With several sources the last argument is a folder, and each source goes into a subfolder
    // named after its base name, such as out/a. missing.sti fails while a and b are still
    // exported.
    QCOMPARE(r.code, int(Cli::SomeFailed));
    QVERIFY2(r.err.contains(path("missing.sti") + ": cannot open the file"), qPrintable(r.err));
    QVERIFY(QFile::exists(path("out/a/manifest.json")));
    QVERIFY(QFile::exists(path("out/b/manifest.json")));

    // Importing several folders writes rebuilt/a.sti and rebuilt/b.sti, each equal to its
    // original.
    r = cli({"import", path("out/a"), path("out/b"), path("rebuilt")});
    QCOMPARE(r.code, int(Cli::Success));
    QCOMPARE(readFile(path("rebuilt/a.sti")), readFile(path("a.sti")));
    QCOMPARE(readFile(path("rebuilt/b.sti")), readFile(path("b.sti")));

    r = cli(
        {"palette", "--format=stp", path("a.sti"), path("page.sti"), path("b.sti"), path("pals")});
    // --format=stp names the format when the output is a folder. The single page fails with a
    // message that begins "a single page", while a.stp and b.stp are still written.
    QCOMPARE(r.code, int(Cli::SomeFailed));
    QVERIFY(r.err.contains(path("page.sti") + ": a single page"));
    QCOMPARE(readFile(path("pals/a.stp")), Fixture::palette());
    QCOMPARE(readFile(path("pals/b.stp")), Fixture::palette());
}

void TestCli::sharedBaseNames_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("export") << "export";
    QTest::newRow("import") << "import";
    QTest::newRow("palette") << "palette";
}

void TestCli::sharedBaseNames()
{
    QFETCH(QString, command);
    // a/x.sti and b/x.sti share the base name x and would land on the same output name.
    QVERIFY(QDir(path(".")).mkpath("a") && QDir(path(".")).mkpath("b"));
    QVERIFY(writeFile(path("a/x.sti"), animation()));
    QVERIFY(writeFile(path("b/x.sti"), Fixture::indexedFile(MultiPage, collection())));
    QVERIFY(writeFile(path("y.sti"), animation()));
    QStringList sources{path("y.sti"), path("a/x.sti"), path("b/x.sti")};
    // For import the sources become folders: y, a/x and b/x, each an export of its file.
    if (command == "import") {
        for (QString &source : sources) {
            const QString folder = source.chopped(4);
            QCOMPARE(cli({"export", source, folder}).code, int(Cli::Success));
            source = folder;
        }
    }

    // The source with a unique name, y, comes first; the whole run is refused before anything is
    // written, so even out/y is missing.
    const Run r = cli(QStringList{command} + sources + QStringList{path("out")});
    QCOMPARE(r.code, int(Cli::SomeFailed));
    // Both clashing sources are named on err.
    QVERIFY2(r.err.contains(sources[1]) && r.err.contains(sources[2]), qPrintable(r.err));
    // Refused before anything was written, the first source's result too.
    QVERIFY(!QFileInfo::exists(path("out")));
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    // Each row gives the arguments and the exit code. Every row must print "Usage:", on out for
    // help and on err otherwise.
    QTest::newRow("nothing") << QStringList{} << int(Cli::UsageError);
    QTest::newRow("unknown command") << QStringList{"convert", "x"} << int(Cli::UsageError);
    QTest::newRow("info without files") << QStringList{"info", "--json"} << int(Cli::UsageError);
    QTest::newRow("unknown option")
        << QStringList{"info", "--xml", "a.sti"} << int(Cli::UsageError);
    QTest::newRow("export without folder")
        << QStringList{"export", "a.sti"} << int(Cli::UsageError);
    QTest::newRow("--bmp on import")
        << QStringList{"import", "--bmp", "d", "o.sti"} << int(Cli::UsageError);
    // A .pal output has no format here.
    QTest::newRow("palette to another format")
        << QStringList{"palette", "a.sti", "a.pal"} << int(Cli::UsageError);
    QTest::newRow("unknown palette format")
        << QStringList{"palette", "--format=pal", "a.sti", "b.sti", "d"} << int(Cli::UsageError);
    // --format is refused when there is one source and one output file.
    QTest::newRow("palette format for one file")
        << QStringList{"palette", "--format=stp", "a.sti", "a.act"} << int(Cli::UsageError);
    // --help alone exits with Success.
    QTest::newRow("help") << QStringList{"--help"} << int(Cli::Success);
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    const Run r = cli(arguments);
    QCOMPARE(r.code, code);
    QVERIFY((code == Cli::Success ? r.out : r.err).contains("Usage:"));
}

// Every file below folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Unlike tree(), only the files directly in folder are read, not those in subfolders. A folder
    // that does not exist gives an empty map.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(dir.filePath(name)));
    return files;
}

void TestCli::fullDisk_data()
{
    QTest::addColumn<QString>("command");
    // Bytes left free: with some, a write fails part of the way through.
    QTest::addColumn<int>("leave");
    // Each command is tried on a completely full disk and, except palette, with 8192 bytes left,
    // so that a write can start and then fail midway.
    for (const int leave : {0, 8192}) {
        const QString room = leave ? QStringLiteral(", some room left") : QString();
        // addRow takes printf-style arguments. room is empty for 0, so the names read "import over
        // a file" and "import over a file, some room left".
        QTest::addRow("import over a file%s", qPrintable(room)) << "import" << leave;
        if (!leave) // a palette is smaller than the room
            QTest::addRow("palette over a file") << "palette" << leave;
        QTest::addRow("export into a folder of an earlier export%s", qPrintable(room))
            << "export" << leave;
        QTest::addRow("slf replace%s", qPrintable(room)) << "slf replace" << leave;
        QTest::addRow("slf add%s", qPrintable(room)) << "slf add" << leave;
    }
}

void TestCli::fullDisk()
{
    QFETCH(QString, command);
    QFETCH(int, leave);
    FullFileSystem disk;
    // mount() returns a non-empty reason when it cannot set up the disk, and the test is then
    // skipped with that reason.
    if (const QString why = disk.mount(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // Larger than the room left, when there is some, also compressed, and
    // in many small pieces, which the file's buffer gathers.
    const auto noise = [] {
        // 40 pictures of 30 x 30 random indices from 1 to 255. Random bytes shrink little under
        // RLE or PNG compression, so the data outgrows the 8192 bytes left.
        QRandomGenerator random(9);
        QList<Fixture::Picture> pictures;
        for (int i = 0; i < 40; ++i) {
            QImage image(30, 30, QImage::Format_Indexed8);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.scanLine(y)[x] = uchar(1 + random.bounded(255));
            pictures.append({StiCodec::encodeRle(image), 30, 30, 0, 0});
        }
        return Fixture::indexedFile(MultiPage, pictures);
    };
    // The random file is needed only when room is left; on a full disk the small animation already
    // fails.
    const QByteArray input = leave ? noise() : animation();
    // b.sti supplies the earlier output that each command would overwrite.
    QVERIFY(writeFile(path("b.sti"), Fixture::indexedFile(MultiPage, collection())));
    const QString exportFolder = exported("a.sti", input);
    QVERIFY(!exportFolder.isEmpty());

    // What a command of the same kind left there before the disk filled up.
    QString output;
    // import: out.sti from an earlier import on the disk; palette: a text file where the palette
    // goes; slf: a library packed from a folder holding old.sti; export: the earlier export folder
    // "out".
    if (command == "import") {
        output = disk.filePath("out.sti");
        QCOMPARE(cli({"import", exported("b.sti", readFile(path("b.sti"))), output}).code,
                 int(Cli::Success));
    } else if (command == "palette") {
        output = disk.filePath("out.col");
        QVERIFY(disk.put("out.col", "an older palette"));
    } else if (command.startsWith("slf")) {
        output = disk.filePath("lib.slf");
        QVERIFY(QDir().mkpath(path("lib")));
        QVERIFY(writeFile(path("lib/old.sti"), readFile(path("b.sti"))));
        QCOMPARE(cli({"slf", "pack", path("lib"), output}).code, int(Cli::Success));
    } else {
        output = disk.filePath("out");
        QCOMPARE(cli({"export", path("b.sti"), output}).code, int(Cli::Success));
    }
    // before holds the disk's top-level files and beforeInside those of the "out" folder. An
    // earlier export lives only in the latter, so at least one of the two must be non-empty.
    const QMap<QString, QByteArray> before = snapshot(disk.filePath("."));
    const QMap<QString, QByteArray> beforeInside = snapshot(disk.filePath("out"));
    QVERIFY(!before.isEmpty() || !beforeInside.isEmpty());
    // Fills the disk, leaving leave bytes free.
    QVERIFY(disk.fill(leave));

    // "slf replace" swaps old.sti, which the library holds; "slf add" gives new.sti, which it does
    // not. Import takes the export of a.sti, and palette and export take a.sti and the output
    // directly.
    const Run r = command == "import" ? cli({"import", exportFolder, output})
                  : command == "slf replace"
                      ? cli({"slf", "replace", output, "old.sti", path("a.sti")})
                  : command == "slf add" ? cli({"slf", "replace", output, "new.sti", path("a.sti")})
                                         : cli({command, path("a.sti"), output});
    QCOMPARE(r.code, int(Cli::SomeFailed));
    // The error must name the output and give the system's text for ENOSPC, never a generic
    // "Unknown error".
    QVERIFY2(r.err.contains(output) && r.err.contains(std::strerror(ENOSPC)), qPrintable(r.err));
    QVERIFY2(!r.err.contains("Unknown error"), qPrintable(r.err));
    QMap<QString, QByteArray> after = snapshot(disk.filePath("."));
    // The .filler entry is dropped, so only the files that were there before are compared.
    after.remove(".filler");
    QCOMPARE(after, before);
    // Import, palette and slf never create "out", so both maps are empty and must stay so.
    if (command != "export") {
        QCOMPARE(snapshot(disk.filePath("out")), beforeInside);
        return;
    }
    // The earlier export lost its manifest first (which freed room for some
    // of the new pictures): a folder of pictures from two exports is never
    // taken for one.
    QVERIFY(beforeInside.contains("manifest.json"));
    QVERIFY(!snapshot(disk.filePath("out")).contains("manifest.json"));
    // The folder now mixes pictures of two exports and has no manifest, so the import fails.
    QCOMPARE(cli({"import", output, path("mixed.sti")}).code, int(Cli::SomeFailed));
}

// An export that fails half-way into the folder of an earlier export leaves
// no manifest: the import refuses the folder instead of building a file of
// pictures from two exports.
void TestCli::failedExportOverAnEarlierOne()
{
    QList<Fixture::Picture> many;
    // Six pictures from 4 x 3 to 9 x 3, so the earlier export wrote picture files 0 to 5 beside
    // its manifest.
    for (int i = 0; i < 6; ++i)
        many.append(picture(4 + i, 3, i));
    const QString folder = exported("a.sti", Fixture::indexedFile(MultiPage, many));
    QVERIFY(!folder.isEmpty());
    // b.sti is the six-picture collection. Its picture 2 has pixels and so needs picture_0002.png.
    QVERIFY(writeFile(path("b.sti"), Fixture::indexedFile(MultiPage, collection())));
    // A folder where picture 2 goes: its file cannot be written.
    QVERIFY(QFile::remove(folder + "/picture_0002.png"));
    // A directory under the picture's file name makes opening that path for writing fail.
    QVERIFY(QDir(folder).mkdir("picture_0002.png"));

    Run r = cli({"export", path("b.sti"), folder});
    QCOMPARE(r.code, int(Cli::SomeFailed));
    // The message names the file that could not be written.
    QVERIFY2(r.err.contains("picture_0002.png"), qPrintable(r.err));
    // The earlier export's manifest is gone too, even though this export failed.
    QVERIFY(!QFileInfo::exists(folder + "/manifest.json"));
    r = cli({"import", folder, path("out.sti")});
    QCOMPARE(r.code, int(Cli::SomeFailed));
    QVERIFY2(r.err.contains("manifest.json"), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(path("out.sti")));

    // Once the way is clear, the export is whole again.
    QVERIFY(QDir(folder).rmdir("picture_0002.png"));
    QCOMPARE(cli({"export", path("b.sti"), folder}).code, int(Cli::Success));
    QCOMPARE(cli({"import", folder, path("out.sti")}).code, int(Cli::Success));
    // After the directory is removed the re-export is whole, and the rebuilt file equals b.sti.
    QVERIFY(readFile(path("out.sti")) == readFile(path("b.sti")));
}

void TestCli::executable()
{
    // The real program, without any display.
    const QString program = QCoreApplication::applicationDirPath() + "/varnelo-cli";
    QVERIFY(writeFile(path("a.sti"), animation()));
    // The display variables are removed, so the program must start with no windowing system to
    // talk to.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {"info", path("a.sti")});
    // waitForFinished uses its default timeout; the exit code and output are checked once it
    // returns true.
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), int(Cli::Success));
    QVERIFY(process.readAllStandardOutput().contains("5 pictures"));

    // The same QProcess starts again after the first run finished. A missing file gives SomeFailed
    // and its name on stderr.
    process.start(program, {"info", path("a.sti"), path("missing.sti")});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), int(Cli::SomeFailed));
    QVERIFY(process.readAllStandardError().contains("missing.sti"));
}

void TestCli::samplesRoundTrip()
{
    const QString samples = qEnvironmentVariable("VARNELO_SAMPLES");
    // Only *.sti files, sorted by name.
    const QStringList files = QDir(samples).entryList({"*.sti"}, QDir::Files, QDir::Name);
    // QDir with an empty path is the current directory, so the check of the variable itself keeps
    // that directory's .sti files out.
    if (samples.isEmpty() || files.isEmpty())
        QSKIP("no sample files");
    for (const QString &name : files) {
        const QString source = QDir(samples).filePath(name);
        const QString folder = path(name + ".d");
        const QString rebuilt = path(name);
        // Quirks of real files are no damage.
        const Run info = cli({"info", source});
        QVERIFY2(!info.out.contains("damage"), qPrintable(info.out));
        // --strict makes any damage fail the export, so an empty err shows that no picture was
        // counted as damaged.
        QCOMPARE(cli({"export", "--strict", source, folder}).err, QString());
        QCOMPARE(cli({"import", folder, rebuilt}).err, QString());
        // Only scroll-bar.sti is compared by what it describes; every other sample must rebuild
        // byte for byte.
        if (name != "scroll-bar.sti") {
            QVERIFY2(readFile(rebuilt) == readFile(source), qPrintable(name));
            continue;
        }
        // Its streams are not in the form the editor writes; everything they
        // describe comes back all the same.
        Sti original, copy;
        QVERIFY(loadDocument(original, source));
        QVERIFY(loadDocument(copy, rebuilt));
        QCOMPARE(copy.count(), original.count());
        for (int i = 0; i < original.count(); ++i) {
            QCOMPARE(copy.picture(i).OffsetX, original.picture(i).OffsetX);
            QCOMPARE(copy.picture(i).OffsetY, original.picture(i).OffsetY);
            QCOMPARE(copy.picture(i).KeyFrame, original.picture(i).KeyFrame);
            QCOMPARE(decoded(copy, i), decoded(original, i));
            // Its arrows store black as literal 0: still literals.
            QCOMPARE(copy.picture(i).literalZeros(), original.picture(i).literalZeros());
        }
    }
}

void TestCli::literalZerosSurviveExportAndImport()
{
    // Index 0 stored as a literal (drawn opaque by the game) at (2, 0) and
    // (0, 1): listed in the manifest, counted by info, kept by the import,
    // also after the picture was replaced by one with a pixel changed.
    const QByteArray file = Fixture::indexedFile(MultiPage, {{QByteArray::fromHex("8103050007"
                                                                                  "00"
                                                                                  "0400050609"
                                                                                  "00"),
                                                              4, 2, 0, 0}});
    const QString folder = exported("zeros.sti", file);
    QVERIFY(!folder.isEmpty());
    // The manifest lists the places as [x, y] pairs in the order expected: (2, 0), then (0, 1).
    const QJsonObject manifest =
        QJsonDocument::fromJson(readFile(QDir(folder).filePath("manifest.json"))).object();
    QCOMPARE(manifest["pictures"].toArray()[0].toObject()["literalZeros"].toArray(),
             (QJsonArray{QJsonArray{2, 0}, QJsonArray{0, 1}}));
    // info's text line counts them, and its JSON gives the count as a number.
    QVERIFY(cli({"info", path("zeros.sti")}).out.contains("4 x 2, offsets 0, 0, 2 literal zeros"));
    const QJsonArray described =
        QJsonDocument::fromJson(cli({"info", "--json", path("zeros.sti")}).out.toUtf8()).array();
    QCOMPARE(described[0].toObject()["pictures"].toArray()[0].toObject()["literalZeros"].toInt(),
             2);

    // An import of the unchanged folder restores the file exactly.
    QCOMPARE(cli({"import", folder, path("back.sti")}).err, QString());
    QCOMPARE(readFile(path("back.sti")), file);

    const QString png = QDir(folder).filePath("picture_0000.png");
    // setPixel on an indexed image sets index 5 at (3, 1), which is not one of the literal-zero
    // places.
    QImage image(png);
    image.setPixel(3, 1, 5);
    QVERIFY(image.save(png));
    QCOMPARE(cli({"import", folder, path("edited.sti")}).err, QString());
    Sti edited;
    QVERIFY(loadDocument(edited, path("edited.sti")));
    // After the edit both places are still literal zeros, packed by StiCodec::packPlace(x, y), and
    // the changed pixel holds 5.
    QCOMPARE(edited.picture(0).literalZeros(),
             (StiCodec::LiteralZeros{StiCodec::packPlace(2, 0), StiCodec::packPlace(0, 1)}));
    QCOMPARE(edited.picture(0).GetBitmap()->pixelIndex(3, 1), 5);
}

void TestCli::parallelRunMatchesSerial_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("sources");
    // Sources are names in the test's folder; "large" has 120 pictures, the
    // folders are exports of the files of the same names.
    QTest::newRow("export, several files")
        << "export" << QStringList{"a.sti", "b.sti", "page.sti", "large.sti"};
    QTest::newRow("export, one large file") << "export" << QStringList{"large.sti"};
    // missing.sti cannot be opened and damaged.sti holds a picture it cannot decode, so both fail
    // between good files.
    QTest::newRow("export, failing files in the middle")
        << "export"
        << QStringList{"a.sti", "missing.sti", "large.sti", "damaged.sti", "b.sti", "page.sti"};
    QTest::newRow("import, several folders") << "import" << QStringList{"a", "b", "page", "large"};
    QTest::newRow("import, one large folder") << "import" << QStringList{"large"};
    // The broken folder misses picture 50 and holds a corrupt picture 100:
    // the serial run stops at 50 and says so, and so must every run.
    QTest::newRow("import, failing folders in the middle")
        << "import" << QStringList{"a", "missing", "broken", "large", "b"};
}

// Any number of threads writes the bytes and the messages of the run on one
// thread, in the same order.
void TestCli::parallelRunMatchesSerial()
{
    QFETCH(QString, command);
    QFETCH(QStringList, sources);
    QVERIFY(writeFile(path("a.sti"), animation()));
    QVERIFY(writeFile(path("b.sti"), Fixture::indexedFile(MultiPage, collection())));
    QVERIFY(writeFile(path("page.sti"), singlePage(640, 480)));
    QVERIFY(writeFile(path("large.sti"), largeFile(120)));
    // Picture 1 is 4000 x 4000 with no bytes, refused on export as in damagedPicturesAreRefused.
    QByteArray damaged =
        Fixture::indexedFile(MultiPage, {picture(3, 3, 1), {QByteArray(), 4000, 4000, 0, 0}});
    QVERIFY(writeFile(path("damaged.sti"), damaged));
    if (command == "import") {
        // The folders are exported on one thread before any timed comparison starts.
        for (const QString name : {"a", "b", "page", "large"})
            QCOMPARE(cli({"export", "-j", "1", path(name + ".sti"), path(name)}).code,
                     int(Cli::Success));
        // broken starts as a whole export of large.sti; then picture 50's file is removed and
        // picture 100 is replaced with text.
        QCOMPARE(cli({"export", path("large.sti"), path("broken")}).code, int(Cli::Success));
        QVERIFY(QFile::remove(path("broken/picture_0050.png")));
        QVERIFY(writeFile(path("broken/picture_0100.png"), "not an image"));
    }
    QStringList arguments;
    for (const QString &source : std::as_const(sources))
        arguments << path(source);
    arguments << path("out");

    // The run on one thread gives the reference exit code, text and files.
    const Run serial = cli(QStringList{command, "-j", "1"} + arguments);
    const QMap<QString, QByteArray> serialFiles = tree(path("out"));
    QVERIFY(!serialFiles.isEmpty());
    for (const QString jobs : {"2", "5"}) {
        // out may be a file or a folder depending on the run, and either is removed before the
        // next run.
        QVERIFY(QFile::remove(path("out")) || QDir(path("out")).removeRecursively());
        const Run parallel = cli(QStringList{command, "-j", jobs} + arguments);
        QCOMPARE(parallel.code, serial.code);
        QCOMPARE(parallel.out, serial.out);
        QCOMPARE(parallel.err, serial.err);
        // Files must match name for name and byte for byte.
        QCOMPARE(tree(path("out")), serialFiles);
    }
    // err names picture 50 and never picture_0100, so the broken folder stops at its first failure
    // in every run.
    if (sources.contains("broken"))
        QVERIFY2(serial.err.contains("picture 50 (picture_0050.png): the file is missing") &&
                     !serial.err.contains("picture_0100"),
                 qPrintable(serial.err));
    // The message for the missing source comes before that of the later failing source, in the
    // order the sources were given.
    if (sources.contains("missing.sti") || sources.contains("missing"))
        QVERIFY2(serial.err.indexOf("missing") <
                     serial.err.indexOf(sources.contains("broken") ? "broken" : "damaged"),
                 qPrintable(serial.err));
}

void TestCli::jobsAndCompressionOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Rows with code 0 expect exit code 0; their empty message is found in any err. Usage rows
    // need their message and "Usage:" as well.
    const int usage = Cli::UsageError;
    QTest::newRow("-j 1") << QStringList{"-j", "1"} << "export" << 0 << "";
    QTest::newRow("-j3 joined") << QStringList{"-j3"} << "export" << 0 << "";
    QTest::newRow("-j=2 on import") << QStringList{"-j=2"} << "import" << 0 << "";
    // 256 is the largest job count accepted. 0, negative, non-numeric, 257 and 1.5 are all refused
    // with "-j needs".
    QTest::newRow("-j 256, the most") << QStringList{"-j", "256"} << "export" << 0 << "";
    QTest::newRow("-j without a number") << QStringList{"-j"} << "export" << usage << "-j needs";
    QTest::newRow("-j 0") << QStringList{"-j", "0"} << "export" << usage << "-j needs";
    QTest::newRow("-j -2") << QStringList{"-j", "-2"} << "import" << usage << "-j needs";
    QTest::newRow("-j two") << QStringList{"-j", "two"} << "export" << usage << "-j needs";
    QTest::newRow("-j 257") << QStringList{"-j", "257"} << "export" << usage << "-j needs";
    QTest::newRow("-j 1.5") << QStringList{"-j1.5"} << "export" << usage << "-j needs";
    // -j is refused on info and palette with "-j belongs".
    QTest::newRow("-j on info") << QStringList{"-j", "2"} << "info" << usage << "-j belongs";
    QTest::newRow("-j on palette") << QStringList{"-j2"} << "palette" << usage << "-j belongs";
    QTest::newRow("--compression 0") << QStringList{"--compression", "0"} << "export" << 0 << "";
    QTest::newRow("--compression=9") << QStringList{"--compression=9"} << "export" << 0 << "";
    QTest::newRow("--compression 10")
        << QStringList{"--compression", "10"} << "export" << usage << "from 0 to 9";
    QTest::newRow("--compression -1")
        << QStringList{"--compression=-1"} << "export" << usage << "from 0 to 9";
    QTest::newRow("--compression without a level")
        << QStringList{"--compression"} << "export" << usage << "from 0 to 9";
    QTest::newRow("--compression on import")
        << QStringList{"--compression", "1"} << "import" << usage << "belongs to export";
    // --compression together with --bmp is refused; the message says BMP has none.
    QTest::newRow("--compression with --bmp")
        << QStringList{"--bmp", "--compression", "1"} << "export" << usage << "BMP has none";
}

void TestCli::jobsAndCompressionOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(QString, message);
    QVERIFY(writeFile(path("a.sti"), animation()));
    // The export into "a" gives import its source folder.
    QCOMPARE(cli({"export", path("a.sti"), path("a")}).code, int(Cli::Success));
    // Operands for each command: import takes the folder and an output file, palette the source
    // and an .act file, info the source alone, and export the source and the folder "out".
    const QStringList operands = command == "import"    ? QStringList{path("a"), path("a2.sti")}
                                 : command == "palette" ? QStringList{path("a.sti"), path("a.act")}
                                 : command == "info"    ? QStringList{path("a.sti")}
                                                        : QStringList{path("a.sti"), path("out")};
    // Options stand before or after the operands alike.
    for (const bool optionsFirst : {true, false}) {
        // The same options and operands run twice, options first and then last, and both runs must
        // give the same code and message.
        const Run r =
            cli(QStringList{command} + (optionsFirst ? options + operands : operands + options));
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        if (code == Cli::UsageError)
            QVERIFY(r.err.contains("Usage:"));
    }
}

// --compression sets zlib's level; 6 is the image library's own default, the
// setting of exports before the option.
void TestCli::compressionLevels()
{
    QVERIFY(writeFile(path("page.sti"), singlePage(640, 480)));
    QMap<QString, QByteArray> png;
    // Levels 0, 1, 6 and 9 each export the page into a folder named after the level.
    for (const QString level : {"0", "1", "6", "9"}) {
        QCOMPARE(cli({"export", "--compression", level, path("page.sti"), path(level)}).code,
                 int(Cli::Success));
        png.insert(level, readFile(path(level + "/picture_0000.png")));
    }
    // The default export must equal the level-1 export byte for byte.
    QCOMPARE(cli({"export", path("page.sti"), path("default")}).code, int(Cli::Success));
    QCOMPARE(readFile(path("default/picture_0000.png")), png["1"]);

    const QImage image = QImage::fromData(png["6"], "PNG");
    QVERIFY(!image.isNull());

    // For this random high-colour page, stored data at level 0 is larger than level 1, and level 1
    // larger than level 9.
    QVERIFY(png["0"].size() > png["1"].size());
    QVERIFY(png["1"].size() > png["9"].size());
    // Every level decodes to the same image as level 6.
    for (const QByteArray &bytes : std::as_const(png))
        QCOMPARE(QImage::fromData(bytes, "PNG"), image);

    // Indexed pictures take the levels alike.
    QVERIFY(writeFile(path("multi.sti"), Fixture::indexedFile(MultiPage, collection())));
    QMap<QString, QByteArray> indexed;
    for (const QString level : {"0", "1", "9"}) {
        QCOMPARE(cli({"export", "--compression", level, path("multi.sti"), path("i" + level)}).code,
                 int(Cli::Success));
        indexed.insert(level, readFile(path("i" + level + "/picture_0000.png")));
    }
    QCOMPARE(cli({"export", path("multi.sti"), path("idefault")}).code, int(Cli::Success));
    QCOMPARE(readFile(path("idefault/picture_0000.png")), indexed["1"]);
    QVERIFY(indexed["0"].size() > indexed["1"].size());
    // For the indexed picture, level 9 need only be no larger than level 1.
    QVERIFY(indexed["1"].size() >= indexed["9"].size());
    const QImage indices = QImage::fromData(indexed["0"], "PNG");
    // The picture stays indexed, and every level decodes to the same image.
    QCOMPARE(indices.format(), QImage::Format_Indexed8);
    for (const QByteArray &bytes : std::as_const(indexed))
        QCOMPARE(QImage::fromData(bytes, "PNG"), indices);
}

// Indexed pictures are written as PNG through libspng: whatever the size,
// table and level, the image library and the program read back the same
// indices and colours, transparency included.
void TestCli::indexedPngs_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("seeThrough"); // entries 0 .. seeThrough-1 not opaque
    QTest::addColumn<int>("level");
    QTest::newRow("1 x 1, default level") << QSize(1, 1) << 256 << 1 << -1;
    QTest::newRow("glyph, stored") << QSize(11, 17) << 256 << 1 << 0;
    QTest::newRow("tall, fast") << QSize(3, 300) << 256 << 1 << 1;
    QTest::newRow("16 opaque colours") << QSize(40, 30) << 16 << 0 << 6;
    // With seeThrough 130, entry i below 130 gets alpha i * 255 / 130: entry 0 gets 0, entry 65
    // gets 127, entry 129 gets 253.
    QTest::newRow("half-transparent entries") << QSize(64, 64) << 256 << 130 << 1;
    // 1000 x 70 is 70,000 bytes of indices, more than zlib's 32 KiB window.
    QTest::newRow("beyond zlib's largest window") << QSize(1000, 70) << 256 << 1 << 9;
}

void TestCli::indexedPngs()
{
    QFETCH(QSize, size);
    QFETCH(int, colours);
    QFETCH(int, seeThrough);
    QFETCH(int, level);
    QImage image(size, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgba(i, 255 - i, i * 7 % 256, i < seeThrough ? i * 255 / 130 : 255));
    image.setColorTable(table);
    // Seeded from width, colours and level, so each row's noise is fixed.
    QRandomGenerator random(quint32(size.width() + colours + level));
    // In row 0, columns 0 to 4 have (x / 5 + y) % 3 == 0 and take random indices, while columns 5
    // to 14 take y % colours, index 0. The pattern of bands moves by one step per row.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            // Runs and noise, so that every level has something to squeeze.
            image.scanLine(y)[x] =
                uchar((x / 5 + y) % 3 == 0 ? random.bounded(colours) : y % colours);

    QByteArray png;
    // PngFile::write puts the PNG into png and must report success.
    QVERIFY(PngFile::write(image, level, png));
    // The image library and the program's own reading see the same.
    QBuffer buffer(&png);
    QString reason;
    // Both the image library and PngFile::read must give Indexed8 at the same size, the same
    // colour table with alpha, and the same indices.
    for (const QImage &back : {QImage::fromData(png, "PNG"), PngFile::read(buffer, reason)}) {
        QCOMPARE(back.format(), QImage::Format_Indexed8);
        QCOMPARE(back.size(), size);
        QCOMPARE(back.colorTable(), table);
        // Only the first width bytes of each scan line are compared, because QImage pads scan
        // lines to 32-bit boundaries.
        for (int y = 0; y < size.height(); ++y)
            QVERIFY(std::equal(back.constScanLine(y), back.constScanLine(y) + size.width(),
                               image.constScanLine(y)));
    }

    // No picture, no file.
    QByteArray untouched("kept");
    // Writing a null image fails and leaves the output array as it was.
    QVERIFY(!PngFile::write(QImage(), level, untouched));
    QCOMPARE(untouched, QByteArray("kept"));
}

// The progress line shows on a terminal only, never mixes with a message and
// is gone at the end.
void TestCli::progressLine()
{
    for (const bool terminal : {false, true}) {
        QString text;
        QTextStream err(&text);
        {
            // The Progress object lives in its own block, so its destructor runs before text is
            // checked and the final clearing is part of the output.
            Cli::Progress progress(err, terminal, std::chrono::milliseconds(0));
            // 10 pictures in all and 3 done, so the line reads "3/10 pictures".
            progress.addTotal(10);
            progress.advance(3);
            // On a terminal the line is cleared with "\r\x1b[K", a carriage return and an erase to
            // the end of the line, before the message. It is not drawn again until the next
            // advance.
            progress.message("varnelo-cli: x.sti: failed");
            // qWait lets events run for 120 ms before the last advance.
            QTest::qWait(120);
            progress.advance();
        }
        // Without a terminal only the message is written, with its newline.
        if (!terminal) {
            QCOMPARE(text, QString("varnelo-cli: x.sti: failed\n"));
            continue;
        }
        // Expected on a terminal: 3/10 drawn, cleared, the message, 4/10 drawn, then cleared when
        // the block ends.
        QCOMPARE(text, QString("\r3/10 pictures\r\x1b[K"
                               "varnelo-cli: x.sti: failed\n"
                               "\r4/10 pictures\r\x1b[K"));
    }
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
