// Median-cut colour reduction.

#include "colour/colourcompressor.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

// One histogram entry, a packed colour and its pixel count; a list may hold the same colour
// several times and zero weights.
struct Weighted
{
    std::int32_t colour;
    std::int32_t weight;
};
using Histogram = QList<Weighted>;
using Colours = QList<std::uint32_t>;

constexpr std::int32_t rgb(int r, int g, int b)
{
    // Red goes in the low byte and blue in the third, matching the channel masks 0xFF, 0xFF00 and
    // 0xFF0000 used when cutting.
    return r | g << 8 | b << 16;
}

// The cut written the plain way: an ordered map as histogram, a stable
// comparison sort per split, a map lookup per colour for the means. The
// compressor must give the same colours in the same order.
Colours referenceCut(const Histogram &input, int n)
{
    // Summing into a map merges repeated colours and orders them by signed value, the order the
    // cut starts from.
    std::map<std::int32_t, std::int32_t> histogram;
    for (const Weighted &w : input)
        histogram[w.colour] += w.weight;
    // A cube is the range [begin, end) of the colours vector, the summed weight of those colours,
    // how many splits produced it, and its per-channel bounds.
    struct Cube
    {
        std::size_t begin, end;
        std::uint32_t pixels;
        int level;
        int rMin, rMax, gMin, gMax, bMin, bMax;
    };
    std::vector<std::uint32_t> colours;
    std::uint32_t total = 0;
    for (const auto &[colour, count] : histogram) {
        colours.push_back(std::uint32_t(colour));
        total += std::uint32_t(count);
    }
    if (colours.empty() || n < 1)
        return {};
    // Recomputes a cube's channel bounds from its colours; it runs after each split so the next
    // axis choice sees the new spreads.
    auto bounds = [&](Cube &c) {
        c.rMin = c.gMin = c.bMin = 255;
        c.rMax = c.gMax = c.bMax = 0;
        for (std::size_t i = c.begin; i < c.end; ++i) {
            c.rMin = std::min<int>(c.rMin, colours[i] & 0xFF);
            c.rMax = std::max<int>(c.rMax, colours[i] & 0xFF);
            c.gMin = std::min<int>(c.gMin, colours[i] >> 8 & 0xFF);
            c.gMax = std::max<int>(c.gMax, colours[i] >> 8 & 0xFF);
            c.bMin = std::min<int>(c.bMin, colours[i] >> 16 & 0xFF);
            c.bMax = std::max<int>(c.bMax, colours[i] >> 16 & 0xFF);
        }
    };
    std::vector<Cube> cubes{{0, colours.size(), total, 0, 0, 0, 0, 0, 0, 0}};
    bounds(cubes[0]);
    while (int(cubes.size()) < n) {
        // Picks the first cube with the lowest level among those holding more than one colour;
        // strict < keeps the earliest index on ties, and finding no candidate ends the loop even
        // below n cubes.
        int chosen = -1, best = 255;
        for (int i = 0; i < int(cubes.size()); ++i)
            if (cubes[i].end != cubes[i].begin + 1 && cubes[i].level < best)
                best = cubes[i].level, chosen = i;
        if (chosen < 0)
            break;
        Cube c = cubes[chosen];
        const int r = c.rMax - c.rMin, g = c.gMax - c.gMin, b = c.bMax - c.bMin;
        std::uint32_t mask = 0;
        // Later tests overwrite earlier ones, so on equal spreads blue wins over green and green
        // over red.
        if (r >= g && r >= b)
            mask = 0xFF;
        if (g >= r && g >= b)
            mask = 0xFF00;
        if (b >= r && b >= g)
            mask = 0xFF0000;
        // Sorts descending by the chosen channel; being stable, it leaves equal channel values in
        // their previous order, which the compressor has to reproduce.
        std::stable_sort(colours.begin() + c.begin, colours.begin() + c.end,
                         [&](auto x, auto y) { return (x & mask) > (y & mask); });
        std::size_t i = c.begin;
        std::uint32_t sum = 0;
        // Walks from the top until the upper part holds half the weight (integer half), but never
        // takes the last colour, so the lower part keeps at least one. For sorted weights 10, 1,
        // 1, half is 6 and the first colour alone reaches 10.
        while (i < c.end - 1 && sum < c.pixels / 2)
            sum += std::uint32_t(histogram[std::int32_t(colours[i++])]);
        Cube upper = c, lower = c;
        upper.end = i, upper.pixels = sum, upper.level++;
        lower.begin = i, lower.pixels = c.pixels - sum, lower.level++;
        bounds(upper), bounds(lower);
        // The upper part stays at the chosen index and the lower part goes to the end, which fixes
        // the output order.
        cubes[chosen] = upper;
        cubes.push_back(lower);
    }
    Colours out;
    for (const Cube &c : cubes) {
        float sr = 0, sg = 0, sb = 0;
        for (std::size_t i = c.begin; i < c.end; ++i) {
            const std::int64_t w = histogram[std::int32_t(colours[i])];
            // Each sum is rounded to float after every addition, so large weights lose precision
            // as the single-precision tests expect.
            sr = float(double(sr) + double(w * (colours[i] & 0xFF)));
            sg = float(double(sg) + double(w * (colours[i] >> 8 & 0xFF)));
            sb = float(double(sb) + double(w * (colours[i] >> 16 & 0xFF)));
        }
        // Converting to unsigned truncates, so every mean rounds down.
        out.append(std::uint32_t(double(sr) / c.pixels) |
                   std::uint32_t(double(sg) / c.pixels) << 8 |
                   std::uint32_t(double(sb) / c.pixels) << 16);
    }
    return out;
}

