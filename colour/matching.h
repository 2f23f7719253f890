#pragma once
// Turning true-colour bitmaps back into pictures of a document: nearest
// palette entry for indexed documents, a plain 32-bit copy for a single page.

#include <QImage>
#include <cstdint>

class StiHeader;

// An 8-bit bitmap of the source's size whose colour table is
// header.PaletteHandle and whose every pixel is the index of the palette
// entry nearest to the source pixel (squared RGB distance over all 256
// entries, entry 0 included, ties to the lowest index). The alpha/reserved
// byte of the source plays no part. The source is not modified.
QImage MatchToPalette(const QImage &source, const StiHeader &header);

// A 32-bit (Format_RGB32) copy of the source.
QImage CopyAsTrueColor(const QImage &source);

// The reference search: the nearest of the 256 entries of palette for one
// colour 0x00BBGGRR, trying every entry in index order. MatchToPalette gives
// the same answer for every pixel; kept public for tests and benchmarks.
int nearestPaletteIndex(const StiHeader &header, std::uint32_t colour);
