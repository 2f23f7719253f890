// Speed of the picture codec and of loading and saving whole files, each next
// to references measured in the same run: a plain byte-at-a-time decoder (the
// one the codec tests check against) and memcpy of the same pixel bytes.
// Throughput is in bytes of pixels per second, so the three columns of a shape
// compare directly.

#include "ratio.h"
#include "samplefiles.h"
#include "slf/library.h"
#include "sti/codec.h"
#include "sti/codecpaths.h"
#include "sti/pictureregistry.h"
#include "sti/sti.h"
#include "support/plainrle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <emmintrin.h>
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

// The same tables over the pictures of the real sample files (the STI files of
// VARNELO_SAMPLES and those in its editor.slf), each row with the vector unit
// it measured as its label. Skipped where the samples are absent.

struct SamplePicture
{
    QByteArray stream;
    int width = 0;
    int height = 0;
};

struct Samples
{
    std::vector<SamplePicture> pictures;
    int files = 0; // files with indexed pictures
};

void addPictures(QIODevice &device, Samples &samples)
{
    Sti sti;
    if (!sti.Load(device) || sti.Header.isSinglePage())
        return;
    bool any = false;
    for (const StiPicture &picture : sti.Pictures) {
        if (picture.Width() <= 0 || picture.Height() <= 0 || picture.Data.isEmpty())
            continue;
        // A copy of its own: the document's bytes go with it.
        samples.pictures.push_back({QByteArray(picture.Data.constData(), picture.Data.size()),
                                    picture.Width(), picture.Height()});
        any = true;
    }
    samples.files += any;
}

