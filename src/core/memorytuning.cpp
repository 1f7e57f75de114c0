/*
 * Applies the heap settings through glibc's mallopt, and does nothing where malloc.h lacks these
 * options.
 */
#include "core/memorytuning.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void tuneMemoryAllocator()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD) && defined(M_MXFAST)
    constexpr int MiB = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 32 * MiB);
    mallopt(M_TRIM_THRESHOLD, 64 * MiB);
    mallopt(M_MXFAST, 0);
#endif
}
