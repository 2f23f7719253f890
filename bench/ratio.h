#pragma once
// Side-by-side timing for the benchmarks that report a ratio: both sides run
// in every iteration, one after the other, so that the machine's load at the
// moment weighs on them alike. The counter "ratio" is the reference's time
// divided by the measured side's time (above 1: faster than the reference);
// "measured_ms" is the measured side's own time per iteration.

#include <benchmark/benchmark.h>
#include <chrono>

template <typename Measured, typename Reference>
void measureRatio(benchmark::State &state, Measured measured, Reference reference)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTime{};
    Clock::duration referenceTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        measured();
        const auto t1 = Clock::now();
        reference();
        const auto t2 = Clock::now();
        measuredTime += t1 - t0;
        referenceTime += t2 - t1;
    }
    state.counters["ratio"] = double(referenceTime.count()) / double(measuredTime.count());
    if (state.iterations() > 0)
        state.counters["measured_ms"] =
            std::chrono::duration<double, std::milli>(measuredTime).count() /
            double(state.iterations());
}
