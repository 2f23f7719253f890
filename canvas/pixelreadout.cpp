#include "pixelreadout.h"

#include "colour/matching.h"
#include "sti/colourvalue.h"
#include "sti/stiheader.h"

#include <QImage>

std::optional<PixelReadout> ReadPixel(const QImage &view, int zoom, QPoint viewPosition,
                                      const StiHeader &header)
{
    if (zoom < 1 || !view.rect().contains(viewPosition))
        return std::nullopt;
    PixelReadout readout;
    readout.pixel = QPoint(viewPosition.x() / zoom, viewPosition.y() / zoom);
    const QRgb shown = view.pixel(viewPosition) | 0xFF000000u;
    if (header.isSinglePage()) {
        readout.colour = shown;
        return readout;
    }
    readout.paletteIndex = nearestPaletteIndex(header, fromQRgb(shown));
    const StiPaletteEntry &entry = header.Palette.palPalEntry[std::size_t(readout.paletteIndex)];
    readout.colour = qRgb(entry.peRed, entry.peGreen, entry.peBlue);
    return readout;
}
