#pragma once
// The run-length codec's inner loops exist once per vector unit (see
// codecruns.h); the widest one the processor has is picked the first time a
// picture is coded, so that one binary runs on any x86-64 and still uses
// what the machine offers. Tests and benchmarks may switch to a narrower one.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace StiCodec {

// Narrowest first. Sse2 is the floor of every x86-64 processor (and, built
// for another processor, the portable loops in its place).
enum class VectorUnit
{
    Sse2,
    Avx2,
    Avx512,
};

// The unit's name as processor manuals spell it.
const char *vectorUnitName(VectorUnit unit);

// The units this build has loops for and this processor can run, narrowest
// first.
std::vector<VectorUnit> availableVectorUnits();

// The unit the codec uses: the widest available unless useVectorUnit chose
// another.
VectorUnit vectorUnit();

// Makes the codec use unit from now on, in every thread; false (and no
// change) when it is not available.
bool useVectorUnit(VectorUnit unit);

namespace Runs {

// decodeRle's notes (DecodeNote of codec.h, which the loops' files keep out).
constexpr unsigned LiteralZeroNote = 1;
constexpr unsigned DamageNote = 2;

// The loops one unit's file provides.
struct Kernels
{
    // decodeRle for pictures of at least one pixel.
    unsigned (*decode)(const std::uint8_t *data, std::size_t size, std::uint8_t *bits,
                       std::ptrdiff_t bytesPerLine, int width, int height, std::size_t slack);
    // Every row of a picture into o, which has room for rleBound + 16 bytes;
    // returns the end of what was written.
    std::uint8_t *(*encodeRows)(const std::uint8_t *bits, std::ptrdiff_t bytesPerLine,
                                std::size_t width, int height, std::uint8_t *o);
    // One row into o, which has room for 2 * (width + 1) bytes and not one
    // more; returns the end of what was written.
    std::uint8_t *(*encodeRow)(const std::uint8_t *pixels, std::size_t width, std::uint8_t *o);
};

extern const Kernels sse2Kernels;
#ifdef VARNELO_WIDE_VECTOR_UNITS
extern const Kernels avx2Kernels;
extern const Kernels avx512Kernels;
#endif

// The loops of the unit in use, null until the first picture chooses them.
extern std::atomic<const Kernels *> kernelsInUse;
const Kernels &chooseKernels();

inline const Kernels &kernels()
{
    const Kernels *chosen = kernelsInUse.load(std::memory_order_relaxed);
    return chosen ? *chosen : chooseKernels();
}

} // namespace Runs

} // namespace StiCodec
