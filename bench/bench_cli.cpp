// varnelo-cli export and import of a large font (7108 small pictures), with
// their parts measured on their own in the same run: the picture codec, PNG
// writing and reading, and the rest (files, manifest). Then the whole batch
// of sample files as the command line converts it, on every core against one.

#include "cli/commands.h"
#include "cli/exchange.h"
#include "cli/heapsettings.h"
#include "ratio.h"
#include "samplefiles.h"
#include "sti/animatedgif.h"
#include "sti/codec.h"
#include "sti/pngfile.h"
#include "sti/sti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

namespace {

// The command's own process keeps freed memory for reuse; so does this one.
const bool heapAsInTheCommand = (Cli::keepFreedMemory(), true);

// The sample font when present; otherwise a file of the same shape: 7108
// glyphs of up to 55 x 20 pixels, transparent around a few colours.
QString fontPath()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    const QString sample = samplePath(QStringLiteral("hugefont.sti"));
    if (QFile::exists(sample))
        return path = sample;
    QRandomGenerator random(3);
    Sti font;
    font.New(MultiPage);
    std::array<std::uint32_t, 256> palette{};
    for (std::uint32_t i = 0; i < 256; ++i)
        palette[i] = i * 0x010101u;
    font.SetPalette(palette);
    for (int i = 0; i < 7108; ++i) {
        const int w = 3 + random.bounded(53), h = 8 + random.bounded(13);
        QImage glyph(w, h, QImage::Format_Indexed8);
        glyph.setColorTable(font.Header.PaletteHandle);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                glyph.scanLine(y)[x] = (x * 3 + y * 5 + i) % 7 < 3 ? uchar(1 + (x + y) % 4) : 0;
        font.Pictures.emplace_back(&font.Header, glyph);
    }
    path = dir.filePath(QStringLiteral("font.sti"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    font.Save(file);
    return path;
}

Sti &font()
{
    static Sti document;
    if (document.count() == 0) {
        QFile file(fontPath());
        file.open(QIODevice::ReadOnly);
        document.Load(file);
    }
    return document;
}

QList<QImage> decodeAll()
{
    QList<QImage> images;
    const Sti &f = font();
    for (const StiPicture &p : f.Pictures)
        images.append(StiCodec::decodeRle(p.Data, p.Width(), p.Height(), f.Header.PaletteHandle));
    return images;
}

// Every picture as PNG at the export's default level: as the export writes
// them, or through the image library.
QList<QByteArray> pngAll(const QList<QImage> &images, bool library = false)
{
    QList<QByteArray> files;
    for (const QImage &image : images) {
        QByteArray bytes;
        if (library) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.setQuality(90); // zlib level 1
            writer.write(image);
        } else {
            PngFile::write(image, 1, bytes);
        }
        files.append(bytes);
    }
    return files;
}

// The whole export: read, decode, write PNG files, palette and manifest.
void BM_ExportFont(benchmark::State &state)
{
    QTemporaryDir dir;
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Cli::exportSti(fontPath(), dir.filePath("font"), Cli::ImageFormat::Png, error));
}
BENCHMARK(BM_ExportFont)->Unit(benchmark::kMillisecond);

// The export's codec part: every picture decoded from its run-length stream.
void BM_ExportDecode(benchmark::State &state)
{
    font();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAll());
}
BENCHMARK(BM_ExportDecode)->Unit(benchmark::kMillisecond);

// The export's PNG part: every picture compressed to PNG in memory.
void BM_ExportPng(benchmark::State &state)
{
    const QList<QImage> images = decodeAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(pngAll(images));
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond);

// The same through the image library, as single pages are written.
void BM_ExportPngLibrary(benchmark::State &state)
{
    const QList<QImage> images = decodeAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(pngAll(images, true));
}
BENCHMARK(BM_ExportPngLibrary)->Unit(benchmark::kMillisecond);

