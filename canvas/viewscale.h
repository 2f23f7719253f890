#pragma once
// Nearest-neighbour stretching into the 32-bit pixel format of the view.

#include <QImage>

// A Format_RGB32 image of width x height showing source stretched over the
// whole of it without blending: each target pixel takes the source pixel
// under its centre. Enlarging by an integer factor turns every source pixel
// into a solid cell; reducing by it keeps one pixel per cell. Indexed
// sources go through their colour table (indices past its end read black).
// Returns a null image for an empty source or target.
QImage StretchNearest(const QImage &source, int width, int height);

// The same into target, a Format_RGB32 image whose size gives the stretch
// (its storage is reused; nothing happens when either image is empty).
void StretchNearestInto(const QImage &source, QImage &target);
