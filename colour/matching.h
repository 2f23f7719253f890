#pragma once
// Turning true-colour bitmaps back into pictures of a document: nearest
// palette entry for indexed documents, a plain 32-bit copy for a single page.

#include <QImage>
#include <cstdint>
#include <memory>

class StiHeader;
struct StiPalette;

// The nearest palette entry of one colour after another, as MatchToPalette
// chooses it, for callers that match pixels of their own (the palette is
// taken when the matcher is made). Remembers its answers, so a colour met
// again costs one look-up; expectedPixels sizes that memory.
class PaletteMatcher
{
public:
    // Pictures of at least this many pixels are matched through smaller
    // cells and without remembering answers (their colours seldom repeat);
    // pictures of fewer than SmallPicture search the whole palette.
    static constexpr qsizetype LargePicture = qsizetype(1) << 16;
    static constexpr qsizetype SmallPicture = qsizetype(1) << 10;

    explicit PaletteMatcher(const StiPalette &palette, qsizetype expectedPixels = 4096);
    ~PaletteMatcher();
    PaletteMatcher(const PaletteMatcher &) = delete;
    PaletteMatcher &operator=(const PaletteMatcher &) = delete;

    // The index for a pixel; its top (alpha/reserved) byte plays no part.
    std::uint8_t indexOf(QRgb pixel);
    // The indices of count pixels in a row.
    void matchRow(const QRgb *pixels, int count, uchar *indices);

private:
    struct Finder;
    std::unique_ptr<Finder> m_finder;
    std::uint32_t m_lastColour = UINT32_MAX; // never a masked pixel
    std::uint8_t m_lastIndex = 0;
};

// An 8-bit bitmap of the source's size whose colour table is
// header.PaletteHandle and whose every pixel is the index of the palette
// entry nearest to the source pixel (squared RGB distance over all 256
// entries, entry 0 included, ties to the lowest index). The alpha/reserved
// byte of the source plays no part. The source is not modified.
QImage MatchToPalette(const QImage &source, const StiHeader &header);

// A 32-bit (Format_RGB32) copy of the source.
QImage CopyAsTrueColor(const QImage &source);

// The reference search: the nearest of the entries from firstEntry to 255
// of palette for one colour 0x00BBGGRR, trying every entry in index order
// (ties to the lowest). From entry 0, MatchToPalette gives the same answer
// for every pixel; from entry 1, no colour becomes transparent.
int nearestPaletteIndex(const StiHeader &header, std::uint32_t colour, int firstEntry = 0);
