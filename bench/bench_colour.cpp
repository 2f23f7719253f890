// Palette matching and palette derivation, each next to a baseline measured in
// the same run: the plain 256-entry search for every pixel, and decoding the
// BMP file the palette is derived from.

#include "ratio.h"

#include "colour/colourcompressor.h"
#include "colour/matching.h"
#include "colour/palettefiles.h"
#include "sti/colourvalue.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Smooth gradients with noise: nearly every pixel a colour of its own.
QImage photograph()
{
    QRandomGenerator random(7);
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = random.bounded(-10, 11);
            const double fx = x / 640.0, fy = y / 480.0;
            line[x] = qRgb(std::clamp(int(255 * fx * fx) + n, 0, 255),
                           std::clamp(int(200 * fy + 40 * fx) - n, 0, 255),
                           std::clamp(int(255 * (1 - fx) * fy) + n / 2, 0, 255));
        }
    }
    return image;
}

// A typical sprite: a transparent background and a figure in a dozen
// shades, as a view bitmap of an indexed picture looks before matching.
QImage sprite()
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    const QRgb shades[] = {qRgb(96, 64, 32),   qRgb(128, 88, 48),   qRgb(160, 112, 64),
                           qRgb(200, 152, 96), qRgb(232, 192, 144), qRgb(48, 64, 32),
                           qRgb(64, 88, 40),   qRgb(88, 120, 56),   qRgb(32, 32, 48),
                           qRgb(56, 56, 80),   qRgb(200, 200, 200), qRgb(255, 255, 255)};
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - 80, dy = y - 60;
            const int r2 = dx * dx * 2 + dy * dy * 3;
            if (r2 < 4000)
                line[x] = shades[(r2 / 400 + (x / 7)) % 12];
        }
    }
    return image;
}

// A palette derived from the picture itself, as a real one would be.
StiHeader headerFor(const QImage &image)
{
    ColourCompressor compressor;
    compressor.Clear();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            compressor.AddColour(std::int32_t(fromQRgb(image.pixel(x, y))), 1);
    compressor.Compress(255);
    StiHeader header;
    header.TypeCode = MultiPage;
    for (unsigned i = 0; i < 256; ++i) {
        // Entry 0 stays black; the derived colours follow.
        const ColourValue c = i == 0 ? 0 : compressor.GetColour(i - 1);
        header.Palette.palPalEntry[i] = {std::uint8_t(redOf(c)), std::uint8_t(greenOf(c)),
                                         std::uint8_t(blueOf(c)), 0};
        header.PaletteHandle.append(toQRgb(c));
    }
    return header;
}

QImage plainSearch(const QImage &source, const StiHeader &header)
{
    QImage result(source.size(), QImage::Format_Indexed8);
    result.setColorTable(header.PaletteHandle);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = uchar(nearestPaletteIndex(header, fromQRgb(in[x])));
    }
    return result;
}

const QImage &photo()
{
    static const QImage image = photograph();
    return image;
}

const QImage &spriteImage()
{
    static const QImage image = sprite();
    return image;
}

void BM_MatchPhotograph(benchmark::State &state)
{
    const StiHeader header = headerFor(photo());
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchToPalette(photo(), header));
}
BENCHMARK(BM_MatchPhotograph)->Unit(benchmark::kMillisecond);

void BM_PlainSearchPhotograph(benchmark::State &state)
{
    const StiHeader header = headerFor(photo());
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSearch(photo(), header));
}
BENCHMARK(BM_PlainSearchPhotograph)->Unit(benchmark::kMillisecond);

void BM_MatchSprite(benchmark::State &state)
{
    const StiHeader header = headerFor(photo()); // a general palette, not the sprite's own
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchToPalette(spriteImage(), header));
}
BENCHMARK(BM_MatchSprite)->Unit(benchmark::kMicrosecond);

void BM_PlainSearchSprite(benchmark::State &state)
{
    const StiHeader header = headerFor(photo());
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSearch(spriteImage(), header));
}
BENCHMARK(BM_PlainSearchSprite)->Unit(benchmark::kMicrosecond);

// Matching / the plain search, in the same run, with identical indices:
// goal at least 20 on the photograph; sprites keep their lead.
void BM_Table_MatchVsPlain(benchmark::State &state, bool photograph)
{
    const StiHeader header = headerFor(photo());
    const QImage &source = photograph ? photo() : spriteImage();
    QImage matched, plain;
    measureRatio(
        state, [&] { matched = MatchToPalette(source, header); },
        [&] { plain = plainSearch(source, header); });
    if (matched != plain)
        state.SkipWithError("indices differ from the plain search");
}
BENCHMARK_CAPTURE(BM_Table_MatchVsPlain, photograph, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Table_MatchVsPlain, sprite, false)->Unit(benchmark::kMillisecond);

QByteArray photographBmp()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo().convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

void BM_DecodeBmp(benchmark::State &state)
{
    const QByteArray bytes = photographBmp();
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage::fromData(bytes, "BMP"));
}
BENCHMARK(BM_DecodeBmp)->Unit(benchmark::kMillisecond);

// Histogram, median cut and means over the decoded picture.
void BM_PaletteFromImage(benchmark::State &state)
{
    const QImage image = QImage::fromData(photographBmp(), "BMP");
    for (auto _ : state)
        benchmark::DoNotOptimize(paletteFromImage(image));
}
BENCHMARK(BM_PaletteFromImage)->Unit(benchmark::kMillisecond);

// The whole palette load from a ".bmp" file: read, decode, derive, set.
void BM_LoadPaletteFromBmpFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.bmp");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(photographBmp());
    file.close();
    Sti document;
    document.New(MultiPage);
    for (auto _ : state)
        benchmark::DoNotOptimize(loadPaletteFile(document, path));
}
BENCHMARK(BM_LoadPaletteFromBmpFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
