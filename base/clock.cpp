#include "base/clock.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace base {
namespace {

RealClock realClock;
std::atomic<Clock*> current{&realClock};

}  // namespace

Clock& clock() { return *current.load(std::memory_order_acquire); }

ScopedClock::ScopedClock(Clock& clock) : previous_(current.exchange(&clock)) {}

ScopedClock::~ScopedClock() { current.store(previous_); }

TestClock::TestClock() : now_(std::chrono::steady_clock::now().time_since_epoch() - std::chrono::hours(24)) {}

TestClock::~TestClock() {
  std::unique_lock lock(mutex_);
  closing_ = true;
  wakeAll(lock);
  changed_.wait(lock, [this] { return waiters_.empty(); });
}

Clock::TimePoint TestClock::now() {
  std::lock_guard lock(mutex_);
  return TimePoint(now_);
}

std::cv_status TestClock::wait(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                               TimePoint deadline) {
  Waiter self{lock.mutex(), &cv, deadline};
  {
    std::lock_guard own(mutex_);
    if (closing_ || TimePoint(now_) >= deadline) return std::cv_status::timeout;
    waiters_.push_back(&self);
    changed_.notify_all();
  }
  // From the look at the time above until cv.wait lets go of it, this
  // thread holds lock's mutex; an advance notifies only while it holds that
  // mutex itself, so the notify cannot fall between the two.
  cv.wait(lock);
  std::lock_guard own(mutex_);
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &self));
  changed_.notify_all();
  return closing_ || TimePoint(now_) >= deadline ? std::cv_status::timeout : std::cv_status::no_timeout;
}

void TestClock::wakeAll(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    bool busy = false;
    for (Waiter* w : waiters_) {
      if (w->woken) continue;
      // Held: the waiter is still between its look at the time and its wait.
      if (!w->mutex->try_lock()) {
        busy = true;
        continue;
      }
      w->cv->notify_all();
      w->mutex->unlock();
      w->woken = true;
    }
    if (!busy) break;
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
  }
  changed_.wait(lock, [this] {
    return std::none_of(waiters_.begin(), waiters_.end(), [](const Waiter* w) { return w->woken; });
  });
}

void TestClock::advance(std::chrono::nanoseconds by) {
  std::unique_lock lock(mutex_);
  now_ += by;
  wakeAll(lock);
}

bool TestClock::awaitWaiters(size_t n) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return waiters_.size() >= n; });
}

bool TestClock::runUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // done() runs without mutex_: it may take locks that a waiter holds while
  // it asks for the time.
  while (!done()) {
    std::unique_lock lock(mutex_);
    if (std::chrono::steady_clock::now() > giveUp) return false;
    if (waiters_.empty()) {
      // Nothing waits on the clock yet: the code is busy, or about to wait.
      changed_.wait_for(lock, std::chrono::milliseconds(10));
      continue;
    }
    TimePoint nearest = TimePoint::max();
    for (const Waiter* w : waiters_) nearest = std::min(nearest, w->deadline);
    now_ = std::max(now_, nearest.time_since_epoch());
    wakeAll(lock);
  }
  return true;
}

}  // namespace base
