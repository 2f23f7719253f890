#include "pngfile.h"

#include <QIODevice>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace PngFile {

namespace {

const char Signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

struct ContextDeleter
{
    void operator()(spng_ctx *context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// libspng pulls the file's bytes through this; a short read is an error.
int readFromDevice(spng_ctx *, void *user, void *destination, size_t length)
{
    auto *device = static_cast<QIODevice *>(user);
    char *to = static_cast<char *>(destination);
    while (length > 0) {
        const qint64 got = device->read(to, qint64(length));
        if (got <= 0)
            return SPNG_IO_EOF;
        to += got;
        length -= size_t(got);
    }
    return 0;
}

QString libraryReason(int error)
{
    return QString::fromLatin1(spng_strerror(error));
}

// Palette indices of every row, one byte each, from rows of depth bits per
// pixel as the file stores them.
void unpackIndices(const std::uint8_t *packed, std::size_t rowBytes, int depth, QImage &image)
{
    const int width = image.width();
    const int perByte = 8 / depth;
    const int mask = (1 << depth) - 1;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t *in = packed + std::size_t(y) * rowBytes;
        uchar *out = image.scanLine(y);
        if (depth == 8) {
            std::memcpy(out, in, std::size_t(width));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - depth * (1 + x % perByte);
            out[x] = uchar((in[x / perByte] >> shift) & mask);
        }
    }
}

QImage readPalette(spng_ctx *context, int depth, QSize size, QString &reason)
{
    spng_plte palette{};
    if (const int error = spng_get_plte(context, &palette)) {
        reason = libraryReason(error);
        return QImage();
    }
    spng_trns transparency{};
    const bool hasTransparency = spng_get_trns(context, &transparency) == 0;
    QList<QRgb> table;
    table.reserve(qsizetype(palette.n_entries));
    for (std::uint32_t i = 0; i < palette.n_entries; ++i) {
        const spng_plte_entry &e = palette.entries[i];
        const int alpha =
            hasTransparency && i < transparency.n_type3_entries ? transparency.type3_alpha[i] : 255;
        table.append(qRgba(e.red, e.green, e.blue, alpha));
    }
    size_t length = 0;
    if (const int error = spng_decoded_image_size(context, SPNG_FMT_PNG, &length)) {
        reason = libraryReason(error);
        return QImage();
    }
    // Cleared first: libspng ORs the pixels of interlaced pictures of fewer
    // than 8 bits into their bytes, which must not hold what memory held.
    QByteArray packed(qsizetype(length), '\0');
    if (const int error = spng_decode_image(context, packed.data(), length, SPNG_FMT_PNG, 0)) {
        reason = libraryReason(error);
        return QImage();
    }
    QImage image(size, QImage::Format_Indexed8);
    if (image.isNull()) {
        reason = QStringLiteral("out of memory");
        return QImage();
    }
    unpackIndices(reinterpret_cast<const std::uint8_t *>(packed.constData()),
                  std::size_t(length) / std::size_t(size.height()), depth, image);
    // Indices the palette does not hold read as 0, the transparent index.
    if (int(palette.n_entries) < (1 << depth)) {
        for (int y = 0; y < image.height(); ++y) {
            uchar *row = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                if (row[x] >= palette.n_entries)
                    row[x] = 0;
        }
    }
    image.setColorTable(table);
    return image;
}

QImage readColours(spng_ctx *context, int colourType, QSize size, QString &reason)
{
    spng_trns transparency{};
    const bool alpha = colourType == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                       colourType == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                       spng_get_trns(context, &transparency) == 0;
    // Decoded straight into the image's rows, which are as long as the
    // library's (four bytes a pixel, no padding).
    QImage image(size, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull() || image.bytesPerLine() != 4 * qsizetype(size.width())) {
        reason = QStringLiteral("out of memory");
        return QImage();
    }
    size_t length = 0;
    if (const int error = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &length)) {
        reason = libraryReason(error);
        return QImage();
    }
    if (qsizetype(length) != image.sizeInBytes()) {
        reason = QStringLiteral("the picture's size does not add up");
        return QImage();
    }
    image.fill(0); // whatever the library leaves, it is not memory of before
    if (const int error = spng_decode_image(context, image.bits(), length, SPNG_FMT_RGBA8,
                                            alpha ? SPNG_DECODE_TRNS : 0)) {
        reason = libraryReason(error);
        return QImage();
    }
    return image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

bool isPng(QByteArrayView head)
{
    return head.size() >= 8 && std::memcmp(head.data(), Signature, 8) == 0;
}

QImage read(QIODevice &device, QString &reason, const SizeCheck &check)
{
    reason.clear();
    if ((!device.isOpen() && !device.open(QIODevice::ReadOnly)) ||
        (!device.isSequential() && !device.seek(0))) {
        reason = QStringLiteral("cannot read the file");
        return QImage();
    }
    Context context(spng_ctx_new(0));
    if (!context) {
        reason = QStringLiteral("out of memory");
        return QImage();
    }
    // A chunk may take no more than a picture could need; ancillary chunks
    // with a bad checksum are skipped, as other readers do.
    spng_set_chunk_limits(context.get(), std::size_t(64) << 20, std::size_t(64) << 20);
    spng_set_crc_action(context.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    spng_set_png_stream(context.get(), readFromDevice, &device);
    spng_ihdr header{};
    if (const int error = spng_get_ihdr(context.get(), &header)) {
        reason = libraryReason(error);
        return QImage();
    }
    const QSize size(int(std::min<std::uint32_t>(header.width, INT_MAX)),
                     int(std::min<std::uint32_t>(header.height, INT_MAX)));
    if (check) {
        reason = check(size);
        if (!reason.isEmpty())
            return QImage();
    } else if (4 * qint64(size.width()) * size.height() > DefaultByteLimit) {
        reason = QStringLiteral("%1 x %2 pixels is too large").arg(size.width()).arg(size.height());
        return QImage();
    }
    return header.color_type == SPNG_COLOR_TYPE_INDEXED
               ? readPalette(context.get(), header.bit_depth, size, reason)
               : readColours(context.get(), header.color_type, size, reason);
}

bool write(const QImage &source, int level, QByteArray &out)
{
    if (source.isNull() || (source.format() == QImage::Format_Indexed8 &&
                            (source.colorCount() == 0 || source.colorCount() > 256)))
        return false;
    const bool indexed = source.format() == QImage::Format_Indexed8;
    const bool alpha = !indexed && source.hasAlphaChannel();
    const QImage image =
        indexed ? source
                : source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int channels = indexed ? 1 : alpha ? 4 : 3;
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context || image.isNull())
        return false;
    spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (level >= 0)
        spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
    // zlib's window and hash sized to the data: a small sprite then sets up
    // and clears a few KiB instead of a quarter MiB, with the same result
    // (the window still covers all of it).
    const qint64 dataBytes = (qint64(image.width()) * channels + 1) * image.height();
    int windowBits = 9;
    while (windowBits < 15 && (qint64(1) << windowBits) < dataBytes)
        ++windowBits;
    spng_set_option(context.get(), SPNG_IMG_WINDOW_BITS, windowBits);
    spng_set_option(context.get(), SPNG_IMG_MEM_LEVEL, std::max(1, windowBits - 7));
    // Palette rows are stored unfiltered, as PNG writers store them; colour
    // rows with the filter that suits each.
    if (indexed)
        spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    spng_ihdr header{};
    header.width = std::uint32_t(image.width());
    header.height = std::uint32_t(image.height());
    header.bit_depth = 8;
    header.color_type = indexed ? SPNG_COLOR_TYPE_INDEXED
                        : alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                                : SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(context.get(), &header);
    if (indexed) {
        const QList<QRgb> table = image.colorTable();
        spng_plte palette{};
        spng_trns transparency{};
        palette.n_entries = std::uint32_t(table.size());
        for (qsizetype i = 0; i < table.size(); ++i) {
            palette.entries[i] = {std::uint8_t(qRed(table[i])), std::uint8_t(qGreen(table[i])),
                                  std::uint8_t(qBlue(table[i])), 255};
            transparency.type3_alpha[i] = std::uint8_t(qAlpha(table[i]));
            if (qAlpha(table[i]) != 255)
                transparency.n_type3_entries = std::uint32_t(i + 1);
        }
        spng_set_plte(context.get(), &palette);
        if (transparency.n_type3_entries)
            spng_set_trns(context.get(), &transparency);
    }
    // Row by row: the image's rows may be longer than their pixels. The
    // last row's call reports the end of the image instead of success.
    if (spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE))
        return false;
    const std::size_t rowBytes = std::size_t(image.width()) * std::size_t(channels);
    for (int y = 0; y < image.height(); ++y) {
        const int result = spng_encode_row(context.get(), image.constScanLine(y), rowBytes);
        if (result != 0 && !(result == SPNG_EOI && y + 1 == image.height()))
            return false;
    }
    if (spng_encode_chunks(context.get()) != 0)
        return false;
    size_t length = 0;
    int error = 0;
    void *bytes = spng_get_png_buffer(context.get(), &length, &error);
    if (!bytes)
        return false;
    out = QByteArray(static_cast<const char *>(bytes), qsizetype(length));
    std::free(bytes);
    return true;
}

} // namespace PngFile
