// Hands the allocator's free memory back to the system once the server has
// been quiet a moment after a document's reply, rather than after every
// reply: a burst of saves or uploads then reuses the memory the one before
// it touched instead of faulting it in anew, and a program left alone is
// small again within a fraction of a second.
//
// The quiet moment is timed by base::clock().
//
// Thread-safe. The first call starts one helper thread, which lives as long
// as the program.
#pragma once

#include <chrono>

namespace server {

inline constexpr std::chrono::milliseconds kQuietBeforeRelease{250};

// Asks for the memory to go back kQuietBeforeRelease after the last call.
void releaseMemoryWhenQuiet();

}  // namespace server
