#pragma once
// What every fuzz target shares: the caps that keep one execution cheap and a
// check that stops the run (keeping the input) when an expectation fails.

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

// Longer inputs are skipped. scripts/sanitize.sh passes the same -max_len,
// so mutations stay below it; the early return keeps a long seed or a file
// given by hand from turning one execution into seconds.
constexpr std::size_t MaxInput = std::size_t(1) << 16;

// Pixels one execution may decode, convert or match in all. Most faults show
// on small pictures; large ones only make every execution slow.
constexpr std::int64_t MaxPixels = std::int64_t(1) << 16;

// Qt's warnings about broken input (one per rejected picture or bad seek)
// would make writing to the terminal the main cost of an execution.
inline const bool QtMessagesDropped =
    (qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}), true);

inline void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace Fuzz

// Names the failed expectation in the report.
#define FUZZ_CHECK(condition) Fuzz::check((condition), #condition)
