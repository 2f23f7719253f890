/*
 * Stretches a picture by nearest-neighbour sampling into a Format_RGB32 image; StretchNearest
 * allocates the target and hands the work to StretchNearestInto. StretchNearestInto works out once
 * which source column feeds each target column. It then builds each target row from one source
 * row, or copies the row above when two target rows read the same source row. Indexed sources are
 * read through a 256-entry lookup table and 32-bit sources directly. Any other format is first
 * converted to RGB32, and every output pixel gets full alpha.
 */
#include "viewscale.h"

#include "canvas/nearestsample.h"

#include <array>
#include <cstring>
#include <vector>

QImage StretchNearest(const QImage &source, int width, int height)
{
    // A zero or negative size gives a null image rather than an allocation.
    if (source.isNull() || width <= 0 || height <= 0)
        return QImage();
    QImage target(width, height, QImage::Format_RGB32);
    StretchNearestInto(source, target);
    return target;
}

void StretchNearestInto(const QImage &source, QImage &target)
{
    const int width = target.width();
    const int height = target.height();
    // Only RGB32 targets are written, since each scan line is filled as QRgb words with the alpha
    // byte forced on.
    if (source.isNull() || target.isNull() || target.format() != QImage::Format_RGB32)
        return;

    QImage converted;
    const QImage *src = &source;
    const bool indexed = source.format() == QImage::Format_Indexed8;
    // ARGB32 is read as it stands, because its alpha byte is overwritten below anyway.
    if (!indexed && source.format() != QImage::Format_RGB32 &&
        source.format() != QImage::Format_ARGB32) {
        converted = source.convertToFormat(QImage::Format_RGB32);
        src = &converted;
    }

    std::array<QRgb, 256> lut{};
    // The table is padded to 256 entries so that any index byte is in range; indices past the
    // colour table read opaque black.
    if (indexed) {
        const QList<QRgb> table = source.colorTable();
        for (int i = 0; i < 256; ++i)
            lut[std::size_t(i)] = (i < table.size() ? table[i] : 0) | 0xFF000000u;
    }

    const int sw = src->width();
    const int sh = src->height();
    std::vector<int> columns(std::size_t(width), 0);
    for (int x = 0; x < width; ++x)
        columns[std::size_t(x)] = nearestSample(x, sw, width);

    const std::size_t rowBytes = std::size_t(width) * sizeof(QRgb);
    // Starting at -1 means the first target row is always built and never copied.
    int previousRow = -1;
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        const int sy = nearestSample(y, sh, height);
        if (sy == previousRow) {
            // Enlarging repeats whole rows: copy the row just built.
            std::memcpy(out, target.constScanLine(y - 1), rowBytes);
            continue;
        }
        previousRow = sy;
        if (indexed) {
            const uchar *in = src->constScanLine(sy);
            for (int x = 0; x < width; ++x)
                out[x] = lut[in[columns[std::size_t(x)]]];
        } else {
            const auto *in = reinterpret_cast<const QRgb *>(src->constScanLine(sy));
            for (int x = 0; x < width; ++x)
                out[x] = in[columns[std::size_t(x)]] | 0xFF000000u;
        }
    }
}
