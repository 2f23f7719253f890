// Palette files: the save formats, loading by extension, palettes derived
// from bitmaps, the palette stored in an STI file and the standard palette.

#include "colour/palettefiles.h"
#include "sti/colourvalue.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Palette = std::array<std::uint32_t, 256>;

// 768 bytes of entry data, different for every seed.
QByteArray entryData(int seed)
{
    // 768 bytes is 256 entries of red, green and blue. Byte i is (7i + 31 * seed + i / 3) mod 256,
    // so for seed 1 byte 0 is 31 and byte 3 is 21 + 31 + 1 = 53.
    QByteArray bytes(768, '\0');
    for (int i = 0; i < 768; ++i)
        bytes[i] = char((i * 7 + seed * 31 + i / 3) & 0xFF);
    return bytes;
}

Palette paletteOf(const QByteArray &data)
{
    Palette p{};
    // Entry i is built from bytes 3i, 3i + 1 and 3i + 2. The uchar casts keep bytes of 0x80 and
    // above from turning negative.
    for (int i = 0; i < 256; ++i)
        p[std::size_t(i)] =
            colourValue(uchar(data[3 * i]), uchar(data[3 * i + 1]), uchar(data[3 * i + 2]));
    return p;
}

Palette paletteOf(Sti &document)
{
    Palette p{};
    // Reads back all 256 entries of the document, so whole palettes can be compared in one
    // QCOMPARE.
    for (int i = 0; i < 256; ++i)
        p[std::size_t(i)] = std::uint32_t(document.PaletteEntry(i));
    return p;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so it never equals expected file
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPaletteFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void extension_data();
    void extension();
    void save_data();
    void save();
    void saveKeepsOldFileWhenItCannotWrite();
    void load_data();
    void load();
    void loadFromBitmap_data();
    void loadFromBitmap();
    void brokenBitmapLeavesPalette_data();
    void brokenBitmapLeavesPalette();
    void unopenableFiles_data();
    void unopenableFiles();
    void resetIndexedReadsStoredPalette();
    void resetSinglePageReadsStandardPalette();

private:
    // One folder serves every test function, so files from earlier rows stay in it; the tests
    // write each file before using it.
    QTemporaryDir m_dir;
    Sti m_document;
    Palette m_old{};
};

void TestPaletteFiles::init()
{
    QVERIFY(m_dir.isValid());
    // Each test starts from a new multi-page document with the seed-99 palette. m_old keeps that
    // palette so a failed load can be shown to have left it alone.
    m_document.New(MultiPage);
    m_old = paletteOf(entryData(99));
    m_document.SetPalette(m_old);
}

void TestPaletteFiles::extension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Only the part after the last dot of the file name counts. Letter case is kept, a dot in a
    // folder name does not count, and a name that is only ".col" still has the extension ".col".
    QTest::newRow("plain") << "x.stp"
                           << ".stp";
    QTest::newRow("last dot") << "x.stp.col"
                              << ".col";
    QTest::newRow("capitals kept") << "x.COL"
                                   << ".COL";
    QTest::newRow("none") << "palette"
                          << "";
    QTest::newRow("dot in folder only") << "dir.col/palette"
                                        << "";
    QTest::newRow("hidden file") << "/tmp/.col"
                                 << ".col";
}

void TestPaletteFiles::extension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(fileExtension(path), expected);
}

void TestPaletteFiles::save_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow(".stp") << "x.stp" << QByteArray();
    QTest::newRow(".act") << "x.act" << QByteArray();
    // Only a lower-case ".col" gets the two bytes 0x08 0x03 in front of the 768 entry bytes.
    // ".COL", ".Col" and every other extension get the entry bytes alone.
    QTest::newRow(".col") << "x.col" << QByteArray("\x08\x03", 2);
    QTest::newRow(".COL: no prefix") << "x.COL" << QByteArray();
    QTest::newRow(".Col: no prefix") << "x.Col" << QByteArray();
    QTest::newRow("other extension") << "x.pal" << QByteArray();
    QTest::newRow("last extension decides") << "x.stp.col" << QByteArray("\x08\x03", 2);
}

void TestPaletteFiles::save()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, prefix);
    const QString path = m_dir.filePath(name);
    // The 5000 bytes already there must be replaced completely: the file has to end up exactly
    // prefix plus 768 bytes.
    writeFile(path, QByteArray(5000, 'z')); // an older, longer file is replaced
    QCOMPARE(savePaletteFile(m_document, path), PaletteFileResult::Ok);
    QCOMPARE(readFile(path), prefix + entryData(99));
}

