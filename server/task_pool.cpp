#include "server/task_pool.h"

namespace server {

TaskPool::~TaskPool() { shutdown(); }

void TaskPool::enqueue(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // Each waiting thread takes one queued task; a task beyond them gets a
    // thread of its own while the limit allows.
    if (tasks_.size() > waiting_ && threads_.size() < limit_) threads_.emplace_back([this] { work(); });
  }
  ready_.notify_one();
}

void TaskPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  ready_.notify_all();
  for (auto& thread : threads) thread.join();
}

size_t TaskPool::threads() {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

size_t TaskPool::waitingThreads() {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void TaskPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++waiting_;
    ready_.wait(lock, [this] { return !tasks_.empty() || stopping_; });
    --waiting_;
    if (tasks_.empty()) return;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace server
