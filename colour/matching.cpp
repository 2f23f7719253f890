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

// Exact nearest-entry search. Colour space is cut into cubic cells; for each
// cell, built on first use, only the entries that can be nearest for some
// point of the cell are kept: an entry is a candidate when its distance to the
// cell box is at most the smallest "farthest distance" of any entry. The true
// nearest (and every entry tied with it) always passes that test, so
// searching the candidates in index order with strict improvement gives the
// same answer as searching all 256. Candidates are kept sorted by their box
// distance so the search stops as soon as no remaining one can win.
//
// Cells come in two sizes: 16 units a side, built from all entries, and, for
// large pictures, 8 units a side, built from the candidates of the 16-unit
// cell around them (a smaller box can only have fewer candidates: no entry is
// nearer to it, and the bound can only shrink). The small cells keep a few
// candidates each, so a picture of many distinct colours is matched with a
// handful of distance computations per colour.
class NearestFinder
{
public:
    NearestFinder(const StiPalette &palette, bool fineCells)
        : m_coarse(CoarseBits), m_fine(fineCells ? FineBits : 0)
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
            m_entries.push_back({0, e.peRed, e.peGreen, e.peBlue, std::uint8_t(i)});
        }
    }

    int find(int r, int g, int b)
    {
        const Cells &cells = m_fine.bits ? m_fine : m_coarse;
        const int cell = cells.indexOf(r, g, b);
        if (cells.start[std::size_t(cell)] == NotBuilt)
            build(r, g, b);
        // Distance and index in one key: its minimum is the nearest entry,
        // ties going to the lowest index. Candidates come in groups of four,
        // taken without a branch each; a cell's list ends in a group that no
        // key can reach.
        const auto key = [r, g, b](const Candidate &c) {
            const int dr = c.r - r, dg = c.g - g, db = c.b - b;
            return (dr * dr + dg * dg + db * db) << 8 | c.index;
        };
        int best = INT_MAX;
        for (const Candidate *c = cells.candidates.data() + cells.start[std::size_t(cell)];
             c->boxDistance <= (best >> 8); c += GroupSize)
            best = std::min({best, key(c[0]), key(c[1]), key(c[2]), key(c[3])});
        return best & 0xFF;
    }

private:
    static constexpr int CoarseBits = 4;
    static constexpr int FineBits = 3;
    static constexpr std::uint32_t NotBuilt = UINT32_MAX;
    static constexpr std::size_t GroupSize = 4;

    struct Candidate
    {
        int boxDistance;
        std::uint8_t r, g, b, index;
    };
    static constexpr Candidate EndOfCell = {INT_MAX, 0, 0, 0, 0};

    // The cells of one size, each a list of candidate groups ending in a
    // group of EndOfCell.
    struct Cells
    {
        explicit Cells(int cellBits)
            : bits(cellBits), gridBits(8 - cellBits),
              start(cellBits ? std::size_t(1) << (3 * (8 - cellBits)) : 0, NotBuilt)
        {
        }
        int indexOf(int r, int g, int b) const
        {
            return ((r >> bits) << (2 * gridBits)) | ((g >> bits) << gridBits) | (b >> bits);
        }

        int bits;
        int gridBits;
        std::vector<std::uint32_t> start;
        std::vector<Candidate> candidates;
    };

    static void axis(int v, int lo, int hi, int &nearSq, int &farSq)
    {
        const int near = v < lo ? lo - v : (v > hi ? v - hi : 0);
        const int far = std::max(v - lo, hi - v);
        nearSq = near * near;
        farSq = far * far;
    }

    // Builds the cell of cells holding (r, g, b) from the given entries.
    static void buildCell(Cells &cells, int r, int g, int b, const Candidate *from,
                          const Candidate *fromEnd)
    {
        const int size = 1 << cells.bits;
        const int r0 = r & -size, g0 = g & -size, b0 = b & -size;
        std::array<Candidate, 256> near;
        std::array<int, 256> far;
        std::size_t n = 0;
        int bound = INT_MAX;
        for (const Candidate *e = from; e != fromEnd; ++e, ++n) {
            int nr, fr, ng, fg, nb, fb;
            axis(e->r, r0, r0 + size - 1, nr, fr);
            axis(e->g, g0, g0 + size - 1, ng, fg);
            axis(e->b, b0, b0 + size - 1, nb, fb);
            near[n] = {nr + ng + nb, e->r, e->g, e->b, e->index};
            far[n] = fr + fg + fb;
            bound = std::min(bound, far[n]);
        }
        // The survivors in order of box distance, then index, by insertion:
        // they are few.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (near[i].boxDistance > bound)
                continue;
            const Candidate c = near[i];
            std::size_t j = kept++;
            for (; j > 0 &&
                   (near[j - 1].boxDistance > c.boxDistance ||
                    (near[j - 1].boxDistance == c.boxDistance && near[j - 1].index > c.index));
                 --j)
                near[j] = near[j - 1];
            near[j] = c;
        }
        cells.start[std::size_t(cells.indexOf(r, g, b))] = std::uint32_t(cells.candidates.size());
        cells.candidates.insert(cells.candidates.end(), near.begin(),
                                near.begin() + std::ptrdiff_t(kept));
        // The last group is filled up with the nearest candidate again, which
        // changes no minimum.
        for (; kept % GroupSize; ++kept)
            cells.candidates.push_back(near[0]);
        cells.candidates.insert(cells.candidates.end(), GroupSize, EndOfCell);
    }

    void build(int r, int g, int b)
    {
        const std::size_t coarse = std::size_t(m_coarse.indexOf(r, g, b));
        if (m_coarse.start[coarse] == NotBuilt)
            buildCell(m_coarse, r, g, b, m_entries.data(), m_entries.data() + m_entries.size());
        if (!m_fine.bits)
            return;
        // The small cell's candidates go to a list of their own, so these stay put.
        const Candidate *from = m_coarse.candidates.data() + m_coarse.start[coarse];
        const Candidate *end = from;
        while (end->boxDistance != EndOfCell.boxDistance)
            end += GroupSize;
        buildCell(m_fine, r, g, b, from, end);
    }

    std::vector<Candidate> m_entries;
    Cells m_coarse;
    Cells m_fine;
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

// Large pictures go through the small cells (they pay for building them only
// over many pixels) without the cache: a picture of many colours would miss
// it, and its random probes cost more than the search.
constexpr qsizetype FineCellsFrom = 1 << 16;

} // namespace

struct PaletteMatcher::Finder
{
    Finder(const StiPalette &palette, qsizetype expectedPixels)
        : large(expectedPixels >= FineCellsFrom), nearest(palette, large),
          cache(large ? 0 : expectedPixels)
    {
    }

    bool large;
    NearestFinder nearest;
    MatchCache cache;
};

PaletteMatcher::PaletteMatcher(const StiPalette &palette, qsizetype expectedPixels)
    : m_finder(std::make_unique<Finder>(palette, expectedPixels))
{
}

PaletteMatcher::~PaletteMatcher() = default;

std::uint8_t PaletteMatcher::indexOf(QRgb pixel)
{
    const std::uint32_t colour = pixel & 0x00FFFFFFu;
    if (colour != m_lastColour) {
        m_lastColour = colour;
        Finder &f = *m_finder;
        m_lastIndex =
            f.large ? std::uint8_t(f.nearest.find(qRed(colour), qGreen(colour), qBlue(colour)))
                    : f.cache.lookup(colour, f.nearest);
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