// The export's PNG part through libspng next to the image library's writer
// at the same level. ratio: the library's time over libspng's.
void BM_Table_ExportPngSpngVsLibrary(benchmark::State &state)
{
    const QList<QImage> images = decodeAll();
    measureRatio(
        state, [&] { benchmark::DoNotOptimize(pngAll(images)); },
        [&] { benchmark::DoNotOptimize(pngAll(images, true)); });
}
BENCHMARK(BM_Table_ExportPngSpngVsLibrary)->Unit(benchmark::kMillisecond);

// The export's file part: the PNG files of every picture written to disk.
void BM_ExportWriteFiles(benchmark::State &state)
{
    const QList<QByteArray> files = pngAll(decodeAll());
    QTemporaryDir dir;
    for (auto _ : state)
        for (qsizetype i = 0; i < files.size(); ++i) {
            QFile file(dir.filePath(QStringLiteral("picture_%1.png").arg(i)));
            file.open(QIODevice::WriteOnly);
            benchmark::DoNotOptimize(file.write(files[i]));
        }
}
BENCHMARK(BM_ExportWriteFiles)->Unit(benchmark::kMillisecond);

// The whole import: manifest, PNG files, matching or index check, encoding
// and the file write.
void BM_ImportFont(benchmark::State &state)
{
    QTemporaryDir dir;
    QString error;
    Cli::exportSti(fontPath(), dir.filePath("font"), Cli::ImageFormat::Png, error);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Cli::importSti(dir.filePath("font"), dir.filePath("font.sti"), error));
}
BENCHMARK(BM_ImportFont)->Unit(benchmark::kMillisecond);

// The import's PNG part: every picture read back from PNG bytes.
void BM_ImportPng(benchmark::State &state)
{
    const QList<QByteArray> files = pngAll(decodeAll());
    for (auto _ : state)
        for (const QByteArray &bytes : files) {
            QBuffer buffer(const_cast<QByteArray *>(&bytes));
            buffer.open(QIODevice::ReadOnly);
            QString reason;
            benchmark::DoNotOptimize(PngFile::read(buffer, reason));
        }
}
BENCHMARK(BM_ImportPng)->Unit(benchmark::kMillisecond);

// The same through the image library, as pictures of other forms are read.
void BM_ImportPngLibrary(benchmark::State &state)
{
    const QList<QByteArray> files = pngAll(decodeAll());
    for (auto _ : state)
        for (const QByteArray &bytes : files)
            benchmark::DoNotOptimize(QImage::fromData(bytes, "PNG"));
}
BENCHMARK(BM_ImportPngLibrary)->Unit(benchmark::kMillisecond);

// The import's file part: every PNG file read from disk.
void BM_ImportReadFiles(benchmark::State &state)
{
    QTemporaryDir dir;
    QString error;
    Cli::exportSti(fontPath(), dir.filePath("font"), Cli::ImageFormat::Png, error);
    const QStringList names = QDir(dir.filePath("font")).entryList({QStringLiteral("*.png")});
    for (auto _ : state)
        for (const QString &name : names) {
            QFile file(dir.filePath("font/" + name));
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(file.readAll());
        }
}
BENCHMARK(BM_ImportReadFiles)->Unit(benchmark::kMillisecond);

// The import's codec part: every picture encoded to its run-length stream.
void BM_ImportEncode(benchmark::State &state)
{
    const QList<QImage> images = decodeAll();
    for (auto _ : state)
        for (const QImage &image : images)
            benchmark::DoNotOptimize(StiCodec::encodeRle(image));
}
BENCHMARK(BM_ImportEncode)->Unit(benchmark::kMillisecond);

// One varnelo-cli command line, its messages kept from the console.
int runCli(const QStringList &arguments)
{
    QString text;
    QTextStream out(&text);
    QTextStream err(&text);
    return Cli::run(QStringList{QStringLiteral("varnelo-cli")} + arguments, out, err);
}

