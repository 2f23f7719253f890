#pragma once
// The pixels of a run-length coded BMP (8-bit and 4-bit runs). The platform's
// reader decodes such files but leaves every pixel the stream skips (by an
// end of line, a jump or an early end of the picture) as whatever its memory
// held, so a picture read twice may differ. These skipped pixels are the
// background of the picture: index 0 here.

#include <QByteArray>
#include <QImage>

namespace BmpRle {

enum class Result
{
    NotRunLength, // no BMP, or one with plain rows: nothing to do
    Decoded,      // image holds the file's pixels, skipped ones as index 0
    CutShort,     // the stream ends before it reaches every pixel
    Unexpected,   // image is not the 8-bit picture of the file's size
};

// Decodes the run-length stream of file into image, the picture the
// platform's reader made of the same file (8-bit indexed, of the file's size).
Result decode(const QByteArray &file, QImage &image);

} // namespace BmpRle
