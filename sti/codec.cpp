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

// Runs hold at most 127 pixels: copy and clear them inline with fixed-size
// moves (overlapping at the end) instead of calling memcpy/memset per run.
// Neither touches a byte outside [d, d + n).
inline void copyShort(std::uint8_t *d, const std::uint8_t *s, std::size_t n)
{
    if (n >= 16) {
        const std::uint8_t *const lastSource = s + n - 16;
        std::uint8_t *const lastTarget = d + n - 16;
        for (; s < lastSource; s += 16, d += 16)
            std::memcpy(d, s, 16);
        std::memcpy(lastTarget, lastSource, 16);
    } else if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n >= 2) {
        std::uint16_t a, b;
        std::memcpy(&a, s, 2);
        std::memcpy(&b, s + n - 2, 2);
        std::memcpy(d, &a, 2);
        std::memcpy(d + n - 2, &b, 2);
    } else if (n) {
        *d = *s;
    }
}

inline void zeroShort(std::uint8_t *d, std::size_t n)
{
    if (n >= 16) {
        std::uint8_t *const last = d + n - 16;
        for (; d < last; d += 16)
            std::memset(d, 0, 16);
        std::memset(last, 0, 16);
    } else if (n >= 8) {
        std::memset(d, 0, 8);
        std::memset(d + n - 8, 0, 8);
    } else if (n >= 4) {
        std::memset(d, 0, 4);
        std::memset(d + n - 4, 0, 4);
    } else if (n >= 2) {
        std::memset(d, 0, 2);
        std::memset(d + n - 2, 0, 2);
    } else if (n) {
        *d = 0;
    }
}

inline void zeroTail(std::uint8_t *d, std::size_t n)
{
    if (n > 127)
        std::memset(d, 0, n);
    else
        zeroShort(d, n);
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
    const std::size_t w = std::size_t(width);
    // Every pixel of every row is written exactly once, top to bottom and left
    // to right (what the stream does not reach is cleared). So a run may be
    // stored as a whole block of 16 or 128 bytes when the block ends before
    // the last row's end: whatever it writes past the run is overwritten by
    // what follows (bytes between rows may be left changed). A block also
    // needs the stream to hold its bytes: a control byte and 16 or 128 more.
    const std::uint8_t *const lastPixel = bits + (height - 1) * bytesPerLine + w;
    const std::uint8_t *const smallSourceEnd = size >= 17 ? end - 17 : nullptr;
    const std::uint8_t *const largeSourceEnd = size >= 129 ? end - 129 : nullptr;
    int row = 0;
    for (; row < height && p < end; ++row) {
        std::uint8_t *dst = bits + row * bytesPerLine;
        std::uint8_t *const rowEnd = dst + w;
        for (;;) {
            // Short runs, the common case in sprites: the kind of run is a
            // well-predicted branch (literal and transparent runs alternate),
            // the length costs none.
            while (dst < rowEnd && dst + 16 <= lastPixel && p <= smallSourceEnd) {
                const unsigned c = *p;
                const std::size_t n = c & 0x7F;
                if (c == 0 || n > 16)
                    break;
                if (c & 0x80) {
                    std::memset(dst, 0, 16);
                    ++p;
                } else {
                    std::memcpy(dst, p + 1, 16);
                    p += 1 + n;
                }
                dst += n;
            }
            if (p >= end)
                break;
            const unsigned c = *p;
            if (c == 0) {
                ++p;
                break;
            }
            if (dst >= rowEnd)
                break; // a full row ends without its 0x00
            const std::size_t n = c & 0x7F;
            if (n > 16 && dst + 128 <= lastPixel && p <= largeSourceEnd) {
                if (c & 0x80) {
                    std::memset(dst, 0, 128);
                    ++p;
                    dst += n;
                } else if (c == 0x7F) {
                    // Long literal runs come as full chunks of 127: step by
                    // constants, so that finding the next control byte does
                    // not wait for this one's value.
                    // How many chunks fit in the row, the picture and the
                    // stream (at least this one).
                    const std::size_t byRow = std::size_t(rowEnd - dst + 126) / 127;
                    const std::size_t byPicture = std::size_t(lastPixel - 128 - dst) / 127 + 1;
                    const std::size_t byStream = std::size_t(largeSourceEnd - p) / 128 + 1;
                    std::size_t chunks = std::min({byRow, byPicture, byStream});
                    do {
                        std::memcpy(dst, p + 1, 128);
                        p += 128;
                        dst += 127;
                    } while (--chunks && *p == 0x7F);
                } else {
                    std::memcpy(dst, p + 1, 128);
                    p += 1 + n;
                    dst += n;
                }
                continue;
            }
            // Near the end of the picture or of the stream: exact copies.
            const std::size_t room = std::size_t(rowEnd - dst);
            ++p;
            if (c & 0x80) {
                const std::size_t m = std::min(n, room);
                zeroShort(dst, m);
                dst += m;
            } else {
                const std::size_t take = std::min<std::size_t>(c, std::size_t(end - p));
                const std::size_t m = std::min(take, room);
                copyShort(dst, p, m);
                dst += m;
                p += take;
            }
        }
        if (dst < rowEnd)
            zeroTail(dst, std::size_t(rowEnd - dst));
    }
    for (; row < height; ++row)
        std::memset(bits + row * bytesPerLine, 0, w);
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
