// Speed of the picture codec and of loading and saving whole files, each next
// to references measured in the same run: a plain byte-at-a-time decoder (the
// one the codec tests check against) and memcpy of the same pixel bytes.
// Throughput is in bytes of pixels per second, so the three columns of a shape
// compare directly.

#include "ratio.h"
#include "sti/codec.h"
#include "sti/pictureregistry.h"
#include "sti/sti.h"
#include "support/plainrle.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <optional>
#include <vector>

namespace {

struct Shape
{
    QImage image;
    QByteArray stream;
};

QImage blank(int width, int height)
{
    static const QList<QRgb> table = [] {
        QList<QRgb> t;
        for (int i = 0; i < 256; ++i)
            t.append(qRgb(i, i, i));
        return t;
    }();
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(table);
    image.fill(0);
    return image;
}

std::uint8_t opaque(QRandomGenerator &rng)
{
    return std::uint8_t(1 + rng.bounded(255));
}

// Runs drawn with mean lengths like those of the sample files: fonts have
// literal runs of about 6 and transparent runs of about 4 pixels, item and
// effect sprites about 12 and 5.
void fillRuns(uchar *row, int from, int to, int literalMean, int transparentMean,
              QRandomGenerator &rng)
{
    bool literal = rng.bounded(2) == 0;
    for (int x = from; x < to;) {
        const int mean = literal ? literalMean : transparentMean;
        const int run = std::min(to - x, 1 + int(rng.bounded(2 * mean - 1)));
        for (int i = 0; i < run; ++i)
            row[x + i] = literal ? opaque(rng) : 0;
        x += run;
        literal = !literal;
    }
}

// A font glyph: a blank top and bottom, short strokes in between.
QImage glyph(int width, int height, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage image = blank(width, height);
    for (int y = 3; y < height - 3; ++y)
        fillRuns(image.scanLine(y), 0, width, 6, 4, rng);
    return image;
}

// A figure: transparent margins around a body of short literal runs.
QImage sprite(int width, int height, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage image = blank(width, height);
    for (int y = 0; y < height; ++y) {
        const int left = 2 + int(rng.bounded(10));
        const int right = width - 2 - int(rng.bounded(10));
        fillRuns(image.scanLine(y), left, right, 12, 5, rng);
    }
    return image;
}

// A backdrop: long literal runs, a transparent pixel now and then.
QImage backdrop(int width, int height, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage image = blank(width, height);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = rng.bounded(600) == 0 ? 0 : opaque(rng);
    }
    return image;
}

// The worst case: transparent and opaque pixels alternate.
QImage alternating(int width, int height)
{
    QImage image = blank(width, height);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = (y & 1); x < width; x += 2)
            row[x] = std::uint8_t(1 + (x + y) % 255);
    }
    return image;
}

const Shape &shape(int which)
{
    static const Shape shapes[] = {
        {glyph(10, 20, 1), {}},
        {sprite(40, 60, 2), {}},
        {backdrop(1024, 768, 3), {}},
        {alternating(1024, 768), {}},
    };
    Shape &s = const_cast<Shape &>(shapes[which]);
    if (s.stream.isEmpty())
        s.stream = StiCodec::encodeRle(s.image);
    return s;
}

enum
{
    Glyph,
    Sprite,
    Backdrop,
    Alternating
};

void setPixels(benchmark::State &state, const QImage &image)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * image.width() * image.height());
}

void BM_Decode(benchmark::State &state, int which)
{
    const Shape &s = shape(which);
    QImage out = blank(s.image.width(), s.image.height());
    const auto *data = reinterpret_cast<const std::uint8_t *>(s.stream.constData());
    for (auto _ : state) {
        StiCodec::decodeRle(data, std::size_t(s.stream.size()), out.bits(), out.bytesPerLine(),
                            out.width(), out.height());
        benchmark::ClobberMemory();
    }
    if (out != s.image)
        state.SkipWithError("decoded picture differs");
    setPixels(state, s.image);
}

void BM_DecodePlainReference(benchmark::State &state, int which)
{
    const Shape &s = shape(which);
    QImage out = blank(s.image.width(), s.image.height());
    const auto *data = reinterpret_cast<const std::uint8_t *>(s.stream.constData());
    for (auto _ : state) {
        PlainRle::decode(data, std::size_t(s.stream.size()), out.bits(), out.bytesPerLine(),
                         out.width(), out.height());
        benchmark::ClobberMemory();
    }
    if (out != s.image)
        state.SkipWithError("decoded picture differs");
    setPixels(state, s.image);
}

