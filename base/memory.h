// Hands the allocator's free memory back to the operating system, so that the
// resident size stays small between documents. Safe from any thread.
#pragma once

namespace base {
void releaseFreeMemory();
}
