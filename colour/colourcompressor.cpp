#include "colourcompressor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

int red(std::uint32_t c)
{
    return int(c & 0xFF);
}
int green(std::uint32_t c)
{
    return int((c >> 8) & 0xFF);
}
int blue(std::uint32_t c)
{
    return int((c >> 16) & 0xFF);
}

// Adds a product to a single-precision sum and rounds once, as a sum kept in
// a float variable is. The double addition is exact for these magnitudes.
float addRounded(float sum, std::int64_t product)
{
    return float(double(sum) + double(product));
}

} // namespace

void ColourHistogram::clear()
{
    m_pending.clear();
    m_bins.clear();
}

void ColourHistogram::add(std::int32_t colour, std::int32_t weight)
{
    const std::uint64_t key = std::uint64_t(std::uint32_t(colour) ^ 0x80000000u) << 32;
    // Runs of one colour (common in pictures) become one element.
    if (!m_pending.empty() && (m_pending.back() & ~0xFFFFFFFFull) == key) {
        m_pending.back() =
            key | std::uint32_t(std::uint32_t(m_pending.back()) + std::uint32_t(weight));
        return;
    }
    // The buffer grows with use: a small picture does not pay for the half
    // megabyte a full one takes.
    m_pending.push_back(key | std::uint32_t(weight));
    // Merging costs the size of the sorted list, so the buffer may grow with
    // it: every colour is merged a logarithmic number of times at most.
    if (m_pending.size() >= std::max(MinBuffer, m_bins.size()))
        flush();
}

std::size_t ColourHistogram::size()
{
    flush();
    return m_bins.size();
}

void ColourHistogram::sorted(std::vector<std::uint32_t> &colours, std::vector<std::int32_t> &counts)
{
    flush();
    colours.resize(m_bins.size());
    counts.resize(m_bins.size());
    for (std::size_t i = 0; i < m_bins.size(); ++i) {
        colours[i] = std::uint32_t(m_bins[i] >> 32) ^ 0x80000000u;
        counts[i] = std::int32_t(std::uint32_t(m_bins[i]));
    }
}

void ColourHistogram::flush()
{
    if (m_pending.empty())
        return;
    // LSD radix sort of the pending elements on their colour half, skipping
    // byte positions in which all colours agree (the top byte of 24-bit ones).
    if (m_scratch.size() < m_pending.size())
        m_scratch.resize(m_pending.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<std::size_t, 257> offsets{};
        for (const std::uint64_t e : m_pending)
            ++offsets[(e >> shift & 0xFF) + 1];
        if (std::any_of(offsets.begin() + 1, offsets.end(),
                        [&](std::size_t n) { return n == m_pending.size(); }))
            continue;
        for (std::size_t i = 1; i < offsets.size(); ++i)
            offsets[i] += offsets[i - 1];
        for (const std::uint64_t e : m_pending)
            m_scratch[offsets[e >> shift & 0xFF]++] = e;
        const std::size_t n = m_pending.size();
        m_pending.swap(m_scratch);
        m_pending.resize(n);
    }

    // Merge into the sorted list in place, from the back, summing the weights
    // of equal colours; the merged run then moves down to the front.
    const std::size_t oldSize = m_bins.size();
    if (m_bins.capacity() < oldSize + m_pending.size())
        m_bins.reserve(std::max(oldSize + m_pending.size(), 2 * m_bins.capacity()));
    m_bins.resize(oldSize + m_pending.size());
    std::size_t out = m_bins.size();
    std::size_t a = oldSize, b = m_pending.size();
    const auto put = [&](std::uint64_t e) {
        if (out < m_bins.size() && (m_bins[out] >> 32) == (e >> 32))
            m_bins[out] =
                (e & ~0xFFFFFFFFull) | std::uint32_t(std::uint32_t(m_bins[out]) + std::uint32_t(e));
        else
            m_bins[--out] = e;
    };
    while (b > 0) {
        if (a > 0 && m_bins[a - 1] >> 32 > m_pending[b - 1] >> 32)
            put(m_bins[--a]);
        else
            put(m_pending[--b]);
    }
    // The old elements below a stay where they are; one of them may still
    // equal the smallest merged colour.
    if (a > 0 && (m_bins[a - 1] >> 32) == (m_bins[out] >> 32))
        put(m_bins[--a]);
    const std::size_t merged = m_bins.size() - out;
    std::copy(m_bins.begin() + std::ptrdiff_t(out), m_bins.end(),
              m_bins.begin() + std::ptrdiff_t(a));
    m_bins.resize(a + merged);
    m_pending.clear();
}

void ColourCompressor::Clear()
{
    histogram.clear();
    results.clear();
}

void ColourCompressor::AddColour(std::int32_t colour, std::int32_t weight)
{
    histogram.add(colour, weight);
}

int ColourCompressor::Compress(std::int32_t n)
{
    results.clear();
    colours.clear();
    counts.clear();
    if (n < 1 || histogram.empty()) {
        cubes.clear();
        return 0;
    }
    int k = 0;
    try {
        // A cut never makes more cubes than there are colours.
        cubes.assign(std::min(std::size_t(n), histogram.size()), cube_t{});
        k = MedianCut(n);
    } catch (const std::bad_alloc &) {
        k = 0;
    }
    ComputeMeans(k);
    return k;
}

std::uint32_t ColourCompressor::GetColour(unsigned index) const
{
    return index < results.size() ? results[index] : 0;
}

