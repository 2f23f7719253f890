#include "matching.h"

#include "sti/colourvalue.h"
#include "sti/stiheader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Exact nearest-entry search. Colour space is cut into cubic cells; for each
// cell, built on first use, only the entries that can be nearest for some
// point of the cell are kept: an entry is a candidate when its distance to the
// cell box is at most the smallest "farthest distance" of any entry. The true
// nearest (and every entry tied with it) always passes that test, so
// searching the candidates with ties going to the lowest index gives the same
// answer as searching all 256. Candidates are kept sorted by their box
// distance so the search stops as soon as no remaining one can win, and a
// cell with a single candidate answers without any distance at all.
//
// Cells come in two sizes: 16 units a side, built from all entries, and, for
// large pictures, 8 units a side, built from the candidates of the 16-unit
// cell around them (a smaller box can only have fewer candidates: no entry is
// nearer to it, and the bound can only shrink). The small cells keep a few
// candidates each, so a picture of many distinct colours is matched with a
// handful of distance computations per colour. They are kept in blocks of
// the eight inside one large cell, made when a colour first falls there.
//
// Small pictures search the whole palette instead: building a cell costs a
// distance to every entry, and their few colours seldom share one.
class NearestFinder
{
public:
    enum Way
    {
        WholePalette,
        LargeCells,
        SmallCells
    };

