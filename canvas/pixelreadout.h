#pragma once
// What the status bar tells about the picture pixel under the mouse: where it
// is, which palette entry it stands for and its colour, read from the view
// (so that edits not yet written into the picture count).

#include <QPoint>
#include <QRgb>

#include <optional>

class QImage;
class StiHeader;

struct PixelReadout
{
    QPoint pixel;          // in picture pixels
    int paletteIndex = -1; // -1 on a single page, which has no palette
    QRgb colour = 0;       // opaque; the palette entry's colour on indexed pictures
};

// The pixel under viewPosition (view pixels) of view, a picture shown at zoom;
// nothing outside the view. On indexed pictures the view's colour is matched
// to the palette as a commit would match it.
std::optional<PixelReadout> ReadPixel(const QImage &view, int zoom, QPoint viewPosition,
                                      const StiHeader &header);