const Samples &samples()
{
    static const Samples all = [] {
        Samples s;
        const QDir folder(samplesFolder());
        for (const QString &name : folder.entryList({QStringLiteral("*.sti")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                addPictures(file, s);
        }
        Slf::Library library;
        if (library.open(folder.filePath(QStringLiteral("editor.slf"))))
            for (int i = 0; i < library.count(); ++i)
                if (const auto device = library.device(i))
                    addPictures(*device, s);
        return s;
    }();
    return all;
}

// The sample pictures of a group as decoded by the plain rules, ready for
// the group's buffers. BigCorpus takes the big ones again and again, each
// stream a copy of its own, until pixels and streams fill 256 MB.
Group makeSampleGroup(GroupKind kind)
{
    Group g;
    const auto inGroup = [&](std::int64_t pixels) {
        switch (kind) {
        case Glyphs:
            return pixels < 256;
        case SmallSprites:
            return pixels >= 256 && pixels < 4096;
        case Typical:
            return pixels >= 4096 && pixels < 65536;
        case Big:
        case BigCorpus:
            return pixels >= 65536;
        }
        return false;
    };
    std::int64_t bytes = 0;
    do {
        const std::int64_t before = bytes;
        for (const SamplePicture &picture : samples().pictures) {
            const std::int64_t pixels = std::int64_t(picture.width) * picture.height;
            if (!inGroup(pixels))
                continue;
            QImage image = blank(picture.width, picture.height);
            PlainRle::decode(reinterpret_cast<const std::uint8_t *>(picture.stream.constData()),
                             std::size_t(picture.stream.size()), image.bits(), image.bytesPerLine(),
                             image.width(), image.height());
            g.images.push_back(image);
            g.streams.emplace_back(picture.stream.constData(), picture.stream.size());
            g.pixels += pixels;
            bytes += pixels + picture.stream.size();
        }
        if (bytes == before)
            break;
    } while (kind == BigCorpus && bytes < (std::int64_t(256) << 20));
    for (const QImage &image : g.images) {
        g.decoded.emplace_back(std::size_t(image.sizeInBytes()) + 128);
        g.encoded.emplace_back(std::size_t(StiCodec::rleBound(image.width(), image.height())) + 16);
    }
    return g;
}

Group &sampleGroup(GroupKind kind)
{
    static std::optional<Group> groups[BigCorpus + 1];
    if (!groups[kind])
        groups[kind] = makeSampleGroup(kind);
    return *groups[kind];
}

// Uses unit for as long as it lives, then the one before.
class UnitScope
{
public:
    explicit UnitScope(StiCodec::VectorUnit unit) : m_before(StiCodec::vectorUnit())
    {
        m_used = StiCodec::useVectorUnit(unit);
    }
    ~UnitScope() { StiCodec::useVectorUnit(m_before); }
    bool used() const { return m_used; }

private:
    StiCodec::VectorUnit m_before;
    bool m_used = false;
};

StiCodec::VectorUnit widestUnit()
{
    return StiCodec::availableVectorUnits().back();
}

// A sample group and a label naming the unit and what the group holds; null
// (and the row skipped) when the samples or the unit are not there.
Group *sampleRow(benchmark::State &state, GroupKind kind, StiCodec::VectorUnit unit)
{
    Group &g = sampleGroup(kind);
    if (g.images.empty()) {
        state.SkipWithError("no sample pictures of this group (VARNELO_SAMPLES)");
        return nullptr;
    }
    const auto units = StiCodec::availableVectorUnits();
    if (std::find(units.begin(), units.end(), unit) == units.end()) {
        state.SkipWithError("the processor lacks this vector unit");
        return nullptr;
    }
    state.SetLabel(QStringLiteral("%1, %2 pictures of %3 files")
                       .arg(QLatin1String(StiCodec::vectorUnitName(unit)))
                       .arg(g.images.size())
                       .arg(samples().files)
                       .toStdString());
    return &g;
}

// The plain decoder that the C library's memcpy and memset do the runs for.
void memcpyRunDecode(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                     std::ptrdiff_t bytesPerLine, int width, int height)
{
    const std::uint8_t *p = data;
    const std::uint8_t *const end = data + size;
    const std::size_t w = std::size_t(width);
    for (int r = 0; r < height; ++r) {
        std::uint8_t *const row = bits + r * bytesPerLine;
        std::size_t x = 0;
        while (p < end) {
            const unsigned c = *p;
            if (x >= w || c == 0) {
                p += c == 0;
                break;
            }
            ++p;
            const std::size_t n = c & 0x7F;
            if (c & 0x80) {
                const std::size_t m = std::min(n, w - x);
                std::memset(row + x, 0, m);
                x += m;
            } else {
                const std::size_t take = std::min(n, std::size_t(end - p));
                const std::size_t m = std::min(take, w - x);
                std::memcpy(row + x, p, m);
                x += m;
                p += take;
            }
        }
        if (x < w)
            std::memset(row + x, 0, w - x);
    }
}

void memcpyRunDecodeGroup(Group &g)
{
    for (std::size_t i = 0; i < g.images.size(); ++i) {
        const QImage &image = g.images[i];
        memcpyRunDecode(reinterpret_cast<const std::uint8_t *>(g.streams[i].constData()),
                        std::size_t(g.streams[i].size()), g.decoded[i].data(), image.bytesPerLine(),
                        image.width(), image.height());
    }
    benchmark::ClobberMemory();
}

void memcpyGroup(Group &g, std::vector<std::vector<std::uint8_t>> &copies)
{
    for (std::size_t i = 0; i < g.images.size(); ++i)
        std::memcpy(copies[i].data(), g.images[i].constBits(),
                    std::size_t(g.images[i].sizeInBytes()));
    benchmark::ClobberMemory();
}

// Big pictures: decode / memcpy of the same pixel bytes, per unit; goal at
// least 0.9 in the caches, 0.95 beyond them.
void BM_Samples_DecodeBigVsMemcpy(benchmark::State &state, GroupKind kind,
                                  StiCodec::VectorUnit unit)
{
    Group *g = sampleRow(state, kind, unit);
    if (!g)
        return;
    const UnitScope scope(unit);
    std::vector<std::vector<std::uint8_t>> copies(g->decoded);
    measureRatio(
        state, [&] { decodeGroup(*g); }, [&] { memcpyGroup(*g, copies); });
    if (!decodedRight(*g))
        state.SkipWithError("decoded pictures differ");
}
#define VARNELO_UNITS(bm, name, kind)                                                              \
    BENCHMARK_CAPTURE(bm, name##_SSE2, kind, StiCodec::VectorUnit::Sse2);                          \
    BENCHMARK_CAPTURE(bm, name##_AVX2, kind, StiCodec::VectorUnit::Avx2);                          \
    BENCHMARK_CAPTURE(bm, name##_AVX512, kind, StiCodec::VectorUnit::Avx512)
VARNELO_UNITS(BM_Samples_DecodeBigVsMemcpy, inCaches, Big);
VARNELO_UNITS(BM_Samples_DecodeBigVsMemcpy, beyondCaches, BigCorpus);

// The same bytes copied by a loop of plain vector moves, as any copy that
// cannot use the processor's string move must: glibc's memcpy of large
// blocks uses it (rep movsb), which writes whole cache lines without
// reading them first; a stream with a control byte every 128 bytes cannot.
// What a vector copy costs is what a decoder can reach.
void copyLoopGroup(Group &g, std::vector<std::vector<std::uint8_t>> &copies)
{
    for (std::size_t i = 0; i < g.images.size(); ++i) {
        const auto *s = g.images[i].constBits();
        auto *d = copies[i].data();
        const std::size_t n = std::size_t(g.images[i].sizeInBytes());
        std::size_t at = 0;
        for (; at + 64 <= n; at += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + 32));
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + 48));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at), a);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at + 16), b);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at + 32), c);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at + 48), e);
        }
        std::memcpy(d + at, s + at, n - at);
    }
    benchmark::ClobberMemory();
}

