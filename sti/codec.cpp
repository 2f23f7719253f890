#include "codec.h"
#include "codecpaths.h"

#include <QSysInfo>
#include <QThreadStorage>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace StiCodec {

namespace {

// Room a picture's stream buffer keeps behind its bound: the encoder may
// write a short literal run as a block of 16 bytes.
constexpr std::size_t EncodeSlack = 16;

static_assert(MayHoldLiteralZero == Runs::LiteralZeroNote && MayBeDamaged == Runs::DamageNote);

} // namespace

std::size_t encodeRleRow(const std::uint8_t *pixels, int width, std::uint8_t *out)
{
    const std::size_t w = width > 0 ? std::size_t(width) : 0;
    return std::size_t(Runs::kernels().encodeRow(pixels, w, out) - out);
}

namespace {

// encodeRleRow for a row where the pixels at the given columns (ascending)
// count as opaque even when they hold index 0.
std::size_t encodeRleRowKeeping(const std::uint8_t *pixels, int width, const std::uint32_t *kept,
                                const std::uint32_t *keptEnd, std::uint8_t *out)
{
    const auto opaque = [&](int x) {
        if (pixels[x] != 0)
            return true;
        while (kept != keptEnd && placeColumn(*kept) < x)
            ++kept;
        return kept != keptEnd && placeColumn(*kept) == x;
    };
    std::uint8_t *o = out;
    int x = 0;
    while (x < width) {
        const bool literal = opaque(x);
        int end = x + 1;
        while (end < width && opaque(end) == literal)
            ++end;
        for (int n = end - x; n > 0;) {
            const int chunk = std::min(n, 127);
            if (literal) {
                *o++ = std::uint8_t(chunk);
                std::memcpy(o, pixels + x, std::size_t(chunk));
                o += chunk;
            } else {
                *o++ = std::uint8_t(0x80 | chunk);
            }
            x += chunk;
            n -= chunk;
        }
    }
    *o++ = 0x00;
    return std::size_t(o - out);
}

} // namespace

std::size_t encodeRle(const std::uint8_t *bits, std::ptrdiff_t bytesPerLine, int width, int height,
                      std::uint8_t *out)
{
    if (width < 0 || height <= 0)
        return 0;
    return std::size_t(
        Runs::kernels().encodeRows(bits, bytesPerLine, std::size_t(width), height, out) - out);
}

QByteArray encodeRle(const QImage &image, const LiteralZeros &literalZeros)
{
    if (image.format() != QImage::Format_Indexed8 || image.isNull())
        return QByteArray();
    const int width = image.width();
    const int height = image.height();
    QByteArray out(qsizetype(rleBound(width, height) + EncodeSlack), Qt::Uninitialized);
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    std::size_t used = 0;
    if (literalZeros.empty()) {
        used = encodeRle(image.constBits(), image.bytesPerLine(), width, height, o);
    } else {
        auto kept = literalZeros.begin();
        for (int r = 0; r < height; ++r) {
            while (kept != literalZeros.end() && placeRow(*kept) < r)
                ++kept;
            auto keptEnd = kept;
            while (keptEnd != literalZeros.end() && placeRow(*keptEnd) == r)
                ++keptEnd;
            used += kept == keptEnd ? encodeRleRow(image.constScanLine(r), width, o + used)
                                    : encodeRleRowKeeping(image.constScanLine(r), width, &*kept,
                                                          &*kept + (keptEnd - kept), o + used);
            kept = keptEnd;
        }
    }
    out.resize(qsizetype(used));
    out.squeeze();
    return out;
}

unsigned decodeRle(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                   std::ptrdiff_t bytesPerLine, int width, int height, std::size_t slack)
{
    if (width <= 0 || height <= 0)
        return NothingNoted;
    return Runs::kernels().decode(data, size, bits, bytesPerLine, width, height, slack);
}

namespace {

// Bytes a new image keeps behind its last row, so that the decoder's block
// paths reach the picture's end.
constexpr std::size_t ImageSlack = 128;

} // namespace

namespace {

// Pixel counts of long rows are told up to this (a row of runs may claim
// billions of pixels).
constexpr std::int64_t MaxColumn = std::numeric_limits<int>::max();

} // namespace

