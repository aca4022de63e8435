// The time the program's timers go by: now() and timed waits on a condition
// variable. The process has one clock (clock()): the steady clock, unless a
// test puts a TestClock in its place (ScopedClock) and moves its time on by
// hand, so that no test sleeps to let a pause, a grace or an idle time pass.
//
// Code with a timer takes both its moments and its timed waits from
// clock(), and asks for clock() again at each wait rather than keeping it.
//
// Thread-safety: thread-safe. A wait may end early (a notify, or a spurious
// wake-up); callers wait in a loop, or with a predicate.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace base {

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  // Blocks on cv until it is notified or deadline comes on this clock;
  // kTimeout when deadline has come. REQUIRES: lock holds the mutex that
  // guards what the waiter waits for, as for cv.wait_until.
  virtual std::cv_status wait(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                              TimePoint deadline) = 0;

  // Waits until ready() or deadline; returns ready().
  template <class Ready>
  bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                 Ready ready) {
    while (!ready()) {
      if (wait(cv, lock, deadline) == std::cv_status::timeout) return ready();
    }
    return true;
  }
};

// The process's clock.
Clock& clock();

// The steady clock.
class RealClock final : public Clock {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
  std::cv_status wait(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                      TimePoint deadline) override {
    return cv.wait_until(lock, deadline);
  }
};

// A clock whose time moves only when the test advances it. It starts a day
// behind the steady clock: the moments set by its time (a pace's next turn,
// a dictionary's idle end) are past for the steady clock once the test is
// over, and a moment the steady clock set before lies ahead (runUntil gets
// there). Once it is being destroyed, every wait on it ends at once as if
// its deadline had come.
class TestClock final : public Clock {
 public:
  TestClock();
  // Wakes every remaining waiter and waits until each has left.
  ~TestClock() override;

  TimePoint now() override;
  std::cv_status wait(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                      TimePoint deadline) override;

  // Moves the time on, wakes every waiter and returns once each has woken.
  void advance(std::chrono::nanoseconds by);
  // Blocks until at least n waits are waiting on this clock (so a test can
  // advance past a wait's deadline knowing the wait has begun); false after
  // half a minute of real time.
  [[nodiscard]] bool awaitWaiters(size_t n);
  // Advances to the nearest deadline of the waiters, again and again, until
  // done() is true; false after a minute of real time. For code that goes
  // through several timed waits (a job's pauses and turns) to its end.
  [[nodiscard]] bool runUntil(const std::function<bool()>& done);

 private:
  struct Waiter {
    std::mutex* mutex;
    std::condition_variable* cv;
    TimePoint deadline;
    bool woken = false;  // notified since the time moved; it leaves the list on waking
  };
  // Notifies each waiter under its own mutex, then waits until each has
  // left the list. REQUIRES: lock holds mutex_.
  void wakeAll(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;                  // guards everything below
  std::condition_variable changed_;   // a waiter came or went
  std::chrono::nanoseconds now_;      // since the steady clock's epoch
  bool closing_ = false;
  std::vector<Waiter*> waiters_;
};

// While it lives, clock() is the given clock. Tests only.
// REQUIRES: the clock outlives it; no two live at once.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace base
