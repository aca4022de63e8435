#include <malloc.h>
#include <windows.h>

#include "base/memory.h"

namespace base {

// The C runtime's heap needs no settings: Windows gives it the
// low-fragmentation heap.
void tuneMemory() {}

void adviseHugePages(const void*, size_t) {}

// The C runtime's free blocks, then the process heap's.
void releaseFreeMemory() {
  _heapmin();
  ::HeapCompact(::GetProcessHeap(), 0);
}

}  // namespace base
