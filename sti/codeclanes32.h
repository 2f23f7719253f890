#pragma once
// The codec's 32-byte lanes, for the files built with -mavx2 or wider; to be
// included inside the anonymous namespace of such a file, so that each build
// of these functions stays its own.

struct Lanes32
{
    static constexpr std::size_t Width = 32;
    using Vec = __m256i;

    static Vec load(const std::uint8_t *p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const Vec *>(p));
    }
    static void store(std::uint8_t *p, Vec v)
    {
        _mm256_storeu_si256(reinterpret_cast<Vec *>(p), v);
    }
    static Vec zero() { return _mm256_setzero_si256(); }
    static Vec ones() { return _mm256_set1_epi8(-1); }
    static Vec min(Vec a, Vec b) { return _mm256_min_epu8(a, b); }
    static Vec orBits(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static bool anyZero(Vec v)
    {
        return _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())) != 0;
    }
    static unsigned zeroMask16(const std::uint8_t *p)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    }
    static unsigned zeroMask32(const std::uint8_t *p)
    {
        return unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(load(p), _mm256_setzero_si256())));
    }
    static std::uint64_t zeroMask(const std::uint8_t *p) { return zeroMask32(p); }
};
