// The threads that serve the connections: started as connections need them,
// up to a limit, rather than all at start, so that a waiting program holds
// only the threads it has used. Once started, a thread stays for later tasks.
//
// Contract:
// - A task starts at once while fewer than `limit` tasks run; beyond that it
//   waits, in order, for a thread to come free.
// - shutdown() runs what was queued, then joins every thread; no task may be
//   queued after it.
// - The tasks that wait because every thread is taken are added to the
//   server's count of waiting connections, so that idle connections give
//   their threads up to them.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class TaskPool : public httplib::TaskQueue {
 public:
  explicit TaskPool(size_t limit) : limit_(limit) {}
  ~TaskPool() override;
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void enqueue(std::function<void()> task) override;
  void shutdown() override;

  // The threads started so far, and those of them waiting for a task.
  size_t threads();
  size_t waitingThreads();

 private:
  void work();
  // Publishes the tasks no thread will take. REQUIRES: mutex_ held.
  void publishWaitingLocked();

  const size_t limit_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  size_t waiting_ = 0;  // threads waiting for a task
  size_t starting_ = 0;  // threads started that have not yet begun to wait
  size_t published_ = 0;  // this pool's part of the count of waiting connections
  bool stopping_ = false;
};

}  // namespace server