LiteralZeros findLiteralZeros(const std::uint8_t *data, std::size_t size, int width, int height)
{
    // The decoding rules one byte at a time: literal zeros are rare, and this
    // runs only where the decoder has seen one.
    LiteralZeros places;
    std::size_t pos = 0;
    int row = 0;
    int column = 0;
    while (pos < size && row < height) {
        const std::uint8_t c = data[pos];
        if (column >= width || c == 0) {
            ++row;
            column = 0;
            if (c == 0)
                ++pos;
        } else if (c >= 0x80) {
            column += c - 0x80;
            ++pos;
        } else {
            ++pos;
            for (int i = 0; i < c && pos < size; ++i, ++pos, ++column)
                if (column < width && data[pos] == 0)
                    places.push_back(packPlace(column, row));
        }
    }
    return places;
}

LiteralZeros findLiteralZeros(const QByteArray &data, int width, int height)
{
    return findLiteralZeros(reinterpret_cast<const std::uint8_t *>(data.constData()),
                            std::size_t(data.size()), width, height);
}

StreamDamage findDamage(const std::uint8_t *data, std::size_t size, int width, int height)
{
    StreamDamage damage;
    if (width < 0 || height <= 0)
        return damage;
    const auto endRow = [&](int row, int pixels, bool byZero) {
        if (pixels > width) {
            if (!damage.longRows++) {
                damage.firstLongRow = row;
                damage.firstLongPixels = pixels;
            }
        } else if (byZero && pixels < width) {
            if (!damage.shortRows++) {
                damage.firstShortRow = row;
                damage.firstShortPixels = pixels;
            }
        }
    };
    // Columns count every pixel a run gives, also those cut off; a literal
    // run counts only the bytes the data holds.
    std::size_t pos = 0;
    int row = 0;
    std::int64_t column = 0;
    bool cut = false;
    while (pos < size && row < height) {
        const std::uint8_t c = data[pos];
        if (column >= width || c == 0) {
            endRow(row, int(std::min<std::int64_t>(column, MaxColumn)), c == 0);
            ++row;
            column = 0;
            pos += c == 0;
        } else if (c >= 0x80) {
            column += c - 0x80;
            ++pos;
        } else {
            const std::size_t present = std::min<std::size_t>(c, size - pos - 1);
            cut = present < c;
            column += std::int64_t(present);
            pos += 1 + present;
        }
    }
    if (row < height) {
        // The data ended: the row it ended in is whole only when it is the
        // last, reached its width and no run was cut.
        if (column > width)
            endRow(row, int(std::min<std::int64_t>(column, MaxColumn)), false);
        if (cut || column < width)
            damage.endsInRow = row;
        else if (row + 1 < height)
            damage.endsInRow = row + 1;
    } else {
        damage.leftOver = size - pos;
    }
    return damage;
}

namespace {

// Walks the control bytes as the decoder reads them and hands each literal
// run's shown bytes to visit, which returns true to stop the walk.
template <typename Visit>
void forEachLiteralRun(const std::uint8_t *data, std::size_t size, int width, int height,
                       Visit visit)
{
    std::size_t pos = 0;
    int row = 0;
    std::int64_t column = 0;
    while (pos < size && row < height) {
        const std::uint8_t c = data[pos];
        if (column >= width || c == 0) {
            ++row;
            column = 0;
            pos += c == 0;
        } else if (c >= 0x80) {
            column += c - 0x80;
            ++pos;
        } else {
            const std::size_t present = std::min<std::size_t>(c, size - pos - 1);
            const std::size_t shown = std::size_t(std::min<std::int64_t>(present, width - column));
            if (visit(pos + 1, shown))
                return;
            column += std::int64_t(present);
            pos += 1 + present;
        }
    }
}

} // namespace

bool replaceLiteralIndex(std::uint8_t *data, std::size_t size, int width, int height,
                         std::uint8_t from, std::uint8_t to)
{
    bool changed = false;
    if (from == 0 || to == 0 || from == to)
        return changed;
    forEachLiteralRun(data, size, width, height, [&](std::size_t start, std::size_t count) {
        for (std::uint8_t *p = data + start, *end = p + count; p != end; ++p) {
            if (*p == from) {
                *p = to;
                changed = true;
            }
        }
        return false;
    });
    return changed;
}

bool holdsLiteralIndex(const std::uint8_t *data, std::size_t size, int width, int height,
                       std::uint8_t from)
{
    bool found = false;
    if (from == 0)
        return found;
    forEachLiteralRun(data, size, width, height, [&](std::size_t start, std::size_t count) {
        found = std::memchr(data + start, from, count) != nullptr;
        return found;
    });
    return found;
}

StreamDamage findDamage(const QByteArray &data, int width, int height)
{
    return findDamage(reinterpret_cast<const std::uint8_t *>(data.constData()),
                      std::size_t(data.size()), width, height);
}

