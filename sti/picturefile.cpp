#include "picturefile.h"

#include "bmprle.h"

#include <QIODevice>
#include <QImageReader>
#include <QScopeGuard>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>

namespace {

// File header (14 bytes) and the start of the info header, far enough for
// the fields of both the old 12-byte and the 40-byte-and-longer headers.
constexpr int BmpHeadSize = 34;

// Where the pixel rows of an uncompressed BMP end, from its headers; -1 when
// the file is no BMP or its pixels are compressed.
std::int64_t uncompressedBmpEnd(const QByteArray &head)
{
    if (head.size() < BmpHeadSize || !head.startsWith("BM"))
        return -1;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(head.constData());
    const std::int64_t pixelsAt = qFromLittleEndian<std::uint32_t>(bytes + 10);
    const std::uint32_t infoSize = qFromLittleEndian<std::uint32_t>(bytes + 14);
    std::int64_t width, height, bits;
    std::uint32_t compression = 0;
    if (infoSize == 12) {
        width = qFromLittleEndian<std::uint16_t>(bytes + 18);
        height = qFromLittleEndian<std::int16_t>(bytes + 20);
        bits = qFromLittleEndian<std::uint16_t>(bytes + 24);
    } else if (infoSize >= 40) {
        width = qFromLittleEndian<std::int32_t>(bytes + 18);
        height = qFromLittleEndian<std::int32_t>(bytes + 22);
        bits = qFromLittleEndian<std::uint16_t>(bytes + 28);
        compression = qFromLittleEndian<std::uint32_t>(bytes + 30);
    } else {
        return -1;
    }
    // Plain rows, or rows with bit fields (with or without alpha).
    constexpr std::uint32_t Rgb = 0, BitFields = 3, AlphaBitFields = 6;
    if (compression != Rgb && compression != BitFields && compression != AlphaBitFields)
        return -1;
    const std::int64_t rowBytes = (std::abs(width) * bits + 31) / 32 * 4;
    return pixelsAt + rowBytes * std::abs(height);
}

// What the platform's reader leaves undone in a BMP it has read from
// device: a file that ends before its last pixel row is refused, and the
// pixels a run-length stream skips become index 0. Any other picture passes
// as it is.
QImage finishBmp(QIODevice *device, QImage image, QString &reason)
{
    static const QString cutShort = QStringLiteral("the file ends before all of its pixels");
    if (!device || device->isSequential())
        return image;
    const qint64 at = device->pos();
    const auto restore = qScopeGuard([&] { device->seek(at); });
    if (!device->seek(0))
        return image;
    const QByteArray head = device->read(BmpHeadSize);
    if (uncompressedBmpEnd(head) > device->size()) {
        reason = cutShort;
        return QImage();
    }
    if (!BmpRle::isRunLength(head))
        return image;
    device->seek(0);
    switch (BmpRle::decode(device->readAll(), image)) {
    case BmpRle::Result::NotRunLength:
    case BmpRle::Result::Decoded:
        return image;
    case BmpRle::Result::CutShort:
        reason = cutShort;
        return QImage();
    case BmpRle::Result::Unexpected:
        break;
    }
    reason = QStringLiteral("the run-length coded pixels cannot be read");
    return QImage();
}

} // namespace

namespace PictureFile {

QImage read(QImageReader &reader, QString &reason, const PngFile::SizeCheck &check)
{
    QIODevice *device = reader.device();
    if (device && (device->isOpen() || device->open(QIODevice::ReadOnly)) &&
        PngFile::isPng(device->peek(8)))
        return PngFile::read(*device, reason, check);
    if (check && reader.size().isValid()) {
        reason = check(reader.size());
        if (!reason.isEmpty())
            return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        reason = reader.errorString();
        return image;
    }
    return finishBmp(reader.device(), image, reason);
}

QImage readBmp(QIODevice &device, QString &reason)
{
    QImageReader reader(&device, "bmp");
    const QImage image = reader.read();
    if (image.isNull()) {
        reason = reader.errorString();
        return image;
    }
    return finishBmp(&device, image, reason);
}

} // namespace PictureFile
