#include "base/memory.h"

#include <malloc.h>

namespace base {
void releaseFreeMemory() { malloc_trim(0); }
}  // namespace base