    NearestFinder(const StiPalette &palette, Way way)
        : m_way(way), m_fineCells(way == SmallCells),
          m_coarse(way == WholePalette ? 0 : CoarseCells),
          m_fineBlocks(m_fineCells ? CoarseCells : 0, NotBuilt)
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
        if (way == WholePalette)
            appendGroups(m_whole, m_entries.data(), m_entries.size());
    }

    int find(int r, int g, int b)
    {
        if (m_way == WholePalette)
            return searchAll(m_whole.data(), m_whole.data() + m_whole.size(), r, g, b);
        const std::size_t coarse = std::size_t((r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        Cells &cells = m_fineCells ? m_fine : m_coarse;
        std::size_t cell = coarse;
        if (m_fineCells) {
            if (m_fineBlocks[coarse] == NotBuilt) {
                m_fineBlocks[coarse] = std::uint32_t(m_fine.start.size());
                m_fine.start.insert(m_fine.start.end(), 8, NotBuilt);
            }
            cell = m_fineBlocks[coarse] +
                   std::size_t((r >> 3 & 1) << 2 | (g >> 3 & 1) << 1 | (b >> 3 & 1));
        }
        std::uint32_t at = cells.start[cell];
        if (at == NotBuilt) {
            build(r, g, b, coarse, cell);
            at = cells.start[cell];
        }
        if (at & Single)
            return int(at & 0xFF);
        return search(cells.groups.data() + at, r, g, b);
    }

private:
    static constexpr std::size_t CoarseCells = 16 * 16 * 16;
    // A cell's start: where its groups begin, or the one candidate's index
    // with Single set.
    static constexpr std::uint32_t NotBuilt = UINT32_MAX;
    static constexpr std::uint32_t Single = 0x80000000u;

    struct Candidate
    {
        int boxDistance;
        std::uint8_t r, g, b, index;
    };

    // Four candidates laid out for a vector distance: red and green as pairs
    // of 16-bit lanes, blue next to a zero, so that one multiply-add per pair
    // gives the squared distances. A cell's list of groups ends in one whose
    // boxDistance no search reaches.
    struct alignas(16) Group
    {
        std::int16_t redGreen[8];
        std::int16_t blue[8];
        std::int32_t index[4];
        int boxDistance; // of the group's nearest candidate
    };

    // The cells of one size: their starts and the groups they search.
    struct Cells
    {
        explicit Cells(std::size_t count = 0) : start(count, NotBuilt) {}

        std::vector<std::uint32_t> start;
        std::vector<Group> groups;
    };

    // Distance and index in one key: the minimum is the nearest entry, ties
    // going to the lowest index.
#ifdef __SSE2__
    using Keys = __m128i;
    static Keys noKeys()
    {
        return _mm_set1_epi32(INT_MAX);
    }
    // The smaller keys of best and of the group's candidates.
    static Keys lesserKeys(Keys best, const Group &group, int r, int g, int b)
    {
        const __m128i dRG =
            _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i *>(group.redGreen)),
                          _mm_set1_epi32(g << 16 | r));
        const __m128i dB = _mm_sub_epi16(
            _mm_load_si128(reinterpret_cast<const __m128i *>(group.blue)), _mm_set1_epi32(b));
        const __m128i distance = _mm_add_epi32(_mm_madd_epi16(dRG, dRG), _mm_madd_epi16(dB, dB));
        const __m128i key =
            _mm_or_si128(_mm_slli_epi32(distance, 8),
                         _mm_load_si128(reinterpret_cast<const __m128i *>(group.index)));
        return lesser(best, key);
    }
    static __m128i lesser(__m128i a, __m128i b)
    {
        const __m128i less = _mm_cmplt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
    }
    static int least(Keys keys)
    {
        keys = lesser(keys, _mm_shuffle_epi32(keys, _MM_SHUFFLE(1, 0, 3, 2)));
        keys = lesser(keys, _mm_shuffle_epi32(keys, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_cvtsi128_si32(keys);
    }
#else
    using Keys = int;
    static Keys noKeys()
    {
        return INT_MAX;
    }
    static Keys lesserKeys(Keys best, const Group &group, int r, int g, int b)
    {
        for (int i = 0; i < 4; ++i) {
            const int dr = group.redGreen[2 * i] - r, dg = group.redGreen[2 * i + 1] - g;
            const int db = group.blue[2 * i] - b;
            best = std::min(best, (dr * dr + dg * dg + db * db) << 8 | group.index[i]);
        }
        return best;
    }
    static int least(Keys keys)
    {
        return keys;
    }
#endif

    // A cell's groups, until the next one cannot hold a nearer candidate.
    static int search(const Group *group, int r, int g, int b)
    {
        Keys best = noKeys();
        int nearest;
        do {
            best = lesserKeys(best, *group++, r, g, b);
            nearest = least(best);
        } while (group->boxDistance <= (nearest >> 8));
        return nearest & 0xFF;
    }

    static int searchAll(const Group *group, const Group *end, int r, int g, int b)
    {
        Keys best = noKeys();
        for (; group != end; ++group)
            best = lesserKeys(best, *group, r, g, b);
        return least(best) & 0xFF;
    }

    // The candidates in groups of four, the last filled up with the first
    // candidate again, which changes no minimum.
    static void appendGroups(std::vector<Group> &groups, const Candidate *candidates,
                             std::size_t count)
    {
        for (std::size_t i = 0; i < count; i += 4) {
            Group group{};
            for (std::size_t lane = 0; lane < 4; ++lane) {
                const Candidate &c = candidates[i + lane < count ? i + lane : 0];
                group.redGreen[2 * lane] = c.r;
                group.redGreen[2 * lane + 1] = c.g;
                group.blue[2 * lane] = c.b;
                group.index[lane] = c.index;
            }
            group.boxDistance = candidates[i].boxDistance;
            groups.push_back(group);
        }
    }

    // Without branches: whether an entry lies below, inside or above the
    // cell is a coin toss from one entry to the next.
    static void axis(int v, int lo, int hi, int &nearSq, int &farSq)
    {
        const int near = std::max(std::max(lo - v, v - hi), 0);
        const int far = std::max(v - lo, hi - v);
        nearSq = near * near;
        farSq = far * far;
    }

    // Builds cell number cell, of size units a side and holding (r, g, b),
    // from the given entries.
    static void buildCell(Cells &cells, std::size_t cell, int size, int r, int g, int b,
                          const Candidate *from, const Candidate *fromEnd)
    {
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
        if (kept == 1) {
            cells.start[cell] = Single | near[0].index;
            return;
        }
        cells.start[cell] = std::uint32_t(cells.groups.size());
        appendGroups(cells.groups, near.data(), kept);
        Group end{};
        end.boxDistance = INT_MAX;
        cells.groups.push_back(end);
    }

    void build(int r, int g, int b, std::size_t coarse, std::size_t fine)
    {
        if (m_coarse.start[coarse] == NotBuilt)
            buildCell(m_coarse, coarse, 16, r, g, b, m_entries.data(),
                      m_entries.data() + m_entries.size());
        if (!m_fineCells)
            return;
        const std::uint32_t at = m_coarse.start[coarse];
        if (at & Single) {
            m_fine.start[fine] = at;
            return;
        }
        // The large cell's candidates, without the copies of its first that
        // fill up its last group.
        std::array<Candidate, 256> candidates;
        std::size_t n = 0;
        for (const Group *group = m_coarse.groups.data() + at; group->boxDistance != INT_MAX;
             ++group)
            for (std::size_t lane = 0; lane < 4; ++lane) {
                const Candidate c = {0, std::uint8_t(group->redGreen[2 * lane]),
                                     std::uint8_t(group->redGreen[2 * lane + 1]),
                                     std::uint8_t(group->blue[2 * lane]),
                                     std::uint8_t(group->index[lane])};
                if (n == 0 || c.index != candidates[0].index)
                    candidates[n++] = c;
            }
        buildCell(m_fine, fine, 8, r, g, b, candidates.data(), candidates.data() + n);
    }

    std::vector<Candidate> m_entries;
    Way m_way;
    std::vector<Group> m_whole;
    bool m_fineCells;
    Cells m_coarse;
    // The small cells: where the block of each large cell starts, or NotBuilt.
    std::vector<std::uint32_t> m_fineBlocks;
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

} // namespace

// Large pictures go through the small cells (they pay for building them only
// over many pixels) without the cache: a picture of many colours would miss
// it, and its random probes cost more than the search.
struct PaletteMatcher::Finder
{
    Finder(const StiPalette &palette, qsizetype expectedPixels)
        : large(expectedPixels >= LargePicture),
          nearest(palette, large                           ? NearestFinder::SmallCells
                           : expectedPixels < SmallPicture ? NearestFinder::WholePalette
                                                           : NearestFinder::LargeCells),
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

namespace {

// A run of pixels of one colour is looked up once.
template <typename Find>
inline void matchPixels(const QRgb *pixels, int count, uchar *indices, std::uint32_t &lastColour,
                        std::uint8_t &lastIndex, Find find)
{
    std::uint32_t last = lastColour;
    std::uint8_t index = lastIndex;
    for (int x = 0; x < count; ++x) {
        const std::uint32_t colour = pixels[x] & 0x00FFFFFFu;
        if (colour != last) {
            last = colour;
            index = find(colour);
        }
        indices[x] = index;
    }
    lastColour = last;
    lastIndex = index;
}

} // namespace

void PaletteMatcher::matchRow(const QRgb *pixels, int count, uchar *indices)
{
    Finder &f = *m_finder;
    if (f.large)
        matchPixels(pixels, count, indices, m_lastColour, m_lastIndex, [&](std::uint32_t colour) {
            return std::uint8_t(f.nearest.find(qRed(colour), qGreen(colour), qBlue(colour)));
        });
    else
        matchPixels(pixels, count, indices, m_lastColour, m_lastIndex,
                    [&](std::uint32_t colour) { return f.cache.lookup(colour, f.nearest); });
}

std::uint8_t PaletteMatcher::indexOf(QRgb pixel)
{
    uchar index;
    matchRow(&pixel, 1, &index);
    return index;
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
    for (int y = 0; y < height; ++y)
        matcher.matchRow(reinterpret_cast<const QRgb *>(rows->constScanLine(y)), width,
                         result.scanLine(y));
    return result;
}

QImage CopyAsTrueColor(const QImage &source)
{
    // Implicit sharing keeps the copy independent of later edits to source.
    return source.convertToFormat(QImage::Format_RGB32);
}

int nearestPaletteIndex(const StiHeader &header, std::uint32_t colour, int firstEntry)
{
    const int r = redOf(colour), g = greenOf(colour), b = blueOf(colour);
    int best = 1000000;
    int bestIndex = firstEntry;
    for (int i = firstEntry; i < 256; ++i) {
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
