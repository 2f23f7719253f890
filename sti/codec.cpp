#include "codec.h"

#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace StiCodec {

namespace {

// Length of the run of zero bytes at p (at most n).
inline std::size_t zeroRun(const std::uint8_t *p, std::size_t n)
{
    std::size_t i = 0;
    while (i + 8 <= n) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w != 0)
            break;
        i += 8;
    }
    while (i < n && p[i] == 0)
        ++i;
    return i;
}

// Length of the run of non-zero bytes at p (at most n).
inline std::size_t opaqueRun(const std::uint8_t *p, std::size_t n)
{
    const void *zero = std::memchr(p, 0, n);
    return zero ? std::size_t(static_cast<const std::uint8_t *>(zero) - p) : n;
}

} // namespace

std::size_t encodeRleRow(const std::uint8_t *pixels, int width, std::uint8_t *out)
{
    std::uint8_t *o = out;
    const std::size_t w = width > 0 ? std::size_t(width) : 0;
    std::size_t i = 0;
    while (i < w) {
        if (pixels[i] == 0) {
            std::size_t n = zeroRun(pixels + i, w - i);
            i += n;
            for (; n >= 127; n -= 127)
                *o++ = 0xFF;
            if (n)
                *o++ = std::uint8_t(0x80 | n);
        } else {
            std::size_t n = opaqueRun(pixels + i, w - i);
            const std::uint8_t *src = pixels + i;
            i += n;
            for (; n >= 127; n -= 127, src += 127) {
                *o++ = 0x7F;
                std::memcpy(o, src, 127);
                o += 127;
            }
            if (n) {
                *o++ = std::uint8_t(n);
                std::memcpy(o, src, n);
                o += n;
            }
        }
    }
    *o++ = 0x00;
    return std::size_t(o - out);
}

QByteArray encodeRle(const QImage &image)
{
    if (image.format() != QImage::Format_Indexed8 || image.isNull())
        return QByteArray();
    const int width = image.width();
    const int height = image.height();
    QByteArray out(qsizetype(rleBound(width, height)), Qt::Uninitialized);
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    std::size_t used = 0;
    for (int r = 0; r < height; ++r)
        used += encodeRleRow(image.constScanLine(r), width, o + used);
    out.resize(qsizetype(used));
    out.squeeze();
    return out;
}

void decodeRle(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
               std::ptrdiff_t bytesPerLine, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const std::uint8_t *p = data;
    const std::uint8_t *const end = data + size;
    int row = 0;
    for (; row < height && p < end; ++row) {
        std::uint8_t *dst = bits + row * bytesPerLine;
        std::uint8_t *const rowEnd = dst + width;
        while (p < end) {
            const unsigned c = *p;
            if (c == 0) {
                ++p;
                break;
            }
            const std::size_t room = std::size_t(rowEnd - dst);
            if (room == 0)
                break; // a full row ends without its 0x00
            ++p;
            if (c & 0x80) {
                const std::size_t n = std::min<std::size_t>(c & 0x7F, room);
                std::memset(dst, 0, n);
                dst += n;
            } else {
                const std::size_t avail = std::size_t(end - p);
                const std::size_t take = std::min<std::size_t>(c, avail);
                if (take <= room) {
                    std::memcpy(dst, p, take);
                    dst += take;
                } else {
                    std::memcpy(dst, p, room);
                    dst = rowEnd;
                }
                p += take;
            }
        }
        std::memset(dst, 0, std::size_t(rowEnd - dst));
    }
    for (; row < height; ++row)
        std::memset(bits + row * bytesPerLine, 0, std::size_t(width));
}

QImage decodeRle(const QByteArray &data, int width, int height, const QList<QRgb> &colourTable)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        return QImage();
    image.setColorTable(colourTable);
    decodeRle(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()),
              image.bits(), image.bytesPerLine(), width, height);
    return image;
}

QByteArray encodeHighColour(const QImage &source)
{
    if (source.isNull())
        return QByteArray();
    const int width = source.width();
    const int height = source.height();
    const std::size_t rowBytes = 2 * std::size_t(width);
    QByteArray out(qsizetype(rowBytes * std::size_t(height)), Qt::Uninitialized);
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    if (source.format() == QImage::Format_RGB16) {
        for (int r = 0; r < height; ++r, o += rowBytes) {
            if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
                std::memcpy(o, source.constScanLine(r), rowBytes);
            else
                qToLittleEndian<std::uint16_t>(source.constScanLine(r), width, o);
        }
        return out;
    }
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    for (int r = 0; r < height; ++r) {
        const auto *px = reinterpret_cast<const QRgb *>(image.constScanLine(r));
        for (int c = 0; c < width; ++c, o += 2)
            qToLittleEndian(toWord565(qRed(px[c]), qGreen(px[c]), qBlue(px[c])), o);
    }
    return out;
}

void decodeHighColour(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                      std::ptrdiff_t bytesPerLine, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const std::size_t rowBytes = 2 * std::size_t(width);
    for (int r = 0; r < height; ++r) {
        std::uint8_t *dst = bits + r * bytesPerLine;
        const std::size_t offset = std::size_t(r) * rowBytes;
        const std::size_t have = offset < size ? std::min(rowBytes, size - offset) : 0;
        const std::size_t whole = have & ~std::size_t(1);
        if (whole > 0) {
            if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
                std::memcpy(dst, data + offset, whole);
            else
                qFromLittleEndian<std::uint16_t>(data + offset, qsizetype(whole / 2), dst);
        }
        std::memset(dst + whole, 0, rowBytes - whole);
    }
}

QImage decodeHighColour(const QByteArray &data, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB16);
    if (image.isNull())
        return QImage();
    decodeHighColour(reinterpret_cast<const std::uint8_t *>(data.constData()),
                     std::size_t(data.size()), image.bits(), image.bytesPerLine(), width, height);
    return image;
}

} // namespace StiCodec