Colours compress(const Histogram &input, int n, int *k = nullptr)
{
    // Clear is called before use, so the wrapper never relies on the compressor's initial state.
    ColourCompressor compressor;
    compressor.Clear();
    for (const Weighted &w : input)
        compressor.AddColour(w.colour, w.weight);
    // Compress returns how many colours it produced; GetColour reads them by index. A nonzero
    // colour past that count makes the wrapper return a one-element list so the caller's
    // comparison fails.
    const int produced = compressor.Compress(n);
    if (k)
        *k = produced;
    Colours out;
    for (unsigned i = 0; i < unsigned(produced); ++i)
        out.append(compressor.GetColour(i));
    // Every index beyond the produced colours answers black.
    for (unsigned i = unsigned(produced); i < 260; ++i)
        if (compressor.GetColour(i) != 0)
            return {0xDEADBEEF};
    return out;
}

} // namespace

// Registers the list types so QTest data columns can carry them.
Q_DECLARE_METATYPE(Histogram)
Q_DECLARE_METATYPE(Colours)

class TestColourCompressor : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
    void singlePrecisionSums_data();
    void singlePrecisionSums();
    void moreThan65535Colours();
    void agreesWithPlainCut_data();
    void agreesWithPlainCut();
    void clearAndRecompress();
};

void TestColourCompressor::cut_data()
{
    QTest::addColumn<Histogram>("histogram");
    QTest::addColumn<int>("n");
    QTest::addColumn<Colours>("expected");

    // Only red differs, so the cut is on red; sorting descending puts 250 in the first part, which
    // is listed first.
    QTest::newRow("two reds") << Histogram{{rgb(10, 0, 0), 1}, {rgb(250, 0, 0), 1}} << 256
                              << Colours{rgb(250, 0, 0), rgb(10, 0, 0)};
    QTest::newRow("differs only in blue") << Histogram{{rgb(5, 5, 0), 1}, {rgb(5, 5, 200), 1}}
                                          << 256 << Colours{rgb(5, 5, 200), rgb(5, 5, 0)};
    // Red and green spreads equal and larger than blue: green is cut, so the
    // heavy green colour stands alone (a red cut would isolate the red one).
    QTest::newRow("red = green > blue: green")
        << Histogram{{rgb(0, 0, 0), 1}, {rgb(100, 0, 0), 1}, {rgb(0, 100, 0), 2}} << 2
        << Colours{rgb(0, 100, 0), rgb(50, 0, 0)};
    QTest::newRow("all spreads equal: blue") << Histogram{{rgb(0, 0, 0), 1},
                                                          {rgb(100, 0, 0), 1},
                                                          {rgb(0, 100, 0), 1},
                                                          {rgb(0, 0, 100), 3}}
                                             << 2 << Colours{rgb(0, 0, 100), rgb(33, 33, 0)};
    QTest::newRow("red spread largest") << Histogram{{rgb(0, 0, 0), 1}, {rgb(90, 80, 70), 1}} << 2
                                        << Colours{rgb(90, 80, 70), rgb(0, 0, 0)};
    // The first split gives {200} against {100, 0}; the two-colour cube is split next, and the
    // loop stops once every cube holds one colour.
    QTest::newRow("fewer colours than wanted: cut down to single colours, lowest level first")
        << Histogram{{rgb(0, 0, 0), 1}, {rgb(0, 0, 100), 1}, {rgb(0, 0, 200), 1}} << 256
        << Colours{rgb(0, 0, 200), rgb(0, 0, 100), rgb(0, 0, 0)};
    QTest::newRow("heavy first colour ends the first part")
        << Histogram{{rgb(200, 0, 0), 10}, {rgb(100, 0, 0), 1}, {rgb(50, 0, 0), 1}} << 2
        << Colours{rgb(200, 0, 0), rgb(75, 0, 0)};
    // Sorted 40, 30, 20, 10 with total 8 and half 4; the walk reaches only 3 before the last
    // colour, so the first part is 40, 30, 20 with mean 30.
    QTest::newRow("second part keeps at least one colour")
        << Histogram{{rgb(40, 0, 0), 1}, {rgb(30, 0, 0), 1}, {rgb(20, 0, 0), 1}, {rgb(10, 0, 0), 5}}
        << 2 << Colours{rgb(30, 0, 0), rgb(10, 0, 0)};
    QTest::newRow("one colour") << Histogram{{rgb(1, 2, 3), 5}} << 256 << Colours{rgb(1, 2, 3)};
    // The two additions of (11, 21, 31) merge into weight 2; (10 + 22) / 3 and the other channels
    // truncate to 10, 20, 30.
    QTest::newRow("weights add up")
        << Histogram{{rgb(10, 20, 30), 1}, {rgb(11, 21, 31), 1}, {rgb(11, 21, 31), 1}} << 1
        << Colours{rgb(10, 20, 30)};
    // The zero-weight red adds nothing to the sums or to the pixel count.
    QTest::newRow("compress to 1: weighted mean, truncated")
        << Histogram{{rgb(10, 20, 30), 1}, {rgb(11, 21, 31), 2}, {rgb(255, 0, 0), 0}} << 1
        << Colours{rgb(10, 20, 30)};
    // Both an empty histogram and n of 0 give no colours and a count of 0.
    QTest::newRow("empty histogram") << Histogram{} << 256 << Colours{};
    QTest::newRow("no colours wanted") << Histogram{{rgb(1, 2, 3), 5}} << 0 << Colours{};
}

