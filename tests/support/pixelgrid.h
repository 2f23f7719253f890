#pragma once
// Pictures written as text grids of palette indices, so that a test reads like
// the picture it checks: the one notation of the tests for indexed pixels.
// One string per row; each character is one pixel: '0'-'9' are indices 0-9,
// 'a'-'z' are 10-35, and '.' may stand for 0 where it reads better. gridOf()
// writes the same form ('0' for 0, '#' for indices above 35), so
//     QCOMPARE(gridOf(image), grid({"..1", "220"}));
// fails with both pictures printed. (True-colour views are compared through
// a colour legend instead: canvas/colourgrid.h.)

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace PixelGrid {

inline int indexOf(QChar c)
{
    const char ch = c.toLatin1();
    if (ch == '.' || ch == '0')
        return 0;
    if (ch >= '1' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'z')
        return 10 + ch - 'a';
    return -1;
}

inline QChar charOf(int index)
{
    if (index < 10)
        return QLatin1Char(char('0' + index));
    if (index < 36)
        return QLatin1Char(char('a' + index - 10));
    return QLatin1Char('#');
}

// A grey ramp: entry i has the colour (i, i, i).
inline QList<QRgb> greyTable()
{
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, i, i));
    return table;
}

} // namespace PixelGrid

// An 8-bit picture from a grid; all rows must have the same length.
inline QImage indexedFromGrid(const QStringList &rows,
                              const QList<QRgb> &table = PixelGrid::greyTable())
{
    const int height = int(rows.size());
    const int width = height ? int(rows.front().size()) : 0;
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = uchar(PixelGrid::indexOf(rows[y].at(x)));
    }
    return image;
}

// The grid of an 8-bit picture, rows joined by newlines.
inline QString gridOf(const QImage &image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            row.append(PixelGrid::charOf(line[x]));
        rows.append(row);
    }
    return rows.join(QLatin1Char('\n'));
}

// A grid in gridOf's form ('.' written as '0'), for comparisons.
inline QString grid(const QStringList &rows)
{
    QString joined = rows.join(QLatin1Char('\n'));
    joined.replace(QLatin1Char('.'), QLatin1Char('0'));
    return joined;
}
