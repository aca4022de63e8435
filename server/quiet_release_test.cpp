#include "server/quiet_release.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/memory.h"

namespace server {
namespace {

long residentKib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = false;
#elif defined(__has_feature)
constexpr bool kOwnAllocator = !__has_feature(address_sanitizer) && !__has_feature(memory_sanitizer);
#else
constexpr bool kOwnAllocator = true;
#endif

TEST(QuietReleaseTest, FreedMemoryStaysForTheNextRequestUntilTheServerIsQuiet) {
  if (!kOwnAllocator) GTEST_SKIP() << "a sanitizer's allocator keeps freed memory its own way";
  base::tuneMemory();
  base::TestClock clock;
  base::ScopedClock useClock(clock);
  const long before = residentKib();
  {
    // What a large request leaves behind: heap blocks, touched, then freed.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 16; ++i) {
      blocks.emplace_back(new char[4 << 20]);
      std::memset(blocks.back().get(), 1, 4 << 20);
    }
  }
  // Freed, but kept: the next request of a burst finds it in place.
  EXPECT_GT(residentKib() - before, 48 * 1024);
  for (int i = 0; i < 3; ++i) releaseMemoryWhenQuiet();
  // Kept while the quiet moment has not passed.
  ASSERT_TRUE(clock.awaitWaiters(1));
  clock.advance(kQuietBeforeRelease - std::chrono::milliseconds(1));
  ASSERT_TRUE(clock.awaitWaiters(1));
  EXPECT_GT(residentKib() - before, 48 * 1024);
  clock.advance(std::chrono::milliseconds(1));
  long now = residentKib();
  for (int waited = 0; now - before > 16 * 1024 && waited < 200; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    now = residentKib();
  }
  EXPECT_LT(now - before, 16 * 1024) << "the memory went back once the server was quiet";
}

}  // namespace
}  // namespace server
