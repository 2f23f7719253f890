#pragma once
// The zoom levels of the view and the arithmetic around them: which levels a
// picture may use, the button's cycle, stepping by wheel or keys, the level
// that fits a panel, and the scroll position that keeps a picture point under
// the cursor. Plain functions, no widgets.

#include <QPoint>
#include <QPointF>
#include <QSize>

#include <array>
#include <cstdint>

constexpr std::array<int, 5> ZoomLevels = {1, 2, 4, 8, 16};

// A zoomed view (32 bits per pixel) may take at most this much memory; larger
// levels are not offered for the picture.
constexpr std::int64_t MaxViewBytes = std::int64_t(64) << 20;

// Whether picture, enlarged by zoom, stays within MaxViewBytes. Zoom 1 is
// always allowed: the view cannot show the picture any smaller.
bool ZoomAllowed(QSize picture, int zoom);

// The zoom button's cycle: 1 -> 2 -> 4 -> 1, for a single page 1 -> 2 -> 1;
// from 8 or 16 back to 1. A level the picture may not use gives 1.
int CycledZoom(int zoom, bool singlePage, QSize picture);

// The next level up (direction > 0) or down (direction < 0) from zoom among
// the levels picture may use; zoom itself when there is none that way.
int SteppedZoom(int zoom, int direction, QSize picture);

// The largest allowed level at which picture, with the scroll box's frame
// (frame pixels on each side), fits into panel without scrolling; 1 when not
// even that fits.
int FittingZoom(QSize picture, QSize panel, int frame);

// The picture point (in picture pixels, with fractions) under position, a
// point of the scroll box's viewport, when the view is scrolled by scroll and
// shown at zoom.
QPointF PicturePointAt(QPoint position, QPoint scroll, int zoom);

// The scroll position that brings picture point anchor under position (a
// point of the viewport) at zoom. The scroll bars clamp it to their range.
QPoint ScrollKeeping(QPointF anchor, QPoint position, int zoom);
