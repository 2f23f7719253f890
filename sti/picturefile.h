#pragma once
// The one way the program reads a picture file (BMP, PNG and the other
// formats the platform knows) into an image: PNG through libspng, the others
// through the platform's reader, minus what it hands out half made.

#include "pngfile.h"

#include <QImage>
#include <QString>

class QImageReader;

namespace PictureFile {

// Reads reader's picture: a PNG through PngFile (never the platform's PNG
// reader, which leaves pixels of some files as whatever the memory held),
// anything else through reader. A null image on failure, with the reason in
// reason. Refused besides the reader's own failures: a BMP whose file ends
// before all of its pixels (or whose header points beyond its end), which
// the platform's reader accepts and hands out with the missing pixels left
// as whatever the memory held. The pixels a run-length coded BMP skips are
// index 0. check, when given, sees the size before the pixels are decoded
// wherever the file tells it up front, and refuses the picture by giving a
// reason.
QImage read(QImageReader &reader, QString &reason, const PngFile::SizeCheck &check = {});

// Reads the rest of device as a BMP only, with the same care as read().
QImage readBmp(QIODevice &device, QString &reason);

} // namespace PictureFile