// Big pictures in the caches: decode with the widest unit / that copy loop.
void BM_Samples_DecodeBigVsCopyLoop(benchmark::State &state, GroupKind kind)
{
    Group *g = sampleRow(state, kind, widestUnit());
    if (!g)
        return;
    const UnitScope scope(widestUnit());
    std::vector<std::vector<std::uint8_t>> copies(g->decoded);
    measureRatio(
        state, [&] { decodeGroup(*g); }, [&] { copyLoopGroup(*g, copies); });
    if (!decodedRight(*g))
        state.SkipWithError("decoded pictures differ");
}
BENCHMARK_CAPTURE(BM_Samples_DecodeBigVsCopyLoop, inCaches, Big);

// Decode / the plain decoder with memcpy per run: goal at least 1 for
// every group.
void BM_Samples_DecodeVsMemcpyPerRun(benchmark::State &state, GroupKind kind)
{
    Group *g = sampleRow(state, kind, widestUnit());
    if (!g)
        return;
    measureRatio(
        state, [&] { decodeGroup(*g); }, [&] { memcpyRunDecodeGroup(*g); });
    if (!decodedRight(*g))
        state.SkipWithError("decoded pictures differ");
    memcpyRunDecodeGroup(*g);
    if (!decodedRight(*g))
        state.SkipWithError("the memcpy-per-run decoder differs");
}
BENCHMARK_CAPTURE(BM_Samples_DecodeVsMemcpyPerRun, glyphs, Glyphs);
BENCHMARK_CAPTURE(BM_Samples_DecodeVsMemcpyPerRun, smallSprites, SmallSprites);
BENCHMARK_CAPTURE(BM_Samples_DecodeVsMemcpyPerRun, typical, Typical);
BENCHMARK_CAPTURE(BM_Samples_DecodeVsMemcpyPerRun, big, Big);
BENCHMARK_CAPTURE(BM_Samples_DecodeVsMemcpyPerRun, bigBeyondCaches, BigCorpus);

// The widest unit / SSE2, the loops every build had before there was a
// choice: goal at least 1 (glyphs and small sprites no slower).
void BM_Samples_DecodeWidestVsSse2(benchmark::State &state, GroupKind kind)
{
    Group *g = sampleRow(state, kind, widestUnit());
    if (!g)
        return;
    const UnitScope scope(widestUnit());
    measureRatio(
        state,
        [&] {
            StiCodec::useVectorUnit(widestUnit());
            decodeGroup(*g);
        },
        [&] {
            StiCodec::useVectorUnit(StiCodec::VectorUnit::Sse2);
            decodeGroup(*g);
        });
    if (!decodedRight(*g))
        state.SkipWithError("decoded pictures differ");
}
BENCHMARK_CAPTURE(BM_Samples_DecodeWidestVsSse2, glyphs, Glyphs);
BENCHMARK_CAPTURE(BM_Samples_DecodeWidestVsSse2, smallSprites, SmallSprites);
BENCHMARK_CAPTURE(BM_Samples_DecodeWidestVsSse2, typical, Typical);
BENCHMARK_CAPTURE(BM_Samples_DecodeWidestVsSse2, big, Big);

// The same for the encoder, whose search for run ends takes a vector at a
// time.
void BM_Samples_EncodeWidestVsSse2(benchmark::State &state, GroupKind kind)
{
    Group *g = sampleRow(state, kind, widestUnit());
    if (!g)
        return;
    const UnitScope scope(widestUnit());
    const auto encode = [&](StiCodec::VectorUnit unit) {
        StiCodec::useVectorUnit(unit);
        std::size_t sizes = 0;
        for (std::size_t i = 0; i < g->images.size(); ++i) {
            const QImage &image = g->images[i];
            sizes += StiCodec::encodeRle(image.constBits(), image.bytesPerLine(), image.width(),
                                         image.height(), g->encoded[i].data());
        }
        benchmark::ClobberMemory();
        return sizes;
    };
    std::size_t widest = 0;
    std::size_t sse2 = 0;
    measureRatio(
        state, [&] { widest = encode(widestUnit()); },
        [&] { sse2 = encode(StiCodec::VectorUnit::Sse2); });
    if (widest != sse2)
        state.SkipWithError("encoded sizes differ");
}
BENCHMARK_CAPTURE(BM_Samples_EncodeWidestVsSse2, glyphs, Glyphs);
BENCHMARK_CAPTURE(BM_Samples_EncodeWidestVsSse2, smallSprites, SmallSprites);
BENCHMARK_CAPTURE(BM_Samples_EncodeWidestVsSse2, typical, Typical);
BENCHMARK_CAPTURE(BM_Samples_EncodeWidestVsSse2, big, Big);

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
