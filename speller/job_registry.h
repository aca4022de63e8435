// The process-wide registry of running check jobs, keyed by upload name.
//
// A newer upload of a name supersedes the jobs of that name: they stop
// before their next request and write no result file, so an older job can
// never leave its result over a newer upload. One guard (a mutex) per name
// covers the upload's supersede step together with each job's final "still
// current?" check and the write of its result file; so no result of a
// superseded job can land after the upload has deleted the old one.
//
// A job can also be cancelled (cancelJob): it stops before its next request
// and still writes its result, with the texts it did not send as unchecked
// pairs. A cancel with a grace (a page that is being left) takes effect only
// when no one asks for the job's progress or result (noteJobAsked) in the
// grace time; asks in the first kLeavingEcho are the leaving page's own last
// polls and do not count.
//
// Times (a job's start, a cancel's grace) and the pause's wait go by
// base::clock().
//
// Lock order: a name's guard, then the registry's own mutex, then the
// pace's mutex (job_pace.h), then a job's own pause mutex; never the other
// way round. Thread-safe throughout.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"

namespace speller {

struct Progress {
  int64_t done = 0;         // chunks finished so far, whatever their outcome
  int64_t total = 0;        // chunks to send (empty chunks are not sent)
  int64_t failed = 0;       // finished chunks that were not checked
  int64_t secondsLeft = 0;  // estimate: for a paced job, its turns still to
                            // come, shared round robin with every other paced
                            // job; for an unpaced one, its own time per chunk
                            // so far
  int64_t jobs = 0;         // jobs running now, of any name, this one included
};

// Holds one name's guard while it lives, so that uploads, re-checks, cancels
// and saves of a name take their turns, and a job's result write waits for
// them. Not re-entrant: under it, call supersedeJobs(const NameGuard&), never
// the form that takes the guard itself.
class NameGuard {
 public:
  explicit NameGuard(std::string uploadName);
  ~NameGuard();
  NameGuard(const NameGuard&) = delete;
  NameGuard& operator=(const NameGuard&) = delete;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::shared_ptr<void> entry_;
};

// A new upload of the held name: marks every running job of it superseded,
// counts a new generation of its stored upload (a job started for an earlier
// one never writes its result) and forgets a failed job's reason.
void supersedeJobs(const NameGuard& held);

// The same under a guard of its own, with underGuard run under it (the
// upload deletes its old file and result file there).
void supersedeJobs(const std::string& uploadName, const std::function<void()>& underGuard);

// Why the last job of uploadName ended without its result (its result file
// could not be written); nullopt when it did not fail, or a new upload or
// job of the name came since.
std::optional<base::Error> jobFailure(const std::string& uploadName);

// The progress of the newest current job of uploadName; nullopt when no job
// of that name runs or every one is superseded. The estimate of a paced job
// counts one turn of the portal's pace (job_pace.h) per chunk: a job with r
// chunks left waits for min(r, r') turns of every other paced job with r'
// left. Its jobs count every current job, so a reader can tell an estimate
// that changed because a job started or ended.
std::optional<Progress> jobProgress(const std::string& uploadName);

inline constexpr std::chrono::seconds kLeavingGrace{10};
inline constexpr std::chrono::seconds kLeavingEcho{1};

// Cancels the newest current job of uploadName, at once (grace 0) or when
// the grace passes without an ask. False when no such job runs.
bool cancelJob(const std::string& uploadName, std::chrono::milliseconds grace);

// Someone still wants the jobs of uploadName: a pending cancel with a grace
// is dropped (unless it was made less than kLeavingEcho ago).
void noteJobAsked(const std::string& uploadName);

// One job's entry in the registry; unregisters when destroyed.
class JobTicket {
 public:
  // paced: the job's chunks take turns of the portal's pace.
  JobTicket(std::string uploadName, int64_t total, bool paced = true);
  ~JobTicket();
  JobTicket(const JobTicket&) = delete;
  JobTicket& operator=(const JobTicket&) = delete;

  bool superseded() const;
  // Whether the job was cancelled, or a cancel's grace has passed.
  bool cancelled() const;
  // Counts one chunk finished; failed when it was not checked.
  void chunkDone(bool failed);
  // Waits for the job's turn at the portal's pace; false (at once) when the
  // job is superseded.
  bool takeTurn();
  // Sleeps for the pause, ending early on a cancel; false (at once) when the
  // job is superseded.
  bool pause(std::chrono::milliseconds duration);
  // Under the name's guard: runs write when the job is still current (not
  // superseded, and its upload is still the generation it started for) and
  // leaves the registry either way; an error from write is kept as the job's
  // failure (jobFailure). Returns whether write ran.
  bool finish(const std::function<base::Result<void>()>& write);

  // Used by the registry under its mutex.
  void markSuperseded();
  void markCancelled(std::chrono::milliseconds grace);
  void noteAsked();
  Progress progress() const;
  bool paced() const;
  uint64_t sequence() const { return sequence_; }

 private:
  // Leaves the registry once. REQUIRES: the registry's mutex held.
  void leaveLocked();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint64_t sequence_ = 0;
};

}  // namespace speller
