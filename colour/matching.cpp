#include "matching.h"

#include "sti/colourvalue.h"
#include "sti/stiheader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Exact nearest-entry search. Colour space is cut into 16x16x16 cells; for
// each cell, built on first use, only the entries that can be nearest for
// some point of the cell are kept: an entry is a candidate when its distance
// to the cell box is at most the smallest "farthest distance" of any entry.
// The true nearest (and every entry tied with it) always passes that test, so
// searching the candidates in index order with strict improvement gives the
// same answer as searching all 256. Candidates are kept sorted by their box
// distance so the search stops as soon as no remaining one can win.
class NearestFinder
{
public:
    explicit NearestFinder(const StiPalette &palette)
    {
        // An entry repeating an earlier colour can never win (ties go to the
        // lowest index), so only the first of each colour takes part.
        std::array<std::uint32_t, 256> keyed; // colour << 8 | index
        for (int i = 0; i < 256; ++i) {
            const StiPaletteEntry &e = palette.palPalEntry[std::size_t(i)];
            keyed[std::size_t(i)] =
                std::uint32_t(e.peRed) << 24 | std::uint32_t(e.peGreen) << 16 | e.peBlue << 8 | i;
        }
        std::sort(keyed.begin(), keyed.end());
        std::array<bool, 256> first{};
        for (std::size_t i = 0; i < 256; ++i)
            first[keyed[i] & 0xFF] = i == 0 || (keyed[i] >> 8) != (keyed[i - 1] >> 8);
        for (int i = 0; i < 256; ++i) {
            if (!first[std::size_t(i)])
                continue;
            const StiPaletteEntry &e = palette.palPalEntry[std::size_t(i)];
            m_r[m_count] = e.peRed;
            m_g[m_count] = e.peGreen;
            m_b[m_count] = e.peBlue;
            m_index[m_count] = i;
            ++m_count;
        }
        m_cellStart.fill(NotBuilt);
    }

    int find(int r, int g, int b)
    {
        const int cell =
            ((r >> CellBits) << (2 * GridBits)) | ((g >> CellBits) << GridBits) | (b >> CellBits);
        if (m_cellStart[std::size_t(cell)] == NotBuilt)
            buildCell(cell);
        const Candidate *c = m_candidates.data() + m_cellStart[std::size_t(cell)];
        const Candidate *end = c + m_cellCount[std::size_t(cell)];
        int bestDistance = INT_MAX;
        int bestIndex = 0;
        for (; c != end && c->boxDistance <= bestDistance; ++c) {
            const int dr = c->r - r, dg = c->g - g, db = c->b - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance || (d == bestDistance && c->index < bestIndex)) {
                bestDistance = d;
                bestIndex = c->index;
            }
        }
        return bestIndex;
    }

private:
    static constexpr int CellBits = 4;
    static constexpr int GridBits = 8 - CellBits;
    static constexpr int CellCount = 1 << (3 * GridBits);
    static constexpr std::uint32_t NotBuilt = UINT32_MAX;

    struct Candidate
    {
        int boxDistance;
        int r, g, b;
        int index;
    };

    static void axis(int v, int lo, int hi, int &nearSq, int &farSq)
    {
        const int near = v < lo ? lo - v : (v > hi ? v - hi : 0);
        const int far = std::max(v - lo, hi - v);
        nearSq = near * near;
        farSq = far * far;
    }

    void buildCell(int cell)
    {
        const int size = 1 << CellBits;
        const int mask = (1 << GridBits) - 1;
        const int r0 = ((cell >> (2 * GridBits)) & mask) * size;
        const int g0 = ((cell >> GridBits) & mask) * size;
        const int b0 = (cell & mask) * size;
        std::array<int, 256> boxDistance;
        int bound = INT_MAX;
        for (int j = 0; j < m_count; ++j) {
            int nr, fr, ng, fg, nb, fb;
            axis(m_r[j], r0, r0 + size - 1, nr, fr);
            axis(m_g[j], g0, g0 + size - 1, ng, fg);
            axis(m_b[j], b0, b0 + size - 1, nb, fb);
            boxDistance[std::size_t(j)] = nr + ng + nb;
            bound = std::min(bound, fr + fg + fb);
        }
        const std::size_t start = m_candidates.size();
        for (int j = 0; j < m_count; ++j)
            if (boxDistance[std::size_t(j)] <= bound)
                m_candidates.push_back(
                    {boxDistance[std::size_t(j)], m_r[j], m_g[j], m_b[j], m_index[j]});
        std::sort(m_candidates.begin() + std::ptrdiff_t(start), m_candidates.end(),
                  [](const Candidate &a, const Candidate &b) {
                      return a.boxDistance != b.boxDistance ? a.boxDistance < b.boxDistance
                                                            : a.index < b.index;
                  });
        m_cellStart[std::size_t(cell)] = std::uint32_t(start);
        m_cellCount[std::size_t(cell)] = std::uint16_t(m_candidates.size() - start);
    }

    int m_count = 0;
    std::array<int, 256> m_r{}, m_g{}, m_b{}, m_index{};
    std::array<std::uint32_t, CellCount> m_cellStart;
    std::array<std::uint16_t, CellCount> m_cellCount{};
    std::vector<Candidate> m_candidates;
};

