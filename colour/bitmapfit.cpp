/*
 * Shrinks the source, width first, then height, and centres it on the page.
 */
#include "bitmapfit.h"

QRect fitToPage(QSize sourceSize, QSize pageSize)
{
    const int pageW = pageSize.width();
    const int pageH = pageSize.height();
    int w = sourceSize.width();
    int h = sourceSize.height();
    if (w > pageW) {
        h = int(double(h) * pageW / w);
        w = pageW;
    }
    if (h > pageH) {
        w = int(double(w) * pageH / h);
        h = pageH;
    }
    // For example, 400x300 on a 200x200 page becomes 200x150 at (0, 25).
    return QRect((pageW - w) / 2, (pageH - h) / 2, w, h);
}
