#pragma once
// The run-length codec's inner loops, written once over a vector unit and
// compiled once per unit: each codecruns_*.cpp defines its `Lanes` (the
// unit's width and the few operations below) in an unnamed namespace and
// includes this header after it. Everything here has internal linkage, so
// that no function built for a wider unit can stand in for a narrower one's
// when the files are linked together; for the same reason it uses nothing
// from the standard library but the C functions.
//
// Lanes provides:
//   Width             bytes per vector: 16, 32 or 64
//   Vec               one vector
//   zeroMask16(p)     bit i set where byte i of the 16 at p is 0
//   zeroMask32(p)     the same for 32 bytes
//   zeroMask(p)       the same for Width bytes
//   load, store, zero, ones, min (unsigned bytes), orBits, anyZero(v)

#include "codecpaths.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace StiCodec::Runs {
namespace {

template <typename T> constexpr T least(T a, T b)
{
    return b < a ? b : a;
}

inline std::size_t lowestBit(std::uint64_t mask)
{
    return std::size_t(__builtin_ctzll(mask));
}

// Bytes of a mask of `bytes` bits that end a run of zero bytes (Zeros) or of
// non-zero bytes (!Zeros).
template <bool Zeros> inline std::uint64_t runEnds(std::uint64_t zeros, std::size_t bytes)
{
    const std::uint64_t all = bytes >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bytes) - 1;
    return Zeros ? ~zeros & all : zeros;
}

