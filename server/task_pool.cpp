#include "server/task_pool.h"

namespace server {

TaskPool::~TaskPool() { shutdown(); }

void TaskPool::enqueue(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // Each waiting thread takes one queued task; a task beyond them gets a
    // thread of its own while the limit allows.
    if (tasks_.size() > waiting_ + starting_ && threads_.size() < limit_) {
      threads_.emplace_back([this] { work(); });
      ++starting_;
    }
    publishWaitingLocked();
  }
  ready_.notify_one();
}

void TaskPool::publishWaitingLocked() {
  // A queued task beyond the waiting threads gets a new thread while the
  // limit allows; only beyond the limit does it wait.
  const size_t ready = waiting_ + starting_;
  size_t unserved = tasks_.size() > ready ? tasks_.size() - ready : 0;
  if (threads_.size() < limit_) unserved = 0;
  if (unserved == published_) return;
  auto& count = httplib::detail::connections_waiting();
  count += unserved;
  count -= published_;
  published_ = unserved;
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
  std::lock_guard lock(mutex_);
  publishWaitingLocked();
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
  --starting_;
  for (;;) {
    ++waiting_;
    publishWaitingLocked();
    ready_.wait(lock, [this] { return !tasks_.empty() || stopping_; });
    --waiting_;
    if (tasks_.empty()) {
      publishWaitingLocked();
      return;
    }
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    publishWaitingLocked();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace server
