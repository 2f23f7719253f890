#pragma once
// PNG files of 8-bit indexed images, written and read straight through zlib.
// The image library sets up its whole machinery (plugins, libpng, a device)
// for every file, which costs many times the compression of a small sprite;
// an export writes thousands and an import reads them back.

#include <QByteArray>
#include <QByteArrayView>

class QImage;

namespace Cli {

// The image (Format_Indexed8 with a colour table) as a PNG of the same
// indices: its table as the palette, the table's alpha as transparency, rows
// unfiltered (as PNG writers store palette images). level is zlib's, 0 (none)
// to 9 (smallest), or -1 for zlib's default. False, leaving out alone, when
// the image is not of that form or memory runs out.
bool writeIndexedPng(const QImage &image, int level, QByteArray &out);

// The image of a PNG of that form (8-bit palette, not interlaced, any row
// filters and chunks around), as the image library reads it: Format_Indexed8
// with one colour per palette entry and indices beyond the palette read as 0.
// False, leaving image alone, for any other PNG and for anything damaged or
// doubtful, larger than a picture may be included: the image library then
// reads it or says what is wrong with it.
bool readIndexedPng(QByteArrayView png, QImage &image);

} // namespace Cli
