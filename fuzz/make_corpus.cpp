// Writes the seeds of every fuzz target into <folder>/<target without fuzz_>:
// a few tiny generated inputs and, when a folder of real files is given,
// small inputs cut from them (the first pictures of each STI file, a corner
// of a single page, the palette files as they are). The seeds stay well below
// the targets' input cap, so every one of them is run whole.
//
//   make_fuzz_corpus <folder> [samples folder]

#include "cli/manifest.h"
#include "slf/librarywriter.h"
#include "sti/codec.h"
#include "sti/pictureclip.h"
#include "sti/pngfile.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <cstdio>

namespace {

// Picture bytes a seed cut from a real file keeps at most.
constexpr qsizetype SeedPictureBytes = 16 * 1024;
constexpr int SeedPictures = 24;
// A single page is cut down to this corner.
constexpr int PageCornerWidth = 48;
constexpr int PageCornerHeight = 32;
// Pictures to import are cut to the largest the import target takes.
constexpr int ImportSide = 16;

class Seeds
{
public:
    explicit Seeds(const QString &root) : m_root(root) {}

    void write(const char *target, const QString &name, const QByteArray &bytes)
    {
        const QDir dir(m_root.filePath(QString::fromLatin1(target)));
        QFile file(dir.filePath(name));
        const bool written = dir.mkpath(QStringLiteral(".")) && file.open(QIODevice::WriteOnly) &&
                             file.write(bytes) == bytes.size();
        if (!written)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        m_ok &= written;
    }
    bool ok() const { return m_ok; }

private:
    QDir m_root;
    bool m_ok = true;
};

QImage indexed(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_Indexed8);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = uchar((x + y + seed) % 5 == 0 ? 0 : (x * 7 + y * 3 + seed) % 256);
    }
    return image;
}

QImage trueColour(int width, int height)
{
    QImage pixels(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.setPixel(x, y, qRgb(x * 20, y * 50, 128));
    return pixels;
}

std::array<std::uint32_t, 256> rampPalette()
{
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = std::uint32_t(i * 0x010307);
    return colours;
}

QByteArray saved(Sti &sti)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!sti.Save(buffer))
        std::fprintf(stderr, "save failed\n");
    return bytes;
}

QByteArray paletteBytes(const Sti &sti)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sti.WritePalette(buffer);
    return bytes;
}

