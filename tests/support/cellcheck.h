#pragma once
// Whether a view shows whole cells: every zoom x zoom cell of one colour.

#include <QImage>
#include <QString>

// "(x,y)" of the first cell of more than one colour; empty when all are whole.
inline QString brokenCell(const QImage &view, int zoom)
{
    for (int cy = 0; cy < view.height() / zoom; ++cy)
        for (int cx = 0; cx < view.width() / zoom; ++cx)
            for (int y = 0; y < zoom; ++y)
                for (int x = 0; x < zoom; ++x)
                    if (view.pixel(cx * zoom + x, cy * zoom + y) !=
                        view.pixel(cx * zoom, cy * zoom))
                        return QStringLiteral("(%1,%2)").arg(cx).arg(cy);
    return QString();
}
