#include "codec.h"

#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace StiCodec {

namespace {

#ifdef __SSE2__
// Bit i set where byte i of the 16 at p is 0.
inline unsigned zeroMask16(const std::uint8_t *p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
}

// Bit i set where byte i of the 32 at p is 0.
inline unsigned zeroMask32(const std::uint8_t *p)
{
    return zeroMask16(p) | zeroMask16(p + 16) << 16;
}

// Bit i set where byte i of the 16 at p ends a run of zero bytes (zeros) or
// of non-zero bytes (!zeros).
template <bool Zeros> inline unsigned runEnds16(const std::uint8_t *p)
{
    return Zeros ? ~zeroMask16(p) & 0xFFFFu : zeroMask16(p);
}
#endif

// Length of the run at p (at most n) of zero bytes (zeros) or of non-zero
// bytes (!zeros). Bytes up to readable may be read, also beyond n: 16 or 32 at
// a time while they lie before it. Narrow: n is at most 16.
template <bool Zeros, bool Narrow>
inline std::size_t runLength(const std::uint8_t *p, std::size_t n, const std::uint8_t *readable)
{
    std::size_t i = 0;
#ifdef __SSE2__
    if constexpr (Narrow) {
        // Rows of at most 16 pixels (glyphs): every run ends within the
        // first 16 bytes.
        if (p + 16 <= readable) {
            const unsigned stop = runEnds16<Zeros>(p);
            return stop ? std::min(n, std::size_t(__builtin_ctz(stop))) : n;
        }
    } else if (p + 32 <= readable) {
        // The first 32 bytes at once: most runs end within them, and whether
        // one ends within 16 is what a branch could not foresee.
        const unsigned zeros = zeroMask32(p);
        const unsigned stop = Zeros ? ~zeros : zeros;
        if (stop)
            return std::min(n, std::size_t(__builtin_ctz(stop)));
        i = 32;
    }
    while (i < n && p + i + 16 <= readable) {
        const unsigned stop = runEnds16<Zeros>(p + i);
        if (stop)
            return std::min(n, i + std::size_t(__builtin_ctz(stop)));
        i += 16;
    }
#endif
    while (i < n && (p[i] == 0) == Zeros)
        ++i;
    return std::min(i, n);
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

// Whether any of the n bytes at p is 0.
inline bool anyZero(const std::uint8_t *p, std::size_t n)
{
    return n && std::memchr(p, 0, n);
}

// Not 0 when any of the first n (at most 16) of the 16 readable bytes at p is
// 0: a mask to gather with |, so that a run costs no test of its own.
inline unsigned zerosIn16(const std::uint8_t *p, std::size_t n)
{
#ifdef __SSE2__
    return zeroMask16(p) & ((1u << n) - 1);
#else
    return anyZero(p, n);
#endif
}

inline void zeroTail(std::uint8_t *d, std::size_t n)
{
    if (n > 127)
        std::memset(d, 0, n);
    else
        zeroShort(d, n);
}

// Encodes one row. Pixels up to readable may be read (run ends are searched
// 16 or 32 bytes at a time); with OutSlack, 16 bytes may be written past a literal
// run's end, so short runs are copied as one block.
template <bool OutSlack, bool Narrow = false>
inline std::uint8_t *encodeRow(const std::uint8_t *pixels, std::size_t w,
                               const std::uint8_t *readable, std::uint8_t *o)
{
    std::size_t i = 0;
    while (i < w) {
        if (pixels[i] == 0) {
            std::size_t n = runLength<true, Narrow>(pixels + i, w - i, readable);
            i += n;
            for (; n >= 127; n -= 127)
                *o++ = 0xFF;
            if (n)
                *o++ = std::uint8_t(0x80 | n);
        } else {
            std::size_t n = runLength<false, Narrow>(pixels + i, w - i, readable);
            const std::uint8_t *src = pixels + i;
            i += n;
            for (; n >= 127; n -= 127, src += 127) {
                *o++ = 0x7F;
                std::memcpy(o, src, 127);
                o += 127;
            }
            if (n) {
                *o++ = std::uint8_t(n);
                if (OutSlack && n <= 16 && src + 16 <= readable)
                    std::memcpy(o, src, 16);
                else
                    copyShort(o, src, n);
                o += n;
            }
        }
    }
    *o++ = 0x00;
    return o;
}

// Every row of a picture (Narrow: rows of at most 16 pixels) into o; returns
// the end of what was written.
template <bool Narrow>
std::uint8_t *encodeRows(const std::uint8_t *bits, std::ptrdiff_t bytesPerLine, std::size_t w,
                         int height, std::uint8_t *o)
{
    const std::uint8_t *const readable = bits + (height - 1) * bytesPerLine + w;
    for (int r = 0; r < height; ++r)
        o = encodeRow<true, Narrow>(bits + r * bytesPerLine, w, readable, o);
    return o;
}

// Room a picture's stream buffer keeps behind its bound for encodeRow<true>.
constexpr std::size_t EncodeSlack = 16;

} // namespace

std::size_t encodeRleRow(const std::uint8_t *pixels, int width, std::uint8_t *out)
{
    const std::size_t w = width > 0 ? std::size_t(width) : 0;
    return std::size_t(encodeRow<false>(pixels, w, pixels + w, out) - out);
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
    const std::size_t w = std::size_t(width);
    std::uint8_t *const last = w <= 16 ? encodeRows<true>(bits, bytesPerLine, w, height, out)
                                       : encodeRows<false>(bits, bytesPerLine, w, height, out);
    return std::size_t(last - out);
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

namespace {

// The last stream bytes (at most a short-run block's worth, see decodeRuns)
// are decoded from a copy followed by this many zero bytes, so that the
// short-run path below reaches the stream's end. Behind the copy the zeros
// read as row ends, which leave every pixel after the data 0, as the end of
// the data would.
constexpr std::size_t TailPadding = 32;

// Not 0 when any of the first n (1 to 32) of the 32 readable bytes at p is 0.
inline unsigned zerosIn32(const std::uint8_t *p, std::size_t n)
{
#ifdef __SSE2__
    return zeroMask32(p) & (0xFFFFFFFFu >> (32 - n));
#else
    return anyZero(p, n);
#endif
}

// Copies full chunks of 127 literal pixels, each as 128 bytes, and folds them
// into zeros, whose bytes can only become 0 when one of the pixels is 0.
struct ChunkCopier
{
    // Copies one chunk at p + 1 to dst, then more while the next control byte
    // announces another full chunk, up to `chunks` in all; moves dst and p
    // past them.
    void copy(std::uint8_t *&dst, const std::uint8_t *&p, std::size_t chunks)
    {
#ifdef __SSE2__
        // The 128th byte is the next control byte, which is no pixel.
        const __m128i notLast = _mm_set_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // A value of the loop's own (so that it stays in a register), folded
        // as a tree: the chunks do not wait for each other.
        __m128i folded = _mm_set1_epi8(-1);
        do {
            const std::uint8_t *s = p + 1;
            __m128i v[8];
            for (int i = 0; i < 8; ++i) {
                v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16 * i));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 16 * i), v[i]);
            }
            v[7] = _mm_or_si128(v[7], notLast);
            const __m128i low = _mm_min_epu8(_mm_min_epu8(v[0], v[1]), _mm_min_epu8(v[2], v[3]));
            const __m128i high = _mm_min_epu8(_mm_min_epu8(v[4], v[5]), _mm_min_epu8(v[6], v[7]));
            folded = _mm_min_epu8(folded, _mm_min_epu8(low, high));
            p += 128;
            dst += 127;
        } while (--chunks && *p == 0x7F);
        zeros = _mm_min_epu8(zeros, folded);
#else
        do {
            std::memcpy(dst, p + 1, 128);
            zero |= anyZero(p + 1, 127);
            p += 128;
            dst += 127;
        } while (--chunks && *p == 0x7F);
#endif
    }