void TestPaletteFiles::saveKeepsOldFileWhenItCannotWrite()
{
    // A name of the longest length a folder allows: the file exists, but no
    // temporary file can be made beside it, so the save must fail without
    // touching it.
    const QString path = m_dir.filePath(QString(251, QLatin1Char('p')) + ".stp");
    // 251 characters plus ".stp" make a name of 255 characters.
    writeFile(path, "old contents");
    QCOMPARE(savePaletteFile(m_document, path), PaletteFileResult::WriteFailed);
    QCOMPARE(readFile(path), QByteArray("old contents"));

    // The folders on this path do not exist, so the save fails and must create no file.
    const QString nowhere = m_dir.filePath("missing/folder/x.stp");
    QCOMPARE(savePaletteFile(m_document, nowhere), PaletteFileResult::WriteFailed);
    QVERIFY(!QFile::exists(nowhere));
}

void TestPaletteFiles::load_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<PaletteFileResult>("result");
    QTest::addColumn<QByteArray>("entries"); // expected entry data; empty: unchanged

    const QByteArray data = entryData(1);
    QTest::newRow(".stp") << "x.stp" << data << PaletteFileResult::Ok << data;
    QTest::newRow(".act") << "x.act" << data << PaletteFileResult::Ok << data;
    // Loading skips the first two bytes of any ".col" file in any letter case, without checking
    // them ("AB" is accepted). Saving, by contrast, writes those bytes only for a lower-case
    // ".col".
    QTest::newRow(".col skips two bytes unchecked")
        << "x.col" << QByteArray("AB") + data << PaletteFileResult::Ok << data;
    QTest::newRow(".CoL skips two bytes too")
        << "x.CoL" << QByteArray("\x08\x03", 2) + data << PaletteFileResult::Ok << data;
    // Only the first 768 bytes are read; the other 232 bytes are ignored.
    QTest::newRow("1000-byte .stp: first 768 bytes")
        << "x.stp" << data + QByteArray(232, '\xEE') << PaletteFileResult::Ok << data;
    QTest::newRow("other extension: from byte 0")
        << "x.pal" << data + "tail" << PaletteFileResult::Ok << data;
    QTest::newRow("no extension") << "palette" << data << PaletteFileResult::Ok << data;
    // A short file leaves the palette as it was.
    QTest::newRow("short .stp") << "x.stp" << data.left(100) << PaletteFileResult::ShortRead
                                << QByteArray();
    // Two skipped bytes plus 767 bytes is one byte short of a full palette, so the result is
    // ShortRead.
    QTest::newRow("short .col") << "x.col" << QByteArray("\x08\x03", 2) + data.left(767)
                                << PaletteFileResult::ShortRead << QByteArray();
    QTest::newRow("empty file") << "x.act" << QByteArray() << PaletteFileResult::ShortRead
                                << QByteArray();
}

void TestPaletteFiles::load()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(PaletteFileResult, result);
    QFETCH(QByteArray, entries);
    const QString path = m_dir.filePath(name);
    writeFile(path, content);
    QCOMPARE(loadPaletteFile(m_document, path), result);
    // An empty entries column means the palette must still equal m_old.
    QCOMPARE(paletteOf(m_document), entries.isEmpty() ? m_old : paletteOf(entries));
    if (result == PaletteFileResult::Ok)
        QCOMPARE(m_document.Header.PaletteHandle.value(1),
                 toQRgb(paletteOf(entries)[1])); // the colour table follows
}

void TestPaletteFiles::loadFromBitmap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("24-bit .bmp") << "five.bmp" << QByteArray("RGB888");
    QTest::newRow("32-bit .BMP") << "five.BMP" << QByteArray("ARGB32");
    QTest::newRow("8-bit .bmp") << "five.bmp" << QByteArray("Indexed8");
}

void TestPaletteFiles::loadFromBitmap()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    // In the 7 x 5 picture, pixel (x, y) gets colours[(x + 2y) % 5], so every one of the five
    // colours appears, row 0 alone holding all of them.
    const QList<QRgb> colours{qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(10, 20, 30),
                              qRgb(250, 250, 250), qRgb(0, 0, 0)};
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, colours[(x + 2 * y) % 5]);
    if (format == "RGB888")
        image = image.convertToFormat(QImage::Format_RGB888);
    else if (format == "ARGB32")
        image = image.convertToFormat(QImage::Format_ARGB32);
    else
        image = image.convertToFormat(QImage::Format_Indexed8, colours);
    const QString path = m_dir.filePath(name);
    QVERIFY(image.save(path, "BMP"));

    QCOMPARE(loadPaletteFile(m_document, path), PaletteFileResult::Ok);
    const Palette palette = paletteOf(m_document);
    // The first five entries are compared as sets, so the loader may store the five colours in any
    // order. Entries 5 to 255 must then be 0.
    QSet<std::uint32_t> first, expected;
    for (int i = 0; i < 5; ++i) {
        first.insert(palette[std::size_t(i)]);
        expected.insert(fromQRgb(colours[i]));
    }
    QCOMPARE(first, expected);
    for (int i = 5; i < 256; ++i)
        QCOMPARE(palette[std::size_t(i)], 0u);
}