int ColourCompressor::MedianCut(int n)
{
    histogram.sorted(colours, counts);
    std::uint32_t total = 0;
    for (const std::int32_t count : counts)
        total += std::uint32_t(count);

    cube_t first;
    first.begin = 0;
    first.end = std::uint32_t(colours.size());
    first.pixels = total;
    first.level = 0;
    ComputeBounds(first);
    cubes[0] = first;
    int count = 1;

    std::vector<std::uint32_t> sortedColours;
    std::vector<std::int32_t> sortedCounts;
    // The cube to cut is the first (by index) of the lowest level that holds
    // more than one colour. Cutting a cube of level L leaves two of level
    // L + 1, so every cube is of level L or L + 1, and no cube of level L
    // before the one just cut can be cut: the search goes on behind it, and
    // starts over for the next level when it reaches the end. Each level is
    // searched once, not once per cut.
    int level = 0;
    int searchFrom = 0;
    const auto nextToCut = [&] {
        for (int pass = 0; pass < 2 && level < 255; ++pass) {
            for (int i = searchFrom; i < count; ++i) {
                const cube_t &c = cubes[std::size_t(i)];
                if (c.level == level && c.end != c.begin + 1)
                    return i;
            }
            ++level;
            searchFrom = 0;
        }
        return -1;
    };
    while (count < n) {
        const int chosen = nextToCut();
        if (chosen < 0)
            break;
        searchFrom = chosen + 1;

        cube_t cube = cubes[std::size_t(chosen)];
        const int spreadR = int(cube.rMax) - int(cube.rMin);
        const int spreadG = int(cube.gMax) - int(cube.gMin);
        const int spreadB = int(cube.bMax) - int(cube.bMin);
        int shift = 0;
        if (spreadR >= spreadG && spreadR >= spreadB)
            shift = 0;
        if (spreadG >= spreadR && spreadG >= spreadB)
            shift = 8;
        if (spreadB >= spreadR && spreadB >= spreadG)
            shift = 16;
        splitMask = 0xFFu << shift;

        // Descending order of the chosen channel: a stable counting sort over
        // its 256 values (colours with equal values keep their order).
        const std::size_t begin = cube.begin, end = cube.end, length = end - begin;
        std::array<std::size_t, 257> offsets{};
        for (std::size_t i = begin; i < end; ++i)
            ++offsets[std::size_t(255 - int((colours[i] >> shift) & 0xFF)) + 1];
        for (std::size_t i = 1; i < offsets.size(); ++i)
            offsets[i] += offsets[i - 1];
        sortedColours.resize(length);
        sortedCounts.resize(length);
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t to = offsets[std::size_t(255 - int((colours[i] >> shift) & 0xFF))]++;
            sortedColours[to] = colours[i];
            sortedCounts[to] = counts[i];
        }
        std::copy(sortedColours.begin(), sortedColours.end(),
                  colours.begin() + std::ptrdiff_t(begin));
        std::copy(sortedCounts.begin(), sortedCounts.end(), counts.begin() + std::ptrdiff_t(begin));

        std::uint32_t i = cube.begin;
        std::uint32_t sum = 0;
        while (i < cube.end - 1 && sum < cube.pixels / 2) {
            sum += std::uint32_t(counts[i]);
            ++i;
        }
        // Only cubes without weight (zero counts) could leave the first part
        // empty; give it one colour so that every cube keeps at least one.
        if (i == cube.begin) {
            sum += std::uint32_t(counts[i]);
            ++i;
        }

        cube_t upper = cube;
        upper.end = i;
        upper.pixels = sum;
        upper.level = cube.level + 1;
        ComputeBounds(upper);
        cubes[std::size_t(chosen)] = upper;

        cube_t lower = cube;
        lower.begin = i;
        lower.pixels = cube.pixels - sum;
        lower.level = cube.level + 1;
        ComputeBounds(lower);
        cubes[std::size_t(count)] = lower;
        ++count;
    }
    return count;
}

void ColourCompressor::ComputeBounds(cube_t &cube) const
{
    int rMin = 255, gMin = 255, bMin = 255, rMax = 0, gMax = 0, bMax = 0;
    for (std::uint32_t i = cube.begin; i < cube.end; ++i) {
        const std::uint32_t c = colours[i];
        rMin = std::min(rMin, red(c));
        rMax = std::max(rMax, red(c));
        gMin = std::min(gMin, green(c));
        gMax = std::max(gMax, green(c));
        bMin = std::min(bMin, blue(c));
        bMax = std::max(bMax, blue(c));
    }
    cube.rMin = std::uint8_t(rMin);
    cube.rMax = std::uint8_t(rMax);
    cube.gMin = std::uint8_t(gMin);
    cube.gMax = std::uint8_t(gMax);
    cube.bMin = std::uint8_t(bMin);
    cube.bMax = std::uint8_t(bMax);
}

void ColourCompressor::ComputeMeans(int k)
{
    results.clear();
    results.reserve(std::size_t(k));
    for (int j = 0; j < k; ++j) {
        const cube_t &cube = cubes[std::size_t(j)];
        float sumR = 0, sumG = 0, sumB = 0;
        for (std::uint32_t i = cube.begin; i < cube.end; ++i) {
            const std::int64_t w = counts[i];
            sumR = addRounded(sumR, w * red(colours[i]));
            sumG = addRounded(sumG, w * green(colours[i]));
            sumB = addRounded(sumB, w * blue(colours[i]));
        }
        // A cube without weight has no mean; it is answered as black.
        const auto mean = [&](float sum) {
            if (cube.pixels == 0)
                return 0u;
            const double m = std::trunc(double(sum) / double(cube.pixels));
            return std::uint32_t(std::clamp(m, 0.0, 255.0));
        };
        results.push_back(mean(sumR) | mean(sumG) << 8 | mean(sumB) << 16);
    }
}
