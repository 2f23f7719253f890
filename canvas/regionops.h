#pragma once
// Whole-picture and region transforms at picture resolution, and the display
// offsets that keep a sprite where the game draws it. The game draws a
// picture with its top-left corner at its offsets from the sprite's ground
// point; every function here keeps that point under the same pixels.

#include "sti/literalzeros.h"

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>

namespace regionops {

// Quarter turns clockwise: 1 = 90 degrees, 2 = 180, 3 = 270.
QImage rotated(const QImage &image, int quarterTurns);

// The offsets of a picture of size after a mirror along axis (Horizontal:
// left and right change places) about the ground point: x becomes
// -(x + width), y likewise with the height.
QPoint flippedOffset(QPoint offset, QSize size, Qt::Orientation axis);
// The offsets after a rotation clockwise about the ground point.
QPoint rotatedOffset(QPoint offset, QSize size, int quarterTurns);
// The offsets when the pixels of area become the picture (crop, trim):
// they move by area's top-left corner.
QPoint croppedOffset(QPoint offset, const QRect &area);
// The offsets when borders are added (positive) or cut away (negative).
QPoint borderedOffset(QPoint offset, const QMargins &borders);

// The smallest rectangle holding every pixel of an indexed picture that is
// not index 0 or is one kept opaque at places; empty when there is none.
QRect usedArea(const QImage &indexed, const StiCodec::LiteralZeros &places = {});

// image with borders added (filled with fill) or cut away; a null image
// when nothing would be left.
QImage bordered(const QImage &image, const QMargins &borders, QRgb fill);

// Every pixel of area in image whose index in indices is from becomes
// colour (image Format_RGB32, indices Format_Indexed8 of the same size).
// Returns the smallest rectangle of pixels changed.
QRect replaceIndex(QImage &image, const QImage &indices, const QRect &area, int from, QRgb colour);
// The same by colour, for pictures without indices.
QRect replaceColour(QImage &image, const QRect &area, QRgb from, QRgb colour);

// The places where a picture keeps index 0 as an opaque pixel, carried
// along when its pixels are mirrored, turned, cut to area or given borders
// (size: the picture's before), so that they stay with their pixels. Sorted,
// as the picture keeps them; places that leave the picture are dropped.
// Mirrored within area (the whole picture, or a selection mirrored in
// place); places outside it stay.
StiCodec::LiteralZeros mirroredPlaces(const StiCodec::LiteralZeros &places, const QRect &area,
                                      Qt::Orientation axis);
StiCodec::LiteralZeros rotatedPlaces(const StiCodec::LiteralZeros &places, QSize size,
                                     int quarterTurns);
StiCodec::LiteralZeros croppedPlaces(const StiCodec::LiteralZeros &places, const QRect &area);
// The places outside area: what is cleared or lifted out of a picture
// becomes see-through.
StiCodec::LiteralZeros placesOutside(const StiCodec::LiteralZeros &places, const QRect &area);
StiCodec::LiteralZeros borderedPlaces(const StiCodec::LiteralZeros &places, QSize size,
                                      const QMargins &borders);

} // namespace regionops
