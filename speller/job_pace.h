// The one pace of requests to the portal for the whole process: at most one
// request every kRequestPause, whatever the number of jobs. Callers queue for
// their turn; the queue is served first come, first served, and a job that
// has had its turn queues again behind the others (round robin between
// jobs). The upload's passport-key request goes to the front of the queue.
//
// The pace's time and its waits go by base::clock().
//
// Thread-safety: thread-safe. One mutex guards the queue and the time of
// the next free turn; a caller's stop test runs under it, so it must take no
// lock that is held while calling wake().
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace speller {

// The pause after each request that was sent, and the pace between requests.
inline constexpr std::chrono::milliseconds kRequestPause{500};

class Pace {
 public:
  explicit Pace(std::chrono::milliseconds interval);
  ~Pace();
  Pace(const Pace&) = delete;
  Pace& operator=(const Pace&) = delete;

  // Blocks until the caller's turn and takes it. Returns false, leaving the
  // queue at once, when stop (if given) turns true; stop is tested when the
  // caller is woken, so whoever makes it true calls wake().
  bool take(const std::function<bool()>& stop, bool front = false);
  void wake();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide pace at kRequestPause.
Pace& portalPace();

}  // namespace speller