QByteArray imageFile(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// An input of fuzz_import: the header of its layout, the palette, then the
// pixels of image or, when fileFormat is given, image written as that file.
QByteArray importInput(const QImage &image, const QByteArray &palette, QSize page,
                       const char *fileFormat = nullptr)
{
    QByteArray header(10, '\0');
    header[0] = char(fileFormat ? 1 : 0);
    header[1] = char(int(image.format()) - 1);
    qToLittleEndian<std::uint16_t>(std::uint16_t(page.width()), header.data() + 2);
    qToLittleEndian<std::uint16_t>(std::uint16_t(page.height()), header.data() + 4);
    qToLittleEndian<std::uint16_t>(std::uint16_t(image.width()), header.data() + 6);
    qToLittleEndian<std::uint16_t>(std::uint16_t(image.height()), header.data() + 8);
    const QByteArray pixels =
        fileFormat
            ? imageFile(image, fileFormat)
            : QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    return header + palette.leftJustified(768, '\0') + pixels;
}

void writeGenerated(Seeds &seeds)
{
    Sti collection;
    collection.New(MultiPage);
    collection.SetPalette(rampPalette());
    collection.append(StiPicture(&collection.Header, indexed(5, 3, 0)));
    collection.append(StiPicture(&collection.Header, indexed(2, 1, 1)));
    collection.append(StiPicture(&collection.Header, indexed(130, 2, 2)));
    collection.picture(1).OffsetX = -3;
    const QByteArray multi = saved(collection);
    seeds.write("load", QStringLiteral("collection.sti"), multi);

    // Run-length streams behind their picture's size (width - 1, height - 1):
    // whole, cut short, and with a row ended early.
    for (const QSize size : {QSize(5, 3), QSize(130, 2), QSize(17, 9)}) {
        const QByteArray stream = StiCodec::encodeRle(indexed(size.width(), size.height(), 3));
        const QByteArray prefix{char(size.width() - 1), char(size.height() - 1)};
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        seeds.write("damage", name + QStringLiteral("-whole"), prefix + stream);
        seeds.write("damage", name + QStringLiteral("-cut"),
                    prefix + stream.left(stream.size() / 2));
        seeds.write("damage", name + QStringLiteral("-short-row"),
                    prefix + QByteArray(1, '\0') + stream);
    }

    // The same pictures as an animation with key frames at 0 and 2 and junk in
    // the record bytes the editor does not use.
    QByteArray anim = multi;
    qToLittleEndian<std::uint32_t>(Animation, anim.data() + 16);
    QByteArray records(48, '\x5A');
    records[8] = 2;
    records[9] = 2;
    records[16 + 8] = 0;
    records[16 + 9] = 0;
    records[32 + 8] = 1;
    records[32 + 9] = 2;
    seeds.write("load", QStringLiteral("animation.sti"), anim + records);

    Sti page;
    page.New(SinglePage);
    page.append(StiPicture(&page.Header, trueColour(12, 5)));
    seeds.write("load", QStringLiteral("singlepage.sti"), saved(page));

    const QByteArray palette = paletteBytes(collection);
    seeds.write("palette", QStringLiteral("ramp.stp"), '\0' + palette);
    seeds.write("palette", QStringLiteral("ramp.col"), QByteArray("\1\x08\x03") + palette);
    seeds.write("palette", QStringLiteral("ramp.act"), '\2' + palette);
    seeds.write("palette", QStringLiteral("short.pal"), '\4' + palette.left(100));
    seeds.write("palette", QStringLiteral("truecolour.bmp"),
                '\3' + imageFile(trueColour(12, 5), "bmp"));
    QImage eightBit = indexed(9, 4, 3);
    eightBit.setColorTable(collection.Header.PaletteHandle);
    seeds.write("palette", QStringLiteral("indexed.bmp"), '\3' + imageFile(eightBit, "bmp"));

    const QImage pixels = trueColour(12, 5);
    seeds.write("import", QStringLiteral("raw-rgb32"), importInput(pixels, palette, {8, 8}));
    seeds.write("import", QStringLiteral("raw-indexed"),
                importInput(eightBit, palette, {640, 480}));
    seeds.write("import", QStringLiteral("raw-mono"),
                importInput(pixels.convertToFormat(QImage::Format_Mono), palette, {5, 30}));
    seeds.write("import", QStringLiteral("raw-rgb888"),
                importInput(pixels.convertToFormat(QImage::Format_RGB888), palette, {3, 2}));
    seeds.write("import", QStringLiteral("png"), importInput(pixels, palette, {6, 9}, "png"));
    // The largest picture the target takes, cut short: it fills the rows
    // beyond the input with zeros.
    QImage large = indexed(16, 16, 4);
    large.setColorTable(collection.Header.PaletteHandle);
    seeds.write("import", QStringLiteral("raw-large"),
                importInput(large, palette, {64, 64}).left(900));
    seeds.write("import", QStringLiteral("bmp"), importInput(eightBit, palette, {20, 1}, "bmp"));

    // Exported pictures as the export writes them, and as the image library
    // does (a smaller palette, another zlib setting).
    QImage seeThrough = large;
    QList<QRgb> table = seeThrough.colorTable();
    table[0] &= 0x00FFFFFFu;
    seeThrough.setColorTable(table);
    for (const int level : {0, 1, 9}) {
        QByteArray png;
        PngFile::write(seeThrough, level, png);
        seeds.write("png", QStringLiteral("export-level%1.png").arg(level), png);
    }
    QImage fewColours = indexed(7, 5, 2);
    fewColours.setColorCount(256);
    fewColours = fewColours.convertToFormat(QImage::Format_Indexed8, table.mid(0, 16));
    seeds.write("png", QStringLiteral("library.png"), imageFile(fewColours, "png"));

    Cli::Manifest manifest;
    Cli::forEachHeaderField(collection.Header, manifest,
                            [](const auto &from, auto &to) { to = from; });
    manifest.typeCode = Animation;
    manifest.palette = QStringLiteral("palette.act");
    for (int i = 0; i < 3; ++i) {
        Cli::ManifestPicture p;
        p.file = QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0'));
        p.width = 5 + i;
        p.height = 3;
        p.offsetX = std::int16_t(-i);
        p.keyFrame = i != 1;
        p.hasRecord = i == 0;
        p.record[9] = 2;
        manifest.pictures.push_back(p);
    }
    Cli::ManifestPicture empty;
    empty.height = 7; // a picture without pixels needs no file
    manifest.pictures.push_back(empty);
    seeds.write("manifest", QStringLiteral("animation.json"), Cli::manifestToJson(manifest));
    manifest.typeCode = SinglePage;
    manifest.palette.clear();
    manifest.pictures.resize(1);
    seeds.write("manifest", QStringLiteral("singlepage.json"), Cli::manifestToJson(manifest));

    // Pictures on the clipboard: a key frame with pixels and a record, and a
    // picture of no pixels.
    PictureClip::Clip clip;
    for (int i = 0; i < 256; ++i)
        clip.palette[std::size_t(i)] = colourValue(i, 255 - i, i / 2);
    PictureClip::Picture keyFrame;
    keyFrame.width = 3;
    keyFrame.height = 2;
    keyFrame.indices = QImage(3, 2, QImage::Format_Indexed8);
    keyFrame.indices.fill(5u);
    keyFrame.offsetX = -2;
    keyFrame.keyFrame = true;
    keyFrame.hasRecord = true;
    keyFrame.record[8] = 2;
    PictureClip::Picture blank;
    blank.width = 4;
    clip.pictures = {keyFrame, blank};
    seeds.write("pictureclip", QStringLiteral("two.bin"), PictureClip::write(clip));

    // A library with a current entry in a folder and an old one.
    std::vector<Slf::PlannedEntry> entries;
    Slf::EntryRecord current;
    current.path = "SUB\\A.STI";
    Slf::EntryRecord old;
    old.path = "A.STI";
    old.state = 1;
    entries.push_back({Slf::serialiseRecord(current), QByteArray("STCI", 4)});
    entries.push_back({Slf::serialiseRecord(old), QByteArray("old")});
    QByteArray library;
    QBuffer out(&library);
    out.open(QIODevice::WriteOnly);
    Slf::LibraryHeader header;
    header.name = "SEED.SLF";
    QString error;
    Slf::writeLibraryTo(out, Slf::serialiseHeader(header), entries, error);
    seeds.write("slfindex", QStringLiteral("two.slf"), library);
}

// The first pictures of a real file, as many as fit the seed size; a single
// page keeps its top left corner.
bool cutDown(Sti &sti)
{
    if (sti.Header.isSinglePage()) {
        const QImage *page = sti.picture(0).GetBitmap();
        if (!page)
            return false;
        const QImage corner = page->copy(0, 0, std::min(page->width(), PageCornerWidth),
                                         std::min(page->height(), PageCornerHeight));
        sti.ClearPictures();
        sti.append(StiPicture(&sti.Header, corner));
        return true;
    }
    qsizetype bytes = 0;
    int keep = 0;
    while (keep < std::min(sti.count(), SeedPictures) &&
           bytes + sti.picture(keep).DataSize <= SeedPictureBytes)
        bytes += sti.picture(keep++).DataSize;
    if (keep == 0)
        return false;
    while (sti.count() > keep)
        sti.remove(sti.count() - 1);
    return true;
}

void writeFromSample(Seeds &seeds, const QFileInfo &sample)
{
    QFile file(sample.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString name = sample.fileName();
    if (sample.suffix().compare(QLatin1String("stp"), Qt::CaseInsensitive) == 0) {
        const QByteArray palette = file.readAll();
        seeds.write("palette", name, '\0' + palette);
        seeds.write("import", name, importInput(trueColour(40, 3), palette, {16, 16}));
        return;
    }
    Sti sti;
    if (!sti.Load(file) || !cutDown(sti))
        return;
    seeds.write("load", name, saved(sti));

    // The first picture of the file as a picture to import and, for an indexed
    // file, as a bitmap to cut a palette from.
    const QImage *first = sti.picture(0).GetBitmap();
    if (!first)
        return;
    const QImage picture =
        first->copy(0, 0, std::min(first->width(), 64), std::min(first->height(), 64));
    // Its middle, where a sprite has its colours.
    const int side = std::min({ImportSide, first->width(), first->height()});
    const QImage middle =
        first->copy((first->width() - side) / 2, (first->height() - side) / 2, side, side);
    const QByteArray palette = sti.Header.isSinglePage() ? QByteArray() : paletteBytes(sti);
    seeds.write("import", name + QStringLiteral(".raw"),
                importInput(middle, palette, {middle.width() / 2 + 1, middle.height()}));
    seeds.write("import", name + QStringLiteral(".png"),
                importInput(middle, palette, {640, 480}, "png"));
    seeds.write("palette", name + QStringLiteral(".bmp"), '\3' + imageFile(picture, "bmp"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_corpus <folder> [samples folder]\n");
        return 2;
    }
    Seeds seeds(QString::fromLocal8Bit(argv[1]));
    writeGenerated(seeds);
    if (argc == 3) {
        const QDir samples(QString::fromLocal8Bit(argv[2]));
        for (const QFileInfo &sample :
             samples.entryInfoList({QStringLiteral("*.sti"), QStringLiteral("*.stp")}, QDir::Files))
            writeFromSample(seeds, sample);
    }
    return seeds.ok() ? 0 : 1;
}