#ifdef __SSE2__
    __m128i zeros = _mm_set1_epi8(-1);
    bool sawZero() const
    {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(zeros, _mm_setzero_si128())) != 0;
    }
#else
    bool zero = false;
    bool sawZero() const
    {
        return zero;
    }
#endif
};

// decodeRle for pictures of at least one pixel. Runs up to ShortRun long
// are stored as one block of ShortRun bytes by the short-run path below,
// without a branch on their length: 32 takes in most runs of sprites, 16
// costs less where no run can be longer (rows up to 16 pixels, glyphs).
template <std::size_t ShortRun>
unsigned decodeRuns(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                    std::ptrdiff_t bytesPerLine, int width, int height, std::size_t slack)
{
    constexpr std::size_t TailCopy = ShortRun;
    bool literalZero = false;
    unsigned shortRunZeros = 0; // gathered by the short-run path
    const std::uint8_t *p = data;
    const std::uint8_t *end = data + size;
    const std::size_t w = std::size_t(width);
    // Every pixel of every row is written exactly once, top to bottom and left
    // to right (what the stream does not reach is cleared). So a run may be
    // stored as a whole block of ShortRun or 128 bytes when the block ends before
    // the last row's end (plus the slack the caller allows): whatever it
    // writes past the run is overwritten by what follows (bytes between rows
    // may be left changed). A block also needs the stream to hold its bytes:
    // a control byte and ShortRun or 128 more.
    const std::uint8_t *const writable = bits + (height - 1) * bytesPerLine + w + slack;
    alignas(16) std::uint8_t tail[TailCopy + TailPadding];
    bool inTail = false;
    // Where the stream's own bytes end (in the copy, once there).
    const std::uint8_t *dataEnd = end;
    const auto enterTail = [&] {
        const std::size_t rest = std::size_t(end - p);
        std::memcpy(tail, p, rest);
        std::memset(tail + rest, 0, sizeof tail - rest);
        p = tail;
        end = tail + sizeof tail;
        dataEnd = tail + rest;
        inTail = true;
    };
    // Set where the stream may not describe the picture exactly: a row that
    // did not end at its width, a run cut to fit its row, and at the end a
    // stream not used up or read beyond its end (into the zeros behind the
    // copy). A row that ends exactly at the data's end without its 0x00
    // reads one zero behind it and is reported too: it is rare, and
    // findDamage tells it apart.
    bool irregular = false;
    // How many stream bytes the short and the long run paths need.
    const auto left = [&] { return std::size_t(end - p); };
    if (size <= TailCopy)
        enterTail();
    ChunkCopier chunkCopier;
    // Rows go by their start, not by a count: one value less to keep, which
    // pictures of many short rows (glyphs) feel.
    std::uint8_t *rowStart = bits;
    std::uint8_t *const rowsEnd = bits + height * bytesPerLine;
    for (; rowStart != rowsEnd && p < end; rowStart += bytesPerLine) {
        std::uint8_t *dst = rowStart;
        std::uint8_t *const rowEnd = dst + w;
        for (;;) {
            // Short runs, the common case in sprites: the kind of run is a
            // well-predicted branch (literal and transparent runs alternate),
            // the length costs none.
            // Each run needs ShortRun bytes of room behind it and one more of
            // stream: both as one limit, and the zeros gathered in a value of
            // the loop's own, so that nothing of it lives in memory.
            constexpr std::ptrdiff_t behind = ShortRun - 1;
            const std::uint8_t *const pStop = end - ShortRun;
            const std::uint8_t *const dstStop = writable - rowEnd >= behind     ? rowEnd
                                                : writable - rowStart >= behind ? writable - behind
                                                                                : rowStart;
            unsigned zeros = 0;
            while (dst < dstStop && p < pStop) {
                const unsigned c = *p;
                const std::size_t n = c & 0x7F;
                if (c == 0 || n > ShortRun)
                    break;
                if (c & 0x80) {
                    std::memset(dst, 0, ShortRun);
                    ++p;
                } else {
                    std::memcpy(dst, p + 1, ShortRun);
                    zeros |= ShortRun == 16 ? zerosIn16(p + 1, n) : zerosIn32(p + 1, n);
                    p += 1 + n;
                }
                dst += n;
            }
            shortRunZeros |= zeros;
            if (!inTail && left() <= TailCopy) {
                enterTail();
                continue;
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
            if (n > 16 && dst + 128 <= writable && left() >= 129) {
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
                    const std::size_t byPicture = std::size_t(writable - 128 - dst) / 127 + 1;
                    const std::size_t byStream = (left() - 129) / 128 + 1;
                    chunkCopier.copy(dst, p, std::min({byRow, byPicture, byStream}));
                } else {
                    std::memcpy(dst, p + 1, 128);
                    literalZero |= anyZero(p + 1, n);
                    p += 1 + n;
                    dst += n;
                }
                continue;
            }
            // Near the end of the picture, or a long run near the end of the
            // stream: exact copies.
            const std::size_t room = std::size_t(rowEnd - dst);
            irregular |= n > room;
            ++p;
            if (c & 0x80) {
                const std::size_t m = std::min(n, room);
                zeroShort(dst, m);
                dst += m;
            } else {
                const std::size_t take = std::min<std::size_t>(c, std::size_t(end - p));
                const std::size_t m = std::min(take, room);
                copyShort(dst, p, m);
                literalZero |= anyZero(p, m);
                dst += m;
                p += take;
            }
        }
        // One test per row, as before there was any report: a row that did
        // not end at its width is rare, and is cleared when it fell short.
        if (dst != rowEnd) [[unlikely]] {
            irregular = true;
            if (dst < rowEnd)
                zeroTail(dst, std::size_t(rowEnd - dst));
        }
    }
    irregular |= rowStart != rowsEnd || p != dataEnd;
    for (; rowStart != rowsEnd; rowStart += bytesPerLine)
        std::memset(rowStart, 0, w);
    return (literalZero || shortRunZeros != 0 || chunkCopier.sawZero() ? MayHoldLiteralZero
                                                                       : NothingNoted) |
           (irregular ? MayBeDamaged : NothingNoted);
}

} // namespace

unsigned decodeRle(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                   std::ptrdiff_t bytesPerLine, int width, int height, std::size_t slack)
{
    if (width <= 0 || height <= 0)
        return NothingNoted;
    return width <= 16 ? decodeRuns<16>(data, size, bits, bytesPerLine, width, height, slack)
                       : decodeRuns<32>(data, size, bits, bytesPerLine, width, height, slack);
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
    thread_local SmallPictureShell shell;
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