void TestColourCompressor::cut()
{
    QFETCH(Histogram, histogram);
    QFETCH(int, n);
    QFETCH(Colours, expected);
    // Starts at -1 so the comparison also shows that the count was written.
    int k = -1;
    QCOMPARE(compress(histogram, n, &k), expected);
    QCOMPARE(k, int(expected.size()));
}

void TestColourCompressor::singlePrecisionSums_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<std::uint32_t>("expected");
    // 255 * count is exact below 2^24 and rounded to an even neighbour above.
    QTest::newRow("exact") << 65793 << std::uint32_t(rgb(255, 0, 255));
    // 255 * 65795 = 16777725 lies halfway between two floats and rounds to 16777724; dividing by
    // 65795 truncates to 254.
    QTest::newRow("rounded down") << 65795 << std::uint32_t(rgb(254, 0, 254));
    // 255 * 65797 = 16778235 rounds up to 16778236, so the quotient is just over 255 and truncates
    // to 255.
    QTest::newRow("rounded up") << 65797 << std::uint32_t(rgb(255, 0, 255));
}

void TestColourCompressor::singlePrecisionSums()
{
    QFETCH(int, pixels);
    QFETCH(std::uint32_t, expected);
    QCOMPARE(compress({{rgb(255, 0, 255), pixels}}, 256), Colours{expected});
}

void TestColourCompressor::moreThan65535Colours()
{
    // 131072 distinct colours: every red and green, blue 0 or 1.
    Histogram histogram;
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 256; ++g)
            for (int r = 0; r < 256; ++r)
                histogram.append({rgb(r, g, b), 1});
    // More than 65535 distinct colours must still be counted and cut the same way as the map-based
    // reference.
    int k = 0;
    const Colours colours = compress(histogram, 256, &k);
    QCOMPARE(k, 256);
    QCOMPARE(colours, referenceCut(histogram, 256));
    // Equal weights on a regular grid: every cube is a box of the grid, so
    // all 256 means differ.
    QCOMPARE(QSet<std::uint32_t>(colours.begin(), colours.end()).size(), 256);
    // Every channel value occurs equally often: red and green average 127.5 and blue 0.5,
    // truncated to 127, 127 and 0.
    QCOMPARE(compress(histogram, 1), Colours{std::uint32_t(rgb(127, 127, 0))});
}

