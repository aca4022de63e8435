#include "base/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace base {
namespace {

using std::chrono::milliseconds;

// One timed wait on a test clock, on a thread of its own.
struct Waiting {
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;  // guarded by mutex
  std::optional<bool> result;
  std::thread thread;

  Waiting(Clock& clock, milliseconds timeout) {
    thread = std::thread([this, &clock, timeout] {
      std::unique_lock lock(mutex);
      result = clock.waitUntil(cv, lock, clock.now() + timeout, [this] { return ready; });
    });
  }
  ~Waiting() {
    if (thread.joinable()) thread.join();
  }
};

TEST(TestClockTest, AWaitEndsWhenTheTimePassesItsDeadlineAndNotBefore) {
  TestClock clock;
  const Clock::TimePoint start = clock.now();
  Waiting w(clock, milliseconds(1000));
  ASSERT_TRUE(clock.awaitWaiters(1));
  clock.advance(milliseconds(999));
  ASSERT_TRUE(clock.awaitWaiters(1)) << "the wait ended before its deadline";
  clock.advance(milliseconds(1));
  w.thread.join();
  EXPECT_EQ(w.result, false);
  EXPECT_EQ(clock.now() - start, milliseconds(1000));
}

TEST(TestClockTest, ANotifyEndsAWaitWithoutTimeMoving) {
  TestClock clock;
  const Clock::TimePoint start = clock.now();
  Waiting w(clock, milliseconds(1000));
  ASSERT_TRUE(clock.awaitWaiters(1));
  {
    std::lock_guard lock(w.mutex);
    w.ready = true;
  }
  w.cv.notify_all();
  w.thread.join();
  EXPECT_EQ(w.result, true);
  EXPECT_EQ(clock.now(), start);
}

TEST(TestClockTest, RunUntilTakesCodeThroughOneWaitAfterAnother) {
  TestClock clock;
  const Clock::TimePoint start = clock.now();
  std::atomic<int> waits{0};
  std::thread three([&] {
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    for (int i = 0; i < 3; ++i) {
      clock.waitUntil(cv, lock, clock.now() + milliseconds(500), [] { return false; });
      ++waits;
    }
  });
  EXPECT_TRUE(clock.runUntil([&] { return waits == 3; }));
  three.join();
  EXPECT_EQ(clock.now() - start, milliseconds(1500));
}

TEST(TestClockTest, ItsEndEndsTheWaitsOnIt) {
  std::optional<TestClock> clock(std::in_place);
  Waiting w(*clock, milliseconds(1000));
  ASSERT_TRUE(clock->awaitWaiters(1));
  clock.reset();
  w.thread.join();
  EXPECT_EQ(w.result, false);
}

TEST(ClockTest, AScopedClockIsTheProcesssClockWhileItLives) {
  Clock& real = clock();
  Clock::TimePoint set;
  {
    TestClock test;
    ScopedClock use(test);
    EXPECT_EQ(&clock(), &test);
    test.advance(std::chrono::hours(1));
    set = clock().now() + std::chrono::minutes(1);
  }
  EXPECT_EQ(&clock(), &real);
  const Clock::TimePoint before = std::chrono::steady_clock::now();
  EXPECT_GE(clock().now(), before);
  EXPECT_LT(set, clock().now()) << "a moment the test clock set is past once it is gone";
}

}  // namespace
}  // namespace base
