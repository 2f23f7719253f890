/*
 * Zoom arithmetic on plain values. Every level above 1 is checked against MaxViewBytes through
 * ZoomAllowed, and the cycle, step and fit functions return either a level of ZoomLevels or the
 * zoom they were given.
 */
#include "zoomlevels.h"

#include <algorithm>
#include <cmath>

bool ZoomAllowed(QSize picture, int zoom)
{
    // Zero and negative zooms are refused.
    if (zoom <= 1)
        return zoom == 1;
    // An empty side counts as 1 pixel. A 1024 x 1024 picture at zoom 4 needs exactly 64 MiB and is
    // allowed; at zoom 8 it is not.
    const std::int64_t width = std::int64_t(std::max(picture.width(), 1)) * zoom;
    const std::int64_t height = std::int64_t(std::max(picture.height(), 1)) * zoom;
    return width * height * 4 <= MaxViewBytes;
}

int CycledZoom(int zoom, bool singlePage, QSize picture)
{
    int next = zoom * 2;
    if (next > 4 || (singlePage && next > 2))
        next = 1;
    return ZoomAllowed(picture, next) ? next : 1;
}

int SteppedZoom(int zoom, int direction, QSize picture)
{
    if (direction > 0) {
        for (int level : ZoomLevels)
            if (level > zoom)
                return ZoomAllowed(picture, level) ? level : zoom;
        return zoom;
    }
    if (direction < 0) {
        for (auto level = ZoomLevels.rbegin(); level != ZoomLevels.rend(); ++level)
            if (*level < zoom)
                return *level;
    }
    return zoom;
}

int FittingZoom(QSize picture, QSize panel, int frame)
{
    int best = 1;
    for (int level : ZoomLevels) {
        // For example, a 100 x 50 picture in a 420 x 220 panel with frame 2 fits at 4 (404 x 204)
        // but not at 8, so 4 is kept as best.
        const std::int64_t width = std::int64_t(picture.width()) * level + 2 * frame;
        const std::int64_t height = std::int64_t(picture.height()) * level + 2 * frame;
        if (ZoomAllowed(picture, level) && width <= panel.width() && height <= panel.height())
            best = level;
    }
    return best;
}

QPointF PicturePointAt(QPoint position, QPoint scroll, int zoom)
{
    return QPointF(position + scroll) / std::max(zoom, 1);
}

QPoint ScrollKeeping(QPointF anchor, QPoint position, int zoom)
{
    return QPoint(int(std::lround(anchor.x() * zoom)) - position.x(),
                  int(std::lround(anchor.y() * zoom)) - position.y());
}
