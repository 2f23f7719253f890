// The codec's loops for SSE2, which every x86-64 processor has; built for
// another processor, the same loops a byte at a time.

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstddef>
#include <cstdint>

namespace StiCodec::Runs {
namespace {

#ifdef __SSE2__
// The 16-byte unit that codecruns.h builds its loops over, from SSE2 intrinsics. With Width at 16,
// the loops' vector steps and their 16-byte tail steps cover the same bytes, so the header skips
// its extra 16-byte pass for this unit.
struct Lanes
{
    static constexpr std::size_t Width = 16;
    using Vec = __m128i;

    static Vec load(const std::uint8_t *p)
    {
        return _mm_loadu_si128(reinterpret_cast<const Vec *>(p));
    }
    static void store(std::uint8_t *p, Vec v) { _mm_storeu_si128(reinterpret_cast<Vec *>(p), v); }
    static Vec zero() { return _mm_setzero_si128(); }
    static Vec ones() { return _mm_set1_epi8(-1); }
    // Unsigned byte minimum: ChunkCopier folds copied pixels with it, and a lane can only reach 0
    // if one of the folded pixels was 0.
    static Vec min(Vec a, Vec b) { return _mm_min_epu8(a, b); }
    static Vec orBits(Vec a, Vec b) { return _mm_or_si128(a, b); }
    // True when any of the 16 lanes is 0: the compare sets 0xFF in zero lanes, and movemask
    // gathers their top bits.
    static bool anyZero(Vec v)
    {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0;
    }
    static unsigned zeroMask16(const std::uint8_t *p)
    {
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(load(p), _mm_setzero_si128())));
    }
    static unsigned zeroMask32(const std::uint8_t *p)
    {
        // Two 16-byte masks joined, the second shifted into bits 16 to 31. For example, a zero
        // only at byte 18 gives 1 << 18.
        return zeroMask16(p) | zeroMask16(p + 16) << 16;
    }
    // One vector is 16 bytes, so at most the low 16 bits of the mask are ever set.
    static std::uint64_t zeroMask(const std::uint8_t *p) { return zeroMask16(p); }
};
#else
// The same interface one byte at a time, for builds without SSE2, so that the shared loops compile
// unchanged.
struct Lanes
{
    static constexpr std::size_t Width = 16;
    struct Vec
    {
        std::uint8_t b[16];
    };

    static Vec load(const std::uint8_t *p)
    {
        Vec v;
        for (int i = 0; i < 16; ++i)
            v.b[i] = p[i];
        return v;
    }
    static void store(std::uint8_t *p, Vec v)
    {
        for (int i = 0; i < 16; ++i)
            p[i] = v.b[i];
    }
    static Vec zero() { return Vec{}; }
    static Vec ones()
    {
        Vec v;
        for (auto &b : v.b)
            b = 0xFF;
        return v;
    }
    static Vec min(Vec a, Vec b)
    {
        // Keeps the smaller unsigned byte in each of the 16 lanes, as _mm_min_epu8 does.
        for (int i = 0; i < 16; ++i)
            a.b[i] = b.b[i] < a.b[i] ? b.b[i] : a.b[i];
        return a;
    }
    static Vec orBits(Vec a, Vec b)
    {
        for (int i = 0; i < 16; ++i)
            a.b[i] |= b.b[i];
        return a;
    }
    static bool anyZero(Vec v)
    {
        for (auto b : v.b)
            if (!b)
                return true;
        return false;
    }
    static unsigned zeroMask16(const std::uint8_t *p)
    {
        unsigned mask = 0;
        // Bit i is set where byte i is 0, so that __builtin_ctz finds the first zero as the vector
        // path does.
        for (int i = 0; i < 16; ++i)
            mask |= unsigned(p[i] == 0) << i;
        return mask;
    }
    static unsigned zeroMask32(const std::uint8_t *p)
    {
        return zeroMask16(p) | zeroMask16(p + 16) << 16;
    }
    static std::uint64_t zeroMask(const std::uint8_t *p) { return zeroMask16(p); }
};
#endif

} // namespace
} // namespace StiCodec::Runs

#include "codecruns.h"

namespace StiCodec::Runs {

// Both sides of the #ifdef define Lanes, so this table takes whichever one was built.
const Kernels sse2Kernels = kernelsOf<Lanes>();

} // namespace StiCodec::Runs