void TestPaletteFiles::brokenBitmapLeavesPalette_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no bitmap") << QByteArray("BM this is no bitmap at all");
    // The reader would return the picture with its missing rows uninitialised.
    QImage picture(48, 34, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    QByteArray whole;
    QBuffer buffer(&whole);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "BMP"));
    // Both cut-down files keep a valid bitmap header but lack pixel data: one half the file, the
    // other a single byte.
    QTest::newRow("cut inside its pixels") << whole.left(whole.size() / 2);
    QTest::newRow("last row short") << whole.chopped(1);
}

void TestPaletteFiles::brokenBitmapLeavesPalette()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("broken.bmp");
    writeFile(path, bytes);
    QString error;
    // The third argument receives an error message, which must not be empty when the bitmap is
    // refused.
    QCOMPARE(loadPaletteFile(m_document, path, &error), PaletteFileResult::NotABitmap);
    QVERIFY(!error.isEmpty());
    QCOMPARE(paletteOf(m_document), m_old);
}

void TestPaletteFiles::unopenableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.stp";
    QTest::newRow("missing bitmap") << "missing.bmp";
    // "." names the temporary folder itself, which exists but cannot be read as a palette.
    QTest::newRow("a folder") << ".";
}

void TestPaletteFiles::unopenableFiles()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);
    QCOMPARE(loadPaletteFile(m_document, path), PaletteFileResult::CannotOpen);
    // Resetting fails in the same way as loading for each of these names, and neither call changes
    // the palette.
    QCOMPARE(resetPalette(m_document, path), PaletteFileResult::CannotOpen);
    QCOMPARE(paletteOf(m_document), m_old);
}

void TestPaletteFiles::resetIndexedReadsStoredPalette()
{
    // The reset reads 768 bytes at offset 64, whatever the header holds.
    const QString path = m_dir.filePath("doc.sti");
    // 64 bytes of 0x11, then the seed-5 entries, then 100 bytes of 0x22. A reset must take exactly
    // the middle 768 bytes.
    writeFile(path, QByteArray(64, '\x11') + entryData(5) + QByteArray(100, '\x22'));
    QCOMPARE(resetPalette(m_document, path), PaletteFileResult::Ok);
    QCOMPARE(paletteOf(m_document), paletteOf(entryData(5)));

    // The same file as a plain palette file reads from byte 0.
    QCOMPARE(loadPaletteFile(m_document, path), PaletteFileResult::Ok);
    // Read from byte 0, entry 0 is three of the 0x11 header bytes.
    QCOMPARE(paletteOf(m_document)[0], colourValue(0x11, 0x11, 0x11));

    // 64 + 700 bytes is too short for a full palette at offset 64. The palette is first set back
    // to m_old because the load above changed it.
    writeFile(path, QByteArray(64, '\x11') + entryData(5).left(700));
    m_document.SetPalette(m_old);
    QCOMPARE(resetPalette(m_document, path), PaletteFileResult::ShortRead);
    QCOMPARE(paletteOf(m_document), m_old);
}

void TestPaletteFiles::resetSinglePageReadsStandardPalette()
{
    // The build places pals.bin beside the executables, tests included.
    const QString standard = standardPalettePath();
    QCOMPARE(QFileInfo(standard).absolutePath(), QCoreApplication::applicationDirPath());
    const QByteArray bytes = readFile(standard);
    // The standard palette is a bare 768-byte file whose 256 colours are all different.
    QCOMPARE(bytes.size(), 768);
    QCOMPARE(bytes.left(3), QByteArray(3, '\0')); // entry 0 is black
    const auto colours = paletteOf(bytes);
    QCOMPARE(QSet<std::uint32_t>(colours.begin(), colours.end()).size(), 256);

    Sti single;
    single.New(SinglePage);
    single.SetPalette(m_old);
    // Whatever document file is named, a single page takes the standard palette.
    QCOMPARE(resetPalette(single, m_dir.filePath("whatever.sti")), PaletteFileResult::Ok);
    QCOMPARE(paletteOf(single), paletteOf(bytes));
}

// Only a core application is created: these tests need files and images but no widgets.
QTEST_GUILESS_MAIN(TestPaletteFiles)
#include "tst_palettefiles.moc"