namespace {

// QImage::setColorTable() checks every entry for transparency, which for an
// opaque palette costs several times the decode of a small picture, while a
// copy of part of an image takes the table and the result of that check over
// as they are. So small pictures are decoded into the corner of an image of
// this thread that holds the table, and copied out of it: the copy costs less
// than the check up to this many pixels.
constexpr int SmallPictureSide = 256;
constexpr int SmallPicturePixels = 2048;

struct SmallPictureShell
{
    QImage image;
    QList<QRgb> table; // the table image holds, shared with the caller's
};

// The shell of the calling thread, found through a plain thread_local
// pointer and owned by Qt's thread storage, which ends it while the thread
// still stands. A thread_local object would be simpler, but with MinGW its
// storage goes before its destructor runs when a pool thread ends, and
// freeing the image then corrupts the heap.
SmallPictureShell &threadShell()
{
    thread_local SmallPictureShell *shell = nullptr;
    if (!shell) {
        static QThreadStorage<SmallPictureShell *> owners;
        shell = new SmallPictureShell;
        owners.setLocalData(shell);
    }
    return *shell;
}

bool isSmallPicture(int width, int height)
{
    return width <= SmallPictureSide && height <= SmallPictureSide &&
           width * height <= SmallPicturePixels;
}

// The decoded pixels in a new image of their own; null when out of memory.
QImage decodeSmallPicture(const std::uint8_t *bytes, std::size_t size, int width, int height,
                          const QList<QRgb> &colourTable, unsigned &notes)
{
    // Rows of slack below the corner's largest use keep the decoder's block
    // paths going up to the last pixel.
    constexpr int ShellRows = SmallPictureSide + int(ImageSlack) / SmallPictureSide + 1;
    SmallPictureShell &shell = threadShell();
    if (shell.image.isNull()) {
        shell.image = QImage(SmallPictureSide, ShellRows, QImage::Format_Indexed8);
        if (shell.image.isNull())
            return QImage();
    }
    // The same shared list needs no comparing; another list with the same
    // colours needs no new check.
    if (shell.table.constData() != colourTable.constData() ||
        shell.table.size() != colourTable.size()) {
        if (shell.table != colourTable)
            shell.image.setColorTable(colourTable);
        shell.table = colourTable;
    }
    const qsizetype bytesPerLine = shell.image.bytesPerLine();
    std::uint8_t *bits = shell.image.bits();
    const std::size_t used = std::size_t(height - 1) * std::size_t(bytesPerLine) + width;
    const std::size_t slack = std::size_t(shell.image.sizeInBytes()) - used;
    notes = decodeRle(bytes, size, bits, bytesPerLine, width, height, slack);
    return shell.image.copy(0, 0, width, height);
}

} // namespace

QImage decodeRle(const QByteArray &data, int width, int height, const QList<QRgb> &colourTable,
                 LiteralZeros *literalZeros, StreamDamage *damage)
{
    if (literalZeros)
        literalZeros->clear();
    if (damage)
        *damage = StreamDamage();
    if (width <= 0 || height <= 0)
        return QImage();
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(data.constData());
    const std::size_t size = std::size_t(data.size());
    unsigned notes = NothingNoted;
    QImage image;
    if (isSmallPicture(width, height)) {
        image = decodeSmallPicture(bytes, size, width, height, colourTable, notes);
    } else {
        // The image's rows in a buffer of our own with room behind the last
        // one, so that the decoder writes whole blocks up to the picture's end.
        const qsizetype bytesPerLine = (qsizetype(width) + 3) & ~qsizetype(3);
        void *buffer = std::malloc(std::size_t(bytesPerLine) * std::size_t(height) + ImageSlack);
        if (!buffer)
            return QImage();
        image = QImage(
            static_cast<uchar *>(buffer), width, height, bytesPerLine, QImage::Format_Indexed8,
            [](void *rows) { std::free(rows); }, buffer);
        if (image.isNull()) {
            std::free(buffer);
            return QImage();
        }
        image.setColorTable(colourTable);
        notes = decodeRle(bytes, size, static_cast<std::uint8_t *>(buffer), bytesPerLine, width,
                          height, ImageSlack);
    }
    if ((notes & MayHoldLiteralZero) && literalZeros && !image.isNull())
        *literalZeros = findLiteralZeros(bytes, size, width, height);
    if ((notes & MayBeDamaged) && damage && !image.isNull())
        *damage = findDamage(bytes, size, width, height);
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