// Direct-mapped cache of colour -> index for one matcher, sized to the
// picture; a slot holds the last colour that hashed to it.
class MatchCache
{
public:
    explicit MatchCache(qsizetype pixels)
    {
        const std::size_t want = std::size_t(std::clamp<qsizetype>(pixels, 64, 1 << 16));
        const std::size_t slotCount = std::bit_ceil(want);
        m_shift = 32 - std::countr_zero(slotCount);
        m_keys.assign(slotCount, Empty);
        m_values.assign(slotCount, 0);
    }

    // Looks up a pixel 0x00RRGGBB; on a miss asks finder and remembers the answer.
    std::uint8_t lookup(std::uint32_t colour, NearestFinder &finder)
    {
        const std::size_t slot = std::size_t((colour * 2654435761u) >> m_shift);
        if (m_keys[slot] != colour) {
            m_keys[slot] = colour;
            m_values[slot] = std::uint8_t(finder.find(qRed(colour), qGreen(colour), qBlue(colour)));
        }
        return m_values[slot];
    }

private:
    static constexpr std::uint32_t Empty = UINT32_MAX; // never a 24-bit colour
    int m_shift = 0;
    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint8_t> m_values;
};

} // namespace

struct PaletteMatcher::Finder
{
    NearestFinder nearest;
    MatchCache cache;
};

PaletteMatcher::PaletteMatcher(const StiPalette &palette, qsizetype expectedPixels)
    : m_finder(std::make_unique<Finder>(Finder{NearestFinder(palette), MatchCache(expectedPixels)}))
{
}

PaletteMatcher::~PaletteMatcher() = default;

std::uint8_t PaletteMatcher::indexOf(QRgb pixel)
{
    const std::uint32_t colour = pixel & 0x00FFFFFFu;
    if (colour != m_lastColour) {
        m_lastColour = colour;
        m_lastIndex = m_finder->cache.lookup(colour, m_finder->nearest);
    }
    return m_lastIndex;
}

QImage MatchToPalette(const QImage &source, const StiHeader &header)
{
    const int width = source.width();
    const int height = source.height();
    QImage result(width, height, QImage::Format_Indexed8);
    result.setColorTable(header.PaletteHandle);
    if (width == 0 || height == 0)
        return result;

    // RGB32 and ARGB32 rows can be read as they are (the top byte is masked
    // off); anything else goes through a 32-bit working copy.
    QImage converted;
    const QImage *rows = &source;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32) {
        converted = source.convertToFormat(QImage::Format_RGB32);
        rows = &converted;
    }

    PaletteMatcher matcher(header.Palette, qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rows->constScanLine(y));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = matcher.indexOf(in[x]);
    }
    return result;
}

QImage CopyAsTrueColor(const QImage &source)
{
    // Implicit sharing keeps the copy independent of later edits to source.
    return source.convertToFormat(QImage::Format_RGB32);
}

int nearestPaletteIndex(const StiHeader &header, std::uint32_t colour)
{
    const int r = redOf(colour), g = greenOf(colour), b = blueOf(colour);
    int best = 1000000;
    int bestIndex = 0;
    for (int i = 0; i < 256; ++i) {
        const StiPaletteEntry &e = header.Palette.palPalEntry[std::size_t(i)];
        const int d = (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) +
                      (e.peBlue - b) * (e.peBlue - b);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}
