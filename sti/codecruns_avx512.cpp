// The codec's loops for AVX-512 (with its byte and 256-bit instructions, BW
// and VL): 64 bytes at a time, zero bytes found straight into a mask. Built
// with those flags and run only where the processor has them (see codec.cpp).

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace StiCodec::Runs {
namespace {

#include "codeclanes32.h"

struct Lanes
{
    static constexpr std::size_t Width = 64;
    using Vec = __m512i;

    static Vec load(const std::uint8_t *p) { return _mm512_loadu_si512(p); }
    static void store(std::uint8_t *p, Vec v) { _mm512_storeu_si512(p, v); }
    static Vec zero() { return _mm512_setzero_si512(); }
    static Vec ones() { return _mm512_set1_epi8(-1); }
    static Vec min(Vec a, Vec b) { return _mm512_min_epu8(a, b); }
    static Vec orBits(Vec a, Vec b) { return _mm512_or_si512(a, b); }
    static bool anyZero(Vec v) { return _mm512_testn_epi8_mask(v, v) != 0; }
    // The short masks as AVX2 makes them: a mask register's way to a
    // general one takes longer, which runs of a few pixels would wait for.
    static unsigned zeroMask16(const std::uint8_t *p)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    }
    static unsigned zeroMask32(const std::uint8_t *p)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        return unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
    }
    static std::uint64_t zeroMask(const std::uint8_t *p)
    {
        const Vec v = load(p);
        return _mm512_testn_epi8_mask(v, v);
    }
};

} // namespace
} // namespace StiCodec::Runs

#include "codecruns.h"

namespace StiCodec::Runs {

// Wide pictures are decoded 32 bytes at a time: copying runs of at most 127
// bytes gains nothing from 64-byte stores, which measured slower than 32-byte
// ones here. Glyphs keep this unit's own build of the loops, which measured
// faster for them, and the encoder's search for the end of a run is where
// the wider masks pay.
const Kernels avx512Kernels = {&decode<Lanes32, Lanes>, &encodeRows<Lanes>, &encodeOneRow<Lanes>};

} // namespace StiCodec::Runs
