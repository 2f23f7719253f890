#pragma once
// Pixel grids for tests: a picture written as rows of characters, one
// character per pixel, with a legend from characters to colours. Fixtures are
// built from grids, and results are compared with grids, so that a test reads
// like the pixels it checks.

#include "sti/colourvalue.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

namespace colourgrid {

using Legend = QHash<QChar, ColourValue>;

// The colours most tests need.
inline const Legend &standardLegend()
{
    static const Legend legend{
        {QLatin1Char('.'), 0xFFFFFF}, // white
        {QLatin1Char('#'), 0x000000}, // black
        {QLatin1Char('r'), 0x0000FF}, // red
        {QLatin1Char('g'), 0x00FF00}, // green
        {QLatin1Char('b'), 0xFF0000}, // blue
        {QLatin1Char('t'), 0xFF00FF}, // magenta, the transparent colour of the fixtures
        {QLatin1Char('y'), 0x00FFFF}, // yellow
    };
    return legend;
}

// A Format_RGB32 image drawn from rows of equal length.
inline QImage imageFromGrid(const QStringList &rows, const Legend &legend = standardLegend())
{
    const int height = int(rows.size());
    const int width = height > 0 ? int(rows.first().size()) : 0;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, toQRgb(legend.value(rows[y][x], 0x808080)));
    return image;
}

// The pixels of rect as rows of characters; colours missing from the legend
// are shown as '?'.
inline QStringList gridOf(const QImage &image, const QRect &rect,
                          const Legend &legend = standardLegend())
{
    QHash<ColourValue, QChar> names;
    for (auto it = legend.cbegin(); it != legend.cend(); ++it)
        names.insert(it.value(), it.key());
    QStringList rows;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QString row;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!image.rect().contains(x, y))
                row.append(QLatin1Char(' '));
            else
                row.append(names.value(fromQRgb(image.pixel(x, y)), QLatin1Char('?')));
        }
        rows.append(row);
    }
    return rows;
}

// Empty when the image shows rows with their top-left at origin, else a
// message with both grids.
inline QString gridMismatch(const QImage &image, QPoint origin, const QStringList &rows,
                            const Legend &legend = standardLegend())
{
    const int height = int(rows.size());
    const int width = height > 0 ? int(rows.first().size()) : 0;
    const QStringList actual = gridOf(image, QRect(origin, QSize(width, height)), legend);
    if (actual == rows)
        return QString();
    return QStringLiteral("pixels differ at (%1, %2)\nexpected:\n  %3\nactual:\n  %4")
        .arg(origin.x())
        .arg(origin.y())
        .arg(rows.join(QStringLiteral("\n  ")), actual.join(QStringLiteral("\n  ")));
}

// The number of pixels of one colour inside rect (the whole image by default).
inline int countColour(const QImage &image, ColourValue colour, QRect rect = QRect())
{
    if (rect.isNull())
        rect = image.rect();
    rect = rect.intersected(image.rect());
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += fromQRgb(image.pixel(x, y)) == colour;
    return n;
}

// The smallest rectangle holding every pixel of colour (null when none).
inline QRect boundsOf(const QImage &image, ColourValue colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (fromQRgb(image.pixel(x, y)) == colour)
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

} // namespace colourgrid

#define COMPARE_GRID(image, origin, rows)                                                          \
    do {                                                                                           \
        const QString mismatch_ = colourgrid::gridMismatch((image), (origin), (rows));             \
        QVERIFY2(mismatch_.isEmpty(), qPrintable(mismatch_));                                      \
    } while (false)