void TestColourCompressor::agreesWithPlainCut_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("distinct");
    QTest::addColumn<int>("n");
    QTest::newRow("few colours, many wanted") << 1 << 40 << 256;
    QTest::newRow("many colours, 256 wanted") << 2 << 5000 << 256;
    QTest::newRow("many colours, 16 wanted") << 3 << 5000 << 16;
    QTest::newRow("narrow ranges") << 4 << 3000 << 256;
    QTest::newRow("high bytes set") << 5 << 3000 << 64;
    // Far more additions than distinct colours, so that the same colours
    // arrive again and again across the histogram's internal merges.
    QTest::newRow("300000 additions of 20000 colours") << 6 << 20000 << 256;
}

void TestColourCompressor::agreesWithPlainCut()
{
    QFETCH(int, seed);
    QFETCH(int, distinct);
    QFETCH(int, n);
    // A fixed seed per row makes each histogram repeatable.
    QRandomGenerator random{quint32(seed)};
    Histogram histogram;
    for (int i = 0; i < distinct; ++i) {
        // Colours stay within 24 bits unless a row below replaces them.
        std::int32_t colour = std::int32_t(random.generate() & 0xFFFFFF);
        if (seed == 4)
            colour = rgb(random.bounded(8), 100 + random.bounded(4), random.bounded(256));
        if (seed == 5)
            colour = std::int32_t(random.generate()); // keys above 0xFFFFFF sort by sign
        // Weights are mostly 1 to 4, with about one colour in 50 weighing up to 5000.
        const int weight =
            1 + int(random.bounded(50) == 0 ? random.bounded(5000) : random.bounded(4));
        histogram.append({colour, weight});
        if (random.bounded(4) == 0) // repeated colours add up
            histogram.append({colour, 1});
    }
    // -1 has all four bytes set and is the smallest signed key, so it sorts first.
    if (seed == 5)
        histogram.append({-1, 7});
    if (seed == 6) {
        // Copies the entries so the extra additions draw only from colours already present.
        const Histogram distinctColours = histogram;
        for (int i = 0; i < 300000; ++i)
            histogram.append(distinctColours[random.bounded(int(distinctColours.size()))]);
    }
    // The histogram itself: every colour once, in signed order, weights summed.
    ColourHistogram counted;
    std::map<std::int32_t, std::int32_t> reference;
    for (const Weighted &w : histogram) {
        counted.add(w.colour, w.weight);
        reference[w.colour] += w.weight;
    }
    std::vector<std::uint32_t> colours;
    std::vector<std::int32_t> counts;
    // sorted fills both vectors in ascending signed order with summed counts, which the loop
    // checks entry by entry against the map.
    counted.sorted(colours, counts);
    QCOMPARE(colours.size(), reference.size());
    std::size_t i = 0;
    for (const auto &[colour, count] : reference) {
        QCOMPARE(std::int32_t(colours[i]), colour);
        QCOMPARE(counts[i], count);
        ++i;
    }

    const Colours expected = referenceCut(histogram, n);
    // Guards against a pass where both sides are empty.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(compress(histogram, n), expected);
}

void TestColourCompressor::clearAndRecompress()
{
    ColourCompressor compressor;
    compressor.Clear();
    compressor.AddColour(rgb(200, 0, 0), 1);
    // With one colour there is nothing to split, so asking for 4 still yields 1.
    QCOMPARE(compressor.Compress(4), 1);
    QCOMPARE(compressor.GetColour(0), std::uint32_t(rgb(200, 0, 0)));

    // A second compression starts again from the whole histogram.
    compressor.AddColour(rgb(0, 0, 100), 1);
    QCOMPARE(compressor.Compress(4), 2);
    QCOMPARE(compressor.GetColour(0), std::uint32_t(rgb(200, 0, 0)));
    QCOMPARE(compressor.GetColour(1), std::uint32_t(rgb(0, 0, 100)));
    QCOMPARE(compressor.Compress(1), 1);
    // (200 + 0) / 2 = 100 red and (0 + 100) / 2 = 50 blue.
    QCOMPARE(compressor.GetColour(0), std::uint32_t(rgb(100, 0, 50)));

    // Clear forgets colours and results.
    compressor.Clear();
    // After Clear, index 0 reads as black, like any index beyond the produced colours.
    QCOMPARE(compressor.GetColour(0), 0u);
    compressor.AddColour(rgb(1, 1, 1), 3);
    QCOMPARE(compressor.Compress(4), 1);
    QCOMPARE(compressor.GetColour(0), std::uint32_t(rgb(1, 1, 1)));
}

QTEST_GUILESS_MAIN(TestColourCompressor)
#include "tst_colourcompressor.moc"