// Length of the run at p (at most n) of zero bytes (Zeros) or of non-zero
// bytes (!Zeros). Bytes up to readable may be read, also beyond n: a vector
// at a time while they lie before it. Narrow: n is at most 16.
template <class L, bool Zeros, bool Narrow>
inline std::size_t runLength(const std::uint8_t *p, std::size_t n, const std::uint8_t *readable)
{
    std::size_t i = 0;
    if constexpr (Narrow) {
        // Rows of at most 16 pixels (glyphs): every run ends within the
        // first 16 bytes.
        if (p + 16 <= readable) {
            const unsigned zeros = L::zeroMask16(p);
            const unsigned stop = Zeros ? ~zeros & 0xFFFFu : zeros;
            return stop ? least(n, std::size_t(__builtin_ctz(stop))) : n;
        }
    } else if (p + 32 <= readable) {
        // The first 32 bytes at once: most runs end within them, and whether
        // one ends within 16 is what a branch could not foresee.
        const std::uint64_t stop = runEnds<Zeros>(L::zeroMask32(p), 32);
        if (stop)
            return least(n, lowestBit(stop));
        i = 32;
    }
    while (i < n && p + i + L::Width <= readable) {
        const std::uint64_t stop = runEnds<Zeros>(L::zeroMask(p + i), L::Width);
        if (stop)
            return least(n, i + lowestBit(stop));
        i += L::Width;
    }
    // Near the end of the picture: 16 bytes at a time while they are there.
    if constexpr (L::Width > 16) {
        while (i < n && p + i + 16 <= readable) {
            const std::uint64_t stop = runEnds<Zeros>(L::zeroMask16(p + i), 16);
            if (stop)
                return least(n, i + lowestBit(stop));
            i += 16;
        }
    }
    while (i < n && (p[i] == 0) == Zeros)
        ++i;
    return least(i, n);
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

// Whether any of the n bytes at p is 0.
inline bool anyZero(const std::uint8_t *p, std::size_t n)
{
    return n && std::memchr(p, 0, n);
}

// Encodes one row. Pixels up to readable may be read (run ends are searched
// a vector at a time); with OutSlack, 16 bytes may be written past a literal
// run's end, so short runs are copied as one block.
template <class L, bool OutSlack, bool Narrow>
inline std::uint8_t *encodeRow(const std::uint8_t *pixels, std::size_t w,
                               const std::uint8_t *readable, std::uint8_t *o)
{
    std::size_t i = 0;
    while (i < w) {
        if (pixels[i] == 0) {
            std::size_t n = runLength<L, true, Narrow>(pixels + i, w - i, readable);
            i += n;
            for (; n >= 127; n -= 127)
                *o++ = 0xFF;
            if (n)
                *o++ = std::uint8_t(0x80 | n);
        } else {
            std::size_t n = runLength<L, false, Narrow>(pixels + i, w - i, readable);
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
template <class L, bool Narrow>
std::uint8_t *encodeRowsOf(const std::uint8_t *bits, std::ptrdiff_t bytesPerLine, std::size_t w,
                           int height, std::uint8_t *o)
{
    const std::uint8_t *const readable = bits + (height - 1) * bytesPerLine + w;
    for (int r = 0; r < height; ++r)
        o = encodeRow<L, true, Narrow>(bits + r * bytesPerLine, w, readable, o);
    return o;
}

// The last stream bytes (at most a short-run block's worth, see decodeRuns)
// are decoded from a copy followed by this many zero bytes, so that the
// short-run path below reaches the stream's end. Behind the copy the zeros
// read as row ends, which leave every pixel after the data 0, as the end of
// the data would.
constexpr std::size_t TailPadding = 32;

// Not 0 when any of the first n (at most 16) of the 16 readable bytes at p is
// 0: a mask to gather with |, so that a run costs no test of its own.
template <class L> inline unsigned zerosIn16(const std::uint8_t *p, std::size_t n)
{
    return L::zeroMask16(p) & ((1u << n) - 1);
}

// Not 0 when any of the first n (1 to 32) of the 32 readable bytes at p is 0.
template <class L> inline unsigned zerosIn32(const std::uint8_t *p, std::size_t n)
{
    return L::zeroMask32(p) & (0xFFFFFFFFu >> (32 - n));
}

// 0xFF from byte 128 on: read from 128 - n, the bytes of a 128-byte block
// that lie beyond a run of n.
struct BeyondRun
{
    alignas(64) std::uint8_t bytes[256];
};
constexpr BeyondRun beyondRun = [] {
    BeyondRun b{};
    for (int i = 128; i < 256; ++i)
        b.bytes[i] = 0xFF;
    return b;
}();

template <class L, std::size_t N> inline typename L::Vec foldMin(const typename L::Vec *v)
{
    if constexpr (N == 1)
        return v[0];
    else
        return L::min(foldMin<L, N / 2>(v), foldMin<L, N / 2>(v + N / 2));
}

// Copies long literal runs a whole vector at a time and folds their pixels
// into zeros, whose bytes can only become 0 when one of the pixels is 0.
template <class L> struct ChunkCopier
{
    static constexpr std::size_t Vectors = 128 / L::Width;
    using Vec = typename L::Vec;

    // Copies one full chunk of 127 at p + 1 to dst, then more while the next
    // control byte announces another and dst and p lie before their limits;
    // moves dst and p past them. The last vector of a chunk overlaps the one
    // before by a byte, so that the vectors hold its 127 pixels and nothing
    // else.
    void copy(std::uint8_t *&dst, const std::uint8_t *&p, const std::uint8_t *dstLimit,
              const std::uint8_t *end)
    {
        // A value of the loop's own (so that it stays in a register), folded
        // as a tree: the chunks do not wait for each other.
        Vec folded = L::ones();
        do {
            const std::uint8_t *s = p + 1;
            Vec v[Vectors];
            for (std::size_t i = 0; i < Vectors; ++i) {
                const std::size_t at = i + 1 < Vectors ? L::Width * i : 127 - L::Width;
                v[i] = L::load(s + at);
                L::store(dst + at, v[i]);
            }
            folded = L::min(folded, foldMin<L, Vectors>(v));
            p += 128;
            dst += 127;
        } while (dst < dstLimit && end - p > 128 && *p == 0x7F);
        zeros = L::min(zeros, folded);
    }

    // Copies the literal run of n pixels (17 to 127) at s to dst, reading
    // and writing a vector at least. The last vectors move back to end at the
    // run's end, so that no byte past it is written once the run is a vector
    // long: rows that end in a long run leave the next row's bytes alone.
    void copyRun(std::uint8_t *dst, const std::uint8_t *s, std::size_t n)
    {
        const std::uint8_t *const beyond = beyondRun.bytes + 128 - n;
        const std::size_t lastAt = (n > L::Width ? n : L::Width) - L::Width;
        Vec v[Vectors];
        for (std::size_t i = 0; i < Vectors; ++i) {
            const std::size_t at = least(L::Width * i, lastAt);
            v[i] = L::load(s + at);
            L::store(dst + at, v[i]);
            v[i] = L::orBits(v[i], L::load(beyond + at));
        }
        zeros = L::min(zeros, foldMin<L, Vectors>(v));
    }

    // Clears a run of n pixels (17 to 127) the same way.
    static void zeroRun(std::uint8_t *dst, std::size_t n)
    {
        const std::size_t lastAt = (n > L::Width ? n : L::Width) - L::Width;
        for (std::size_t i = 0; i < Vectors; ++i)
            L::store(dst + least(L::Width * i, lastAt), L::zero());
    }

    bool sawZero() const { return L::anyZero(zeros); }

    Vec zeros = L::ones();
};

// decodeRle for pictures of at least one pixel. Runs up to ShortRun long
// are stored as one block of ShortRun bytes by the short-run path below,
// without a branch on their length: 32 takes in most runs of sprites, 16
// costs less where no run can be longer (rows up to 16 pixels, glyphs).
template <class L, std::size_t ShortRun>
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
    ChunkCopier<L> chunkCopier;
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
                    zeros |= ShortRun == 16 ? zerosIn16<L>(p + 1, n) : zerosIn32<L>(p + 1, n);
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
            unsigned c = *p;
            if (c == 0) {
                ++p;
                break;
            }
            if (dst >= rowEnd)
                break; // a full row ends without its 0x00
            if ((c & 0x7F) > 16 && dst + 128 <= writable && left() > 128) {
                // Long runs, as many as come in a row, each stored as a block
                // of 128 bytes: while the block ends before the picture's end
                // (and starts in the row), and the stream holds the control
                // byte, 128 more and the next control byte.
                const std::uint8_t *const dstLimit =
                    least<const std::uint8_t *>(rowEnd, writable - 127);
                do {
                    const std::size_t n = c & 0x7F;
                    if (c & 0x80) {
                        ChunkCopier<L>::zeroRun(dst, n);
                        ++p;
                        dst += n;
                    } else if (c == 0x7F) {
                        // Long literal runs come as full chunks of 127: step
                        // by constants, so that finding the next control byte
                        // does not wait for this one's value.
                        chunkCopier.copy(dst, p, dstLimit, end);
                    } else {
                        chunkCopier.copyRun(dst, p + 1, n);
                        p += 1 + n;
                        dst += n;
                    }
                } while (dst < dstLimit && left() > 128 && ((c = *p) & 0x7F) > 16);
                // Rows of long runs end here, without a turn through the
                // short-run path.
                if (*p == 0) {
                    ++p;
                    break;
                }
                continue;
            }
            const std::size_t n = c & 0x7F;
            // Near the end of the picture, or a long run near the end of the
            // stream: exact copies.
            const std::size_t room = std::size_t(rowEnd - dst);
            irregular |= n > room;
            ++p;
            if (c & 0x80) {
                const std::size_t m = least(n, room);
                zeroShort(dst, m);
                dst += m;
            } else {
                const std::size_t take = least<std::size_t>(c, std::size_t(end - p));
                const std::size_t m = least(take, room);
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
    return (literalZero || shortRunZeros != 0 || chunkCopier.sawZero() ? LiteralZeroNote : 0u) |
           (irregular ? DamageNote : 0u);
}

// Pictures of rows up to 16 pixels (glyphs) decode with NarrowL, the others
// with L: a unit may copy the long runs of wide pictures with narrower
// vectors than its own where those measure faster.
template <class L, class NarrowL = L>
unsigned decode(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                std::ptrdiff_t bytesPerLine, int width, int height, std::size_t slack)
{
    return width <= 16
               ? decodeRuns<NarrowL, 16>(data, size, bits, bytesPerLine, width, height, slack)
               : decodeRuns<L, 32>(data, size, bits, bytesPerLine, width, height, slack);
}

template <class L>
std::uint8_t *encodeRows(const std::uint8_t *bits, std::ptrdiff_t bytesPerLine, std::size_t w,
                         int height, std::uint8_t *o)
{
    return w <= 16 ? encodeRowsOf<L, true>(bits, bytesPerLine, w, height, o)
                   : encodeRowsOf<L, false>(bits, bytesPerLine, w, height, o);
}

template <class L>
std::uint8_t *encodeOneRow(const std::uint8_t *pixels, std::size_t w, std::uint8_t *o)
{
    return encodeRow<L, false, false>(pixels, w, pixels + w, o);
}

template <class L> constexpr Kernels kernelsOf()
{
    return {&decode<L>, &encodeRows<L>, &encodeOneRow<L>};
}

} // namespace
} // namespace StiCodec::Runs