void BM_MemcpyReference(benchmark::State &state, int which)
{
    const Shape &s = shape(which);
    QImage out = blank(s.image.width(), s.image.height());
    const std::size_t bytes = std::size_t(s.image.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(out.bits(), s.image.constBits(), bytes);
        benchmark::ClobberMemory();
    }
    setPixels(state, s.image);
}

// The whole picture step: a new 8-bit image with its colour table.
void BM_DecodeToImage(benchmark::State &state, int which)
{
    const Shape &s = shape(which);
    const QList<QRgb> table(256, qRgb(1, 2, 3));
    for (auto _ : state) {
        QImage image = StiCodec::decodeRle(s.stream, s.image.width(), s.image.height(), table);
        benchmark::DoNotOptimize(image.constBits());
    }
    setPixels(state, s.image);
}

void BM_Encode(benchmark::State &state, int which)
{
    const Shape &s = shape(which);
    for (auto _ : state) {
        QByteArray stream = StiCodec::encodeRle(s.image);
        benchmark::DoNotOptimize(stream.constData());
    }
    setPixels(state, s.image);
}

#define VARNELO_SHAPES(bm)                                                                         \
    BENCHMARK_CAPTURE(bm, glyph10x20, Glyph);                                                      \
    BENCHMARK_CAPTURE(bm, sprite40x60, Sprite);                                                    \
    BENCHMARK_CAPTURE(bm, backdrop1024x768, Backdrop);                                             \
    BENCHMARK_CAPTURE(bm, alternating1024x768, Alternating)

VARNELO_SHAPES(BM_Decode);
VARNELO_SHAPES(BM_DecodePlainReference);
VARNELO_SHAPES(BM_MemcpyReference);
VARNELO_SHAPES(BM_DecodeToImage);
VARNELO_SHAPES(BM_Encode);

// The rows of the speed table: each picture group measured against its
// reference in the same run (see ratio.h). The groups mirror the picture sizes
// of real game files: glyphs below 256 pixels, small sprites up to 4095,
// typical pictures up to 65535 and big ones above.
struct Group
{
    std::vector<QImage> images;
    std::vector<QByteArray> streams;
    // Rows with 128 bytes of room behind the last one, as the decoder's
    // block paths like them; one buffer per picture.
    std::vector<std::vector<std::uint8_t>> decoded;
    std::vector<std::vector<std::uint8_t>> encoded;
    std::int64_t pixels = 0;
};

enum GroupKind
{
    Glyphs,
    SmallSprites,
    Typical,
    Big,
    // Big pictures of a whole set of files, too many for the caches: what a
    // batch conversion meets, where memory rather than the decoder sets the pace.
    BigCorpus
};

Group makeGroup(GroupKind kind)
{
    Group g;
    QRandomGenerator rng(11 + kind);
    const auto add = [&](const QImage &image) {
        g.images.push_back(image);
        g.pixels += std::int64_t(image.width()) * image.height();
    };
    for (int i = 0; i < 64; ++i) {
        switch (kind) {
        case Glyphs:
            add(glyph(4 + int(rng.bounded(12)), 8 + int(rng.bounded(8)), quint32(i)));
            break;
        case SmallSprites:
            add(sprite(16 + int(rng.bounded(44)), 16 + int(rng.bounded(44)), quint32(i)));
            break;
        case Typical:
            if (i < 16)
                add(sprite(64 + int(rng.bounded(160)), 64 + int(rng.bounded(160)), quint32(i)));
            break;
        case Big:
            if (i < 2)
                add(backdrop(i ? 400 : 640, i ? 300 : 480, quint32(i)));
            break;
        case BigCorpus:
            add(backdrop((i & 1) ? 400 : 640, (i & 1) ? 300 : 480, quint32(i)));
            break;
        }
    }
    for (const QImage &image : g.images) {
        g.streams.push_back(StiCodec::encodeRle(image));
        g.decoded.emplace_back(std::size_t(image.sizeInBytes()) + 128);
        g.encoded.emplace_back(std::size_t(StiCodec::rleBound(image.width(), image.height())) + 16);
    }
    return g;
}

Group &group(GroupKind kind)
{
    // Made on first use: the corpus takes a while.
    static std::optional<Group> groups[BigCorpus + 1];
    if (!groups[kind])
        groups[kind] = makeGroup(kind);
    return *groups[kind];
}

void decodeGroup(Group &g)
{
    for (std::size_t i = 0; i < g.images.size(); ++i) {
        const QImage &image = g.images[i];
        StiCodec::decodeRle(reinterpret_cast<const std::uint8_t *>(g.streams[i].constData()),
                            std::size_t(g.streams[i].size()), g.decoded[i].data(),
                            image.bytesPerLine(), image.width(), image.height(), 128);
    }
    benchmark::ClobberMemory();
}

