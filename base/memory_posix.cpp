#include "base/memory.h"

#include <malloc.h>

namespace base {

void tuneMemory() {
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_ARENA_MAX, 2);
}

void releaseFreeMemory() { malloc_trim(0); }

}  // namespace base
