#pragma once
// PNG files read through libspng, a library fuzzed continuously by its
// project: every colour type, bit depth, transparency (tRNS) and interlacing.
// A picture holds only what the file filled in: a file that cannot give every
// pixel is refused, never handed out with memory it did not write.

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;

namespace PngFile {

// Whether bytes start with the PNG signature.
bool isPng(QByteArrayView head);

// Sees a picture's size before its pixels are decoded; an empty text takes
// the picture, any other refuses it with that reason.
using SizeCheck = std::function<QString(QSize)>;

// Reads the PNG from device (from its start; opened when it is not). Palette pictures become
// Format_Indexed8 with the palette as colour table (alpha from tRNS) and
// indices beyond the palette read as 0; every other picture Format_ARGB32 when
// it has transparency (an alpha channel or a tRNS colour key), Format_RGB32
// otherwise, 16-bit samples taken to 8 bits. A null image on failure, with the
// reason in reason.
QImage read(QIODevice &device, QString &reason, const SizeCheck &check = {});

// The image as a PNG through libspng: an 8-bit indexed image (Format_Indexed8)
// with its colour table as palette and the table's alpha as tRNS, rows
// unfiltered; any other as 8-bit RGB, or RGBA when it has an alpha channel.
// level is zlib's, 0 (none) to 9 (smallest), or -1 for the library's default.
// False, leaving out alone, for a null image, a table of more than 256
// colours, or when memory runs out.
bool write(const QImage &image, int level, QByteArray &out);

// Pictures of more bytes than this (decoded) are refused unless a size check
// says otherwise: the image library's own limit for reading images.
constexpr qint64 DefaultByteLimit = qint64(256) << 20;

} // namespace PngFile
