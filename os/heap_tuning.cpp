#include "os/heap_tuning.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quiltera {

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
}

}  // namespace quiltera
