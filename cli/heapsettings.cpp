#include "heapsettings.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Cli {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Fixed values also end glibc's own adjustment of the threshold for
    // mapping blocks one by one, so large pictures reuse the heap as well.
    static const bool done = [] {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        return true;
    }();
    (void)done;
#endif
}

} // namespace Cli
