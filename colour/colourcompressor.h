#pragma once
// Median-cut colour reduction: a weighted set of colours 0x00BBGGRR is cut
// into at most n boxes along their widest channel, and each box yields the
// weighted mean of its colours. Knows nothing of bitmaps or documents.

#include <cstdint>
#include <vector>

// One box of the colour set: colours[begin] .. colours[end - 1]. begin and end
// are 32-bit so that histograms of more than 65535 colours can be cut.
struct cube_t
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t pixels = 0;
    std::int32_t level = 0;
    std::uint8_t rMin = 0, rMax = 0;
    std::uint8_t gMin = 0, gMax = 0;
    std::uint8_t bMin = 0, bMax = 0;
};

// Weight of every colour added. Additions are gathered in a small buffer
// that is sorted (radix) and merged into a sorted list of distinct colours
// whenever it fills, so a picture's worth of AddColour calls costs sequential
// memory traffic instead of one tree or hash lookup per pixel. Colours come
// out in ascending order of the colour value read as a signed 32-bit number.
class ColourHistogram
{
public:
    void clear();
    void add(std::int32_t colour, std::int32_t weight);
    bool empty() const { return m_pending.empty() && m_bins.empty(); }
    // The number of distinct colours; merges what is pending first.
    std::size_t size();
    // Every distinct colour in ascending order with its summed weight.
    void sorted(std::vector<std::uint32_t> &colours, std::vector<std::int32_t> &counts);

private:
    void flush();

    static constexpr std::size_t MinBuffer = 1 << 16;

    // Each element packs the colour (sign bit flipped, so that unsigned order
    // is signed order) in the upper half and the weight in the lower half.
    std::vector<std::uint64_t> m_pending;
    std::vector<std::uint64_t> m_bins; // sorted, one element per colour
    std::vector<std::uint64_t> m_scratch;
};

class ColourCompressor
{
public:
    ColourCompressor() = default;

    void Clear();
    void AddColour(std::int32_t colour, std::int32_t weight);
    // Cuts the histogram into at most n colours; returns how many it made
    // (0 for an empty histogram or n < 1).
    int Compress(std::int32_t n);
    std::uint32_t GetColour(unsigned index) const;

private:
    int MedianCut(int n);
    void ComputeBounds(cube_t &cube) const;
    void ComputeMeans(int k);

    std::vector<cube_t> cubes;
    std::uint32_t splitMask = 0;
    std::vector<std::uint32_t> colours;
    std::vector<std::uint32_t> results;
    ColourHistogram histogram;
    // The histogram count of colours[i], moved together with the colours when
    // a split reorders a range (saves a histogram lookup per colour).
    std::vector<std::int32_t> counts;
};
