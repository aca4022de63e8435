#include "speller/job_pace.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "base/clock.h"

namespace speller {

struct Pace::Impl {
  std::chrono::milliseconds interval;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<uint64_t> queue;                     // guarded by mutex
  uint64_t nextId = 0;                            // guarded by mutex
  base::Clock::TimePoint freeAt;                  // guarded by mutex
};

Pace::Pace(std::chrono::milliseconds interval) : impl_(std::make_unique<Impl>()) {
  impl_->interval = interval;
}

Pace::~Pace() = default;

bool Pace::take(const std::function<bool()>& stop, bool front) {
  Impl& p = *impl_;
  std::unique_lock lock(p.mutex);
  const uint64_t id = p.nextId++;
  if (front) {
    p.queue.push_front(id);
  } else {
    p.queue.push_back(id);
  }
  for (;;) {
    if (stop && stop()) {
      p.queue.erase(std::find(p.queue.begin(), p.queue.end(), id));
      p.changed.notify_all();
      return false;
    }
    if (p.queue.front() == id) {
      auto now = base::clock().now();
      // The next turn is never more than one interval away; one farther on
      // was set by a clock that has since been replaced (a test's).
      p.freeAt = std::min(p.freeAt, now + p.interval);
      if (now >= p.freeAt) {
        p.queue.pop_front();
        p.freeAt = now + p.interval;
        p.changed.notify_all();
        return true;
      }
      base::clock().wait(p.changed, lock, p.freeAt);
    } else {
      p.changed.wait(lock);
    }
  }
}

void Pace::wake() {
  std::lock_guard lock(impl_->mutex);
  impl_->changed.notify_all();
}

Pace& portalPace() {
  static Pace* pace = new Pace(kRequestPause);  // jobs on detached threads outlive main
  return *pace;
}

}  // namespace speller
