/*
 * Chooses which vector unit's run-length loops the codec calls. processorHas tells whether this
 * build has loops for a unit and the processor can run them, kernelsOf maps a unit to its table,
 * and widestUnit takes the last unit that passes. chooseKernels stores that table on first use
 * unless one is already stored, useVectorUnit overwrites it, and vectorUnit finds the unit again
 * by the table's address.
 */
#include "codecpaths.h"

namespace StiCodec {

namespace {

#ifdef VARNELO_WIDE_VECTOR_UNITS
bool processorHas(VectorUnit unit)
{
    // The compiler's test also asks the system whether it saves the wide
    // registers.
    switch (unit) {
    case VectorUnit::Sse2:
        return true;
    case VectorUnit::Avx2:
        return __builtin_cpu_supports("avx2");
    case VectorUnit::Avx512:
        // AVX-512 counts only when all three subsets are present together.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    }
    return false;
}

const Runs::Kernels &kernelsOf(VectorUnit unit)
{
    switch (unit) {
    case VectorUnit::Sse2:
        break;
    case VectorUnit::Avx2:
        return Runs::avx2Kernels;
    case VectorUnit::Avx512:
        return Runs::avx512Kernels;
    }
    // Sse2, and any value outside the enum, get the SSE2 loops.
    return Runs::sse2Kernels;
}
#else
bool processorHas(VectorUnit unit)
{
    // Without the wide units' loops, only Sse2 counts as present.
    return unit == VectorUnit::Sse2;
}

const Runs::Kernels &kernelsOf(VectorUnit)
{
    return Runs::sse2Kernels;
}
#endif

constexpr VectorUnit AllUnits[] = {VectorUnit::Sse2, VectorUnit::Avx2, VectorUnit::Avx512};

VectorUnit widestUnit()
{
    VectorUnit widest = VectorUnit::Sse2;
    // AllUnits is narrowest first, so the last unit present wins: a processor with AVX2 but not
    // AVX-512 gives Avx2.
    for (VectorUnit unit : AllUnits)
        if (processorHas(unit))
            widest = unit;
    return widest;
}

} // namespace

const char *vectorUnitName(VectorUnit unit)
{
    switch (unit) {
    case VectorUnit::Sse2:
        return "SSE2";
    case VectorUnit::Avx2:
        return "AVX2";
    case VectorUnit::Avx512:
        return "AVX-512";
    }
    return "";
}

std::vector<VectorUnit> availableVectorUnits()
{
    std::vector<VectorUnit> units;
    for (VectorUnit unit : AllUnits)
        if (processorHas(unit))
            units.push_back(unit);
    return units;
}

VectorUnit vectorUnit()
{
    const Runs::Kernels &inUse = Runs::kernels();
    // Where several units share one table, the first in AllUnits that matches is reported.
    for (VectorUnit unit : AllUnits)
        if (&kernelsOf(unit) == &inUse)
            return unit;
    return VectorUnit::Sse2;
}

bool useVectorUnit(VectorUnit unit)
{
    if (!processorHas(unit))
        return false;
    // The tables are constant objects, so a thread that still reads the old pointer runs a whole,
    // consistent set of loops.
    Runs::kernelsInUse.store(&kernelsOf(unit), std::memory_order_relaxed);
    return true;
}

namespace Runs {

// Constant-initialised: pictures decoded while other files' objects are
// constructed find it null and choose.
std::atomic<const Kernels *> kernelsInUse{nullptr};

const Kernels &chooseKernels()
{
    const Kernels *none = nullptr;
    const Kernels *widest = &kernelsOf(widestUnit());
    // Another thread, or a test, may have chosen meanwhile: that choice stays.
    kernelsInUse.compare_exchange_strong(none, widest, std::memory_order_relaxed);
    // Read again so that a choice stored first by another thread is the one returned.
    return *kernelsInUse.load(std::memory_order_relaxed);
}

} // namespace Runs

} // namespace StiCodec
