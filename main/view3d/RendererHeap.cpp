/*
 * Sets two glibc malloc thresholds from a static's initialiser; with other C libraries it does
 * nothing.
 */
#include "main/view3d/RendererHeap.h"

#include <malloc.h>

void RendererHeap::KeepFrameMemory()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)kept;
#endif
}
