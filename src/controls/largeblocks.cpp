/*
 * Tunes glibc's allocator; with another C library only the spare frame memory is released.
 */
#include "controls/largeblocks.h"

#include "controls/framebuffers_p.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kestrova {

void returnLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    // Setting it also stops glibc from raising the threshold by itself.
    mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes));
#endif
}

void returnFreeMemory()
{
    av::releaseSpareFrameMemory();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace kestrova
