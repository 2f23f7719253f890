#pragma once
// PNG files of 8-bit indexed images, written straight through zlib. The image
// library sets up its whole machinery (plugins, libpng, a device) for every
// file, which costs many times the compression of a small sprite, and an
// export writes thousands. (Reading goes through libspng, see PngFile.)

#include <QByteArray>

class QImage;

namespace Cli {

// The image (Format_Indexed8 with a colour table) as a PNG of the same
// indices: its table as the palette, the table's alpha as transparency, rows
// unfiltered (as PNG writers store palette images). level is zlib's, 0 (none)
// to 9 (smallest), or -1 for zlib's default. False, leaving out alone, when
// the image is not of that form or memory runs out.
bool writeIndexedPng(const QImage &image, int level, QByteArray &out);

} // namespace Cli