void plainDecodeGroup(Group &g)
{
    for (std::size_t i = 0; i < g.images.size(); ++i) {
        const QImage &image = g.images[i];
        PlainRle::decode(reinterpret_cast<const std::uint8_t *>(g.streams[i].constData()),
                         std::size_t(g.streams[i].size()), g.decoded[i].data(),
                         image.bytesPerLine(), image.width(), image.height());
    }
    benchmark::ClobberMemory();
}

bool decodedRight(const Group &g)
{
    for (std::size_t i = 0; i < g.images.size(); ++i) {
        const QImage &image = g.images[i];
        for (int y = 0; y < image.height(); ++y)
            if (std::memcmp(g.decoded[i].data() + y * image.bytesPerLine(), image.constScanLine(y),
                            std::size_t(image.width())) != 0)
                return false;
    }
    return true;
}

// Decode / plain decoder: goal at least 2 (glyphs) and 2.5 (small, typical).
void BM_Table_DecodeVsPlain(benchmark::State &state, GroupKind kind)
{
    Group &g = group(kind);
    measureRatio(
        state, [&] { decodeGroup(g); }, [&] { plainDecodeGroup(g); });
    if (!decodedRight(g))
        state.SkipWithError("decoded pictures differ");
    state.SetItemsProcessed(std::int64_t(state.iterations()) * g.pixels);
}
BENCHMARK_CAPTURE(BM_Table_DecodeVsPlain, glyphs, Glyphs);
BENCHMARK_CAPTURE(BM_Table_DecodeVsPlain, smallSprites, SmallSprites);
BENCHMARK_CAPTURE(BM_Table_DecodeVsPlain, typical, Typical);

// Big pictures: decode / memcpy of the same pixel bytes; goal at least 0.9.
// Two in the caches, where the decoder's 16-byte moves meet the machine's
// widest memcpy, and a corpus beyond them, where both wait for memory.
void BM_Table_DecodeBigVsMemcpy(benchmark::State &state, GroupKind kind)
{
    Group &g = group(kind);
    std::vector<std::vector<std::uint8_t>> copies(g.decoded);
    measureRatio(
        state, [&] { decodeGroup(g); },
        [&] {
            for (std::size_t i = 0; i < g.images.size(); ++i)
                std::memcpy(copies[i].data(), g.images[i].constBits(),
                            std::size_t(g.images[i].sizeInBytes()));
            benchmark::ClobberMemory();
        });
    if (!decodedRight(g))
        state.SkipWithError("decoded pictures differ");
}
BENCHMARK_CAPTURE(BM_Table_DecodeBigVsMemcpy, inCaches, Big);
BENCHMARK_CAPTURE(BM_Table_DecodeBigVsMemcpy, beyondCaches, BigCorpus);

// Encode / plain encoder: goal at least 2 (glyphs, small sprites) and 2.5
// (typical); big pictures keep their lead.
void BM_Table_EncodeVsPlain(benchmark::State &state, GroupKind kind)
{
    Group &g = group(kind);
    std::size_t sizes = 0;
    std::size_t plainSizes = 0;
    measureRatio(
        state,
        [&] {
            sizes = 0;
            for (std::size_t i = 0; i < g.images.size(); ++i) {
                const QImage &image = g.images[i];
                sizes += StiCodec::encodeRle(image.constBits(), image.bytesPerLine(), image.width(),
                                             image.height(), g.encoded[i].data());
            }
            benchmark::ClobberMemory();
        },
        [&] {
            plainSizes = 0;
            for (std::size_t i = 0; i < g.images.size(); ++i) {
                const QImage &image = g.images[i];
                plainSizes += PlainRle::encode(image.constBits(), image.bytesPerLine(),
                                               image.width(), image.height(), g.encoded[i].data());
            }
            benchmark::ClobberMemory();
        });
    if (sizes != plainSizes)
        state.SkipWithError("encoded sizes differ");
    state.SetItemsProcessed(std::int64_t(state.iterations()) * g.pixels);
}
BENCHMARK_CAPTURE(BM_Table_EncodeVsPlain, glyphs, Glyphs);
BENCHMARK_CAPTURE(BM_Table_EncodeVsPlain, smallSprites, SmallSprites);
BENCHMARK_CAPTURE(BM_Table_EncodeVsPlain, typical, Typical);
BENCHMARK_CAPTURE(BM_Table_EncodeVsPlain, big, Big);

