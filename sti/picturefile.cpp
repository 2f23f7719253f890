#include "picturefile.h"

#include <QIODevice>
#include <QImageReader>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>

namespace {

// File header (14 bytes) and the start of the info header, far enough for
// the fields of both the old 12-byte and the 40-byte-and-longer headers.
constexpr int BmpHeadSize = 34;

// Where the pixel rows of an uncompressed BMP end, from its headers; -1 when
// the file is no BMP or its pixels are compressed (the reader fills the rows
// a compressed stream does not reach).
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

// True when the device holds a BMP that ends before its last pixel row.
bool isCutShortBmp(QIODevice &device)
{
    if (device.isSequential())
        return false;
    const qint64 at = device.pos();
    const bool cut = device.seek(0) && uncompressedBmpEnd(device.read(BmpHeadSize)) > device.size();
    device.seek(at);
    return cut;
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
    QImage image = reader.read();
    if (image.isNull()) {
        reason = reader.errorString();
        return image;
    }
    if (reader.device() && isCutShortBmp(*reader.device())) {
        reason = QStringLiteral("the file ends before all of its pixels");
        return QImage();
    }
    return image;
}

} // namespace PictureFile
