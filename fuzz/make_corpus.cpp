// Writes a few tiny STI files as seeds for fuzz_load into the folder given
// on the command line.

#include "sti/sti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cstdio>

namespace {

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

QByteArray saved(Sti &sti)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!sti.Save(buffer))
        std::fprintf(stderr, "save failed\n");
    return bytes;
}

bool write(const QDir &dir, const char *name, const QByteArray &bytes)
{
    QFile file(dir.filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    Sti collection;
    collection.New(MultiPage);
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = std::uint32_t(i * 0x010307);
    collection.SetPalette(colours);
    collection.append(StiPicture(&collection.Header, indexed(5, 3, 0)));
    collection.append(StiPicture(&collection.Header, indexed(2, 1, 1)));
    collection.append(StiPicture(&collection.Header, indexed(130, 2, 2)));
    collection.picture(1).OffsetX = -3;
    const QByteArray multi = saved(collection);
    ok &= write(dir, "collection.sti", multi);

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
    ok &= write(dir, "animation.sti", anim + records);

    Sti page;
    page.New(SinglePage);
    QImage pixels(12, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x)
            pixels.setPixel(x, y, qRgb(x * 20, y * 50, 128));
    page.append(StiPicture(&page.Header, pixels));
    ok &= write(dir, "singlepage.sti", saved(page));
    return ok ? 0 : 1;
}
