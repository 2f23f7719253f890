/*
 * Packs a copied region into clipboard data and reads it back. For an indexed image,
 * regionMimeData writes a little-endian record under the private type: the format version, the
 * origin, the width and height, the colour table, and then the raw index rows. Every image also
 * goes out as RGB32 for other programs. regionFromMimeData prefers that record and accepts it only
 * when its header passes the checks and the bytes after the colour table are exactly width×height.
 * Otherwise it falls back to any image, which has no origin.
 */
#include "app/regionclipboard.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

const char *const RegionMimeType = "application/x-varnelo-region";

namespace {

// Larger regions than any picture can hold are refused as damaged.
constexpr qint32 MaxSide = 32767;
constexpr quint32 FormatVersion = 1;

} // namespace

QMimeData *regionMimeData(const QImage &pixels, QPoint origin)
{
    auto *data = new QMimeData;
    // Only indexed pixels get the private form; any other format is offered as an image alone.
    if (pixels.format() == QImage::Format_Indexed8) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << FormatVersion << qint32(origin.x()) << qint32(origin.y()) << qint32(pixels.width())
            << qint32(pixels.height());
        out << quint32(pixels.colorCount());
        for (const QRgb colour : pixels.colorTable())
            out << quint32(colour);
        // Each row writes exactly width bytes from its scan line, leaving out the padding that
        // aligns scan lines, so a 5-pixel row takes 5 bytes.
        for (int y = 0; y < pixels.height(); ++y)
            out.writeRawData(reinterpret_cast<const char *>(pixels.constScanLine(y)),
                             pixels.width());
        data->setData(QLatin1String(RegionMimeType), bytes);
    }
    data->setImageData(pixels.convertToFormat(QImage::Format_RGB32));
    return data;
}

ClipboardRegion regionFromMimeData(const QMimeData *data)
{
    ClipboardRegion region;
    if (!data)
        return region;
    const QByteArray bytes = data->data(QLatin1String(RegionMimeType));
    if (!bytes.isEmpty()) {
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        quint32 version = 0, colourCount = 0;
        qint32 x = 0, y = 0, width = 0, height = 0;
        in >> version >> x >> y >> width >> height >> colourCount;
        if (in.status() != QDataStream::Ok || version != FormatVersion || width <= 0 ||
            height <= 0 || width > MaxSide || height > MaxSide || colourCount > 256)
            return region;
        QList<QRgb> table;
        for (quint32 i = 0; i < colourCount; ++i) {
            quint32 colour = 0;
            in >> colour;
            table.append(colour);
        }
        // The rest must be exactly the indices.
        const qint64 expected = qint64(width) * height;
        // A 3×2 region needs exactly 6 bytes left after the table; shorter or longer data gives an
        // empty region.
        if (in.status() != QDataStream::Ok || bytes.size() - in.device()->pos() != expected)
            return region;
        QImage pixels(width, height, QImage::Format_Indexed8);
        if (pixels.isNull())
            return region;
        pixels.setColorTable(table);
        for (int row = 0; row < height; ++row)
            in.readRawData(reinterpret_cast<char *>(pixels.scanLine(row)), width);
        region.pixels = pixels;
        region.origin = QPoint(x, y);
        return region;
    }
    // A foreign image carries no origin, so PasteRegion places it at the top left of what is in
    // sight.
    if (data->hasImage())
        region.pixels = qvariant_cast<QImage>(data->imageData());
    return region;
}