// Export and import of every sample STI file, as `varnelo-cli export` and
// `import` of them all at once: with the defaults (every core, zlib level 1)
// against one thread at level 6, the default before the command had threads
// (the same program otherwise, so everything else that got faster counts on
// both sides). ratio: how many times faster the default.
void BM_SamplesBatch(benchmark::State &state)
{
    const QDir samples(samplesFolder());
    QStringList files;
    for (const QString &name : samples.entryList({QStringLiteral("*.sti")}, QDir::Files))
        files << samples.filePath(name);
    if (files.size() < 2) {
        state.SkipWithError("no sample files (VARNELO_SAMPLES)");
        return;
    }
    QTemporaryDir dir;
    int round = 0;
    // Every round writes new folders, as a first conversion does.
    const auto convert = [&](const QString &side, const QStringList &exportOptions,
                             const QStringList &importOptions) {
        const QString base = dir.filePath(side + QString::number(round));
        const QString pictures = base + QStringLiteral("/pictures");
        QStringList folders;
        for (const QString &file : std::as_const(files))
            folders << QDir(pictures).filePath(QFileInfo(file).completeBaseName());
        if (runCli(QStringList{QStringLiteral("export")} + exportOptions + files +
                   QStringList{pictures}) != 0 ||
            runCli(QStringList{QStringLiteral("import")} + importOptions + folders +
                   QStringList{base + QStringLiteral("/rebuilt")}) != 0)
            state.SkipWithError("the conversion failed");
    };
    const QStringList serial{QStringLiteral("-j"), QStringLiteral("1")};
    measureRatio(
        state, [&] { convert(QStringLiteral("default"), {}, {}); },
        [&] {
            convert(QStringLiteral("serial"),
                    serial + QStringList{QStringLiteral("--compression"), QStringLiteral("6")},
                    serial);
            ++round;
        });
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_SamplesBatch)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// The GIF of the largest animation among the samples (the most pixels)
// against decoding its pictures, its frames encoded on at most threads
// threads (0: one per core).
void gifAgainstDecode(benchmark::State &state, int threads)
{
    const QDir samples(samplesFolder());
    QString largest;
    qint64 largestPixels = 0;
    for (const QString &name : samples.entryList({QStringLiteral("*.sti")}, QDir::Files)) {
        Sti sti;
        QFile file(samples.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || !sti.Load(file) || !sti.Header.isAnimation())
            continue;
        qint64 pixels = 0;
        for (const StiPicture &picture : sti.Pictures)
            pixels += qint64(picture.Width()) * picture.Height();
        if (pixels > largestPixels) {
            largestPixels = pixels;
            largest = name;
        }
    }
    if (largest.isEmpty()) {
        state.SkipWithError("no animation among the samples (VARNELO_SAMPLES)");
        return;
    }
    Sti document;
    QFile file(samples.filePath(largest));
    file.open(QIODevice::ReadOnly);
    document.Load(file);
    QString error;
    std::size_t gifBytes = 0;
    measureRatio(
        state,
        [&] {
            AnimatedGif::Options options;
            options.threads = threads;
            const QByteArray gif = AnimatedGif::encode(document, options, error);
            gifBytes = std::size_t(gif.size());
        },
        [&] {
            for (const StiPicture &picture : document.Pictures)
                benchmark::DoNotOptimize(picture.PeekBitmap().constBits());
        });
    if (gifBytes == 0)
        state.SkipWithError(qPrintable(error));
    state.SetLabel(
        QStringLiteral("%1, %2 pictures").arg(largest).arg(document.count()).toStdString());
}

// varnelo-cli gif of the largest animation / decoding the same pictures: goal
// at least 0.25 (the GIF takes at most 4 times the decode).
void BM_Table_GifVsDecode(benchmark::State &state)
{
    gifAgainstDecode(state, 0);
}
BENCHMARK(BM_Table_GifVsDecode)->Unit(benchmark::kMicrosecond);

// The same with every frame encoded on the calling thread: what the threads
// win.
void BM_Table_GifOneThreadVsDecode(benchmark::State &state)
{
    gifAgainstDecode(state, 1);
}
BENCHMARK(BM_Table_GifOneThreadVsDecode)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
