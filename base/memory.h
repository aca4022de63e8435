// The allocator's settings and the hand-back of its free memory, so that the
// resident size stays small between documents.
#pragma once

#include <cstddef>

namespace base {

// Sets the allocator up for a long-lived program that handles a few large
// documents now and then: free memory stays with the program until
// releaseFreeMemory hands it back (so that the next request of a burst finds
// its pages already in place; faulting fresh pages in is costly), blocks
// below 32 MiB come from the heap, and all threads share at most two arenas,
// so that memory freed on one thread serves the others.
// Call once at start-up, before other threads run.
void tuneMemory();

// Asks for the large block [data, data + size) to be backed by huge pages
// where the system offers them on request, so that filling it faults in
// 2 MiB at a time rather than 4 KiB. A hint; does nothing where unsupported.
void adviseHugePages(const void* data, size_t size);

// Hands the allocator's free memory back to the operating system. Safe from
// any thread; takes a few milliseconds after a large document, so call it
// once the reply is out.
void releaseFreeMemory();

}  // namespace base
