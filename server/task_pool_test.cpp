#include "server/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace server {
namespace {

TEST(TaskPoolTest, StartsThreadsOnlyAsTasksNeedThem) {
  TaskPool pool(4);
  EXPECT_EQ(pool.threads(), 0u);
  // One task after another: the first thread takes them all.
  for (int i = 0; i < 5; ++i) {
    std::promise<void> done;
    pool.enqueue([&] { done.set_value(); });
    done.get_future().wait();
    while (pool.waitingThreads() == 0) std::this_thread::yield();
  }
  EXPECT_EQ(pool.threads(), 1u);
}

// Tasks that hold every thread: the next ones wait until one is released.
TEST(TaskPoolTest, TasksBeyondTheLimitWaitForAFreeThread) {
  TaskPool pool(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  for (int i = 0; i < 5; ++i) {
    pool.enqueue([&, i] {
      ++started;
      if (i < 2) released.wait();
      ++finished;
    });
  }
  while (started < 2) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(started, 2);
  EXPECT_EQ(pool.threads(), 2u);
  release.set_value();
  while (finished < 5) std::this_thread::yield();
  EXPECT_EQ(pool.threads(), 2u);
}

TEST(TaskPoolTest, WaitingTasksRunInTheOrderTheyCame) {
  TaskPool pool(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<int> order;  // written by the pool's one thread alone
  std::promise<void> allDone;
  pool.enqueue([&] { released.wait(); });
  for (int i = 0; i < 4; ++i) {
    pool.enqueue([&, i] {
      order.push_back(i);
      if (order.size() == 4) allDone.set_value();
    });
  }
  release.set_value();
  allDone.get_future().wait();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(TaskPoolTest, ShutdownRunsWhatWasQueuedAndJoins) {
  std::atomic<int> ran{0};
  {
    TaskPool pool(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    pool.enqueue([&] {
      released.wait();
      ++ran;
    });
    for (int i = 0; i < 3; ++i) pool.enqueue([&] { ++ran; });
    release.set_value();
    pool.shutdown();
    EXPECT_EQ(ran, 4);
  }
  EXPECT_EQ(ran, 4);
}

}  // namespace
}  // namespace server
