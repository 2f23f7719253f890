#pragma once
// A region of a picture on the clipboard. Within the program it travels as
// its palette indices with the place it was copied from (a private MIME
// type); other programs get it as an image in its colours.

#include <QImage>
#include <QPoint>

#include <optional>

class QMimeData;

// The private MIME type of a region.
extern const char *const RegionMimeType;

struct ClipboardRegion
{
    // Format_Indexed8 when the region came from an indexed picture of this
    // program (its colour table: the palette it was copied from), otherwise
    // any image.
    QImage pixels;
    // Where it was copied from (picture pixels); none for a foreign image.
    std::optional<QPoint> origin;
};

// The clipboard data for pixels copied at origin: the private form and the
// image in colours (indexed pixels through their colour table).
QMimeData *regionMimeData(const QImage &pixels, QPoint origin);

// The region the data holds: the private form first, then any image. An
// empty pixels image when there is none or the private form is damaged.
ClipboardRegion regionFromMimeData(const QMimeData *data);
