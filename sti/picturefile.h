#pragma once
// The one way the program reads a picture file (BMP, PNG and the other
// formats the platform knows) into an image: the platform's reader, minus
// what it hands out half made.

#include <QImage>
#include <QString>

class QImageReader;

namespace PictureFile {

// Reads reader's picture. A null image on failure, with the reason in
// reason. Refused besides the reader's own failures: a BMP whose file ends
// before all of its pixel rows, which the platform's reader accepts and
// hands out with the missing rows left as whatever the memory held.
QImage read(QImageReader &reader, QString &reason);

} // namespace PictureFile