// A new QImage per glyph / the raw decode into ready buffers: goal at least 0.8.
void BM_Table_DecodeToImageVsRaw(benchmark::State &state)
{
    Group &g = group(Glyphs);
    const QList<QRgb> table(256, qRgb(1, 2, 3));
    measureRatio(
        state,
        [&] {
            for (std::size_t i = 0; i < g.images.size(); ++i) {
                QImage image = StiCodec::decodeRle(g.streams[i], g.images[i].width(),
                                                   g.images[i].height(), table);
                benchmark::DoNotOptimize(image.constBits());
            }
        },
        [&] { decodeGroup(g); });
}
BENCHMARK(BM_Table_DecodeToImageVsRaw);

// Load of a file of 10,000 glyphs / reading the same file warm: goal at
// least 0.5 (the load takes at most twice the read).
void BM_Table_LoadGlyphFileVsRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("glyphs.sti");
    {
        Group &g = group(Glyphs);
        Sti sti;
        sti.New(MultiPage);
        sti.Pictures.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            sti.Pictures.emplace_back(&sti.Header, g.images[std::size_t(i) % g.images.size()]);
            sti.Pictures.back().Encode();
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !sti.Save(file))
            state.SkipWithError("cannot write the file");
    }
    Sti sti;
    bool loaded = true;
    measureRatio(
        state,
        [&] {
            QFile file(path);
            loaded = loaded && file.open(QIODevice::ReadOnly) && sti.Load(file);
        },
        [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(file.readAll());
        });
    if (!loaded || sti.count() != 10000 || DecodedCount() != 0)
        state.SkipWithError("load failed or decoded pictures");
}
BENCHMARK(BM_Table_LoadGlyphFileVsRead)->Unit(benchmark::kMillisecond);

// Single page, 640 x 480 of 16-bit words.
QByteArray pageWords()
{
    QByteArray words(640 * 480 * 2, Qt::Uninitialized);
    QRandomGenerator rng(5);
    for (char &c : words)
        c = char(rng.bounded(256));
    return words;
}

void BM_SinglePageDecode(benchmark::State &state)
{
    const QByteArray words = pageWords();
    for (auto _ : state) {
        QImage page = StiCodec::decodeHighColour(words, 640, 480);
        benchmark::DoNotOptimize(page.constBits());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * words.size());
}

void BM_SinglePageEncode(benchmark::State &state)
{
    const QImage page = StiCodec::decodeHighColour(pageWords(), 640, 480);
    const QImage trueColour = page.convertToFormat(QImage::Format_RGB32);
    const QImage &source = state.range(0) ? trueColour : page;
    for (auto _ : state) {
        QByteArray words = StiCodec::encodeHighColour(source);
        benchmark::DoNotOptimize(words.constData());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 640 * 480 * 2);
}

void BM_SinglePageMemcpyReference(benchmark::State &state)
{
    const QByteArray words = pageWords();
    QByteArray out(words.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(out.data(), words.constData(), std::size_t(words.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * words.size());
}

BENCHMARK(BM_SinglePageDecode);
BENCHMARK(BM_SinglePageEncode)->ArgName("from16bit")->Arg(0);
BENCHMARK(BM_SinglePageEncode)->ArgName("from32bit")->Arg(1);
BENCHMARK(BM_SinglePageMemcpyReference);

// A file of 10,000 sprites like the one above, held in memory.
const QByteArray &bigFile()
{
    static const QByteArray file = [] {
        Sti sti;
        sti.New(MultiPage);
        sti.Pictures.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            sti.Pictures.emplace_back(&sti.Header, sprite(40, 60, quint32(i % 64)));
            sti.Pictures.back().Encode();
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        sti.Save(buffer);
        return bytes;
    }();
    return file;
}

void BM_LoadFile(benchmark::State &state)
{
    QByteArray file = bigFile();
    Sti sti;
    for (auto _ : state) {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        if (!sti.Load(buffer))
            state.SkipWithError("load failed");
    }
    if (DecodedCount() != 0 || sti.count() != 10000)
        state.SkipWithError("loading decoded pictures");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * file.size());
}

void BM_ReadFileBytesReference(benchmark::State &state)
{
    QByteArray file = bigFile();
    for (auto _ : state) {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        QByteArray bytes(file.size(), Qt::Uninitialized);
        buffer.read(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * file.size());
}

void BM_SaveFile(benchmark::State &state)
{
    QByteArray file = bigFile();
    Sti sti;
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    sti.Load(in);
    for (auto _ : state) {
        QByteArray out;
        out.reserve(file.size());
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        if (!sti.Save(buffer))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * file.size());
}

BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileBytesReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
