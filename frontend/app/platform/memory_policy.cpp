#include "platform/memory_policy.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quillmark::frontend {

void returnLargeBlocksWhenFreed()
{
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // glibc maps each block of at least this size on its own and unmaps it
    // when freed. By default the bound rises to the largest block freed (up to
    // 32 MiB), so after a result's buffers go, blocks of megabytes come from
    // the heap, which seldom shrinks. Setting the bound keeps it where it
    // starts.
    static_cast<void>(mallopt(M_MMAP_THRESHOLD, 128 * 1024));
#endif
}

} // namespace quillmark::frontend
