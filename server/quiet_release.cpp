#include "server/quiet_release.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "base/clock.h"
#include "base/memory.h"

namespace server {
namespace {

struct Release {
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<base::Clock::TimePoint> due;
  bool started = false;

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return due.has_value(); });
      // A later call moves the moment on.
      while (due && base::clock().wait(wake, lock, *due) != std::cv_status::timeout) {
      }
      if (!due || base::clock().now() < *due) continue;
      due.reset();
      lock.unlock();
      base::releaseFreeMemory();
      lock.lock();
    }
  }
};

// Never destroyed: the helper thread may wait on it while the program ends.
Release& release() {
  static Release* const instance = new Release;
  return *instance;
}

}  // namespace

void releaseMemoryWhenQuiet() {
  Release& r = release();
  std::lock_guard lock(r.mutex);
  r.due = base::clock().now() + kQuietBeforeRelease;
  if (!r.started) {
    try {
      std::thread([&r] { r.run(); }).detach();
      r.started = true;
    } catch (const std::system_error&) {
      // Without the thread the memory goes back at once.
      r.due.reset();
      base::releaseFreeMemory();
      return;
    }
  }
  r.wake.notify_one();
}

}  // namespace server
