#include "platform/HeapReserve.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
[[maybe_unused]] int depth = 0; // nesting of reserves (only glibc has the settings they change)
// The C library's own settings: padding at the top of the heap, and the size from which a block is mapped
// on its own rather than taken from the heap.
constexpr int DefaultTopPad = 128 * 1024;
constexpr int DefaultMmapThreshold = 128 * 1024;
constexpr int ReserveMmapThreshold = 32 * 1024 * 1024;
} // namespace

HeapReserve::HeapReserve(std::size_t bytes)
{
#if defined(__GLIBC__)
    if (depth++ == 0) {
        // Large buffers come from the heap too, so that they are reused rather than mapped and unmapped.
        mallopt(M_MMAP_THRESHOLD, ReserveMmapThreshold);
        mallopt(M_TOP_PAD, int(bytes));
    }
#else
    (void)bytes;
#endif
}

HeapReserve::~HeapReserve()
{
#if defined(__GLIBC__)
    if (--depth == 0) {
        mallopt(M_TOP_PAD, DefaultTopPad);
        mallopt(M_MMAP_THRESHOLD, DefaultMmapThreshold);
        malloc_trim(0);
    }
#endif
}
