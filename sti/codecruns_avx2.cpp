// The codec's loops for AVX2: 32 bytes at a time. Built with -mavx2 and run
// only where the processor has it (see codec.cpp).

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace StiCodec::Runs {
namespace {

#include "codeclanes32.h"

} // namespace
} // namespace StiCodec::Runs

#include "codecruns.h"

namespace StiCodec::Runs {

const Kernels avx2Kernels = kernelsOf<Lanes32>();

} // namespace StiCodec::Runs
