#include "speller/job_registry.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "speller/job_pace.h"

namespace speller {
namespace {

struct NameEntry {
  std::mutex guard;
  std::vector<JobTicket*> jobs;  // guarded by Registry::mutex
  int users = 0;                 // jobs plus supersede calls in flight; guarded by Registry::mutex
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<NameEntry>> names;  // guarded by mutex
  uint64_t nextSequence = 0;                                // guarded by mutex
  // Per name: uploads stored so far (never forgotten, so that a count
  // outlives the name's entry), and the last job's failure. Guarded by mutex.
  std::map<std::string, uint64_t> generations;
  std::map<std::string, base::Error> failures;
};

Registry& registry() {
  static Registry r;
  return r;
}

// REQUIRES: registry().mutex held.
std::shared_ptr<NameEntry> acquireLocked(const std::string& name) {
  std::shared_ptr<NameEntry>& entry = registry().names[name];
  if (!entry) entry = std::make_shared<NameEntry>();
  ++entry->users;
  return entry;
}

// REQUIRES: registry().mutex held.
void releaseLocked(const std::string& name, const std::shared_ptr<NameEntry>& entry) {
  if (--entry->users == 0) registry().names.erase(name);
}

}  // namespace

struct JobTicket::Impl {
  std::string name;
  std::shared_ptr<NameEntry> entry;
  int64_t total = 0;
  bool paced = true;
  base::Clock::TimePoint started = base::clock().now();
  std::atomic<int64_t> done{0};
  std::atomic<int64_t> failed{0};
  std::mutex pauseMutex;
  std::condition_variable wake;
  bool superseded = false;  // guarded by pauseMutex
  bool cancelled = false;   // guarded by pauseMutex
  // A cancel waiting for its grace to pass, and when it was made; guarded by pauseMutex.
  std::optional<base::Clock::TimePoint> cancelAt;
  base::Clock::TimePoint cancelMade;
  bool registered = true;   // guarded by Registry::mutex
  uint64_t generation = 0;  // of the stored upload the job started for
};

JobTicket::JobTicket(std::string uploadName, int64_t total, bool paced) : impl_(std::make_unique<Impl>()) {
  impl_->name = std::move(uploadName);
  impl_->total = total;
  impl_->paced = paced;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  sequence_ = r.nextSequence++;
  impl_->generation = r.generations[impl_->name];
  r.failures.erase(impl_->name);
  impl_->entry = acquireLocked(impl_->name);
  impl_->entry->jobs.push_back(this);
}

JobTicket::~JobTicket() {
  std::lock_guard lock(registry().mutex);
  leaveLocked();
}

void JobTicket::leaveLocked() {
  if (!impl_->registered) return;
  auto& jobs = impl_->entry->jobs;
  jobs.erase(std::remove(jobs.begin(), jobs.end(), this), jobs.end());
  impl_->registered = false;
  releaseLocked(impl_->name, impl_->entry);
}

bool JobTicket::superseded() const {
  std::lock_guard lock(impl_->pauseMutex);
  return impl_->superseded;
}

void JobTicket::markSuperseded() {
  {
    std::lock_guard lock(impl_->pauseMutex);
    impl_->superseded = true;
  }
  impl_->wake.notify_all();
  portalPace().wake();
}

bool JobTicket::cancelled() const {
  std::lock_guard lock(impl_->pauseMutex);
  return impl_->cancelled || (impl_->cancelAt && base::clock().now() >= *impl_->cancelAt);
}

void JobTicket::markCancelled(std::chrono::milliseconds grace) {
  {
    std::lock_guard lock(impl_->pauseMutex);
    const auto now = base::clock().now();
    if (grace.count() <= 0) {
      impl_->cancelled = true;
    } else if (!impl_->cancelAt) {
      impl_->cancelAt = now + grace;
      impl_->cancelMade = now;
    }
  }
  impl_->wake.notify_all();
  portalPace().wake();
}

void JobTicket::noteAsked() {
  std::lock_guard lock(impl_->pauseMutex);
  if (!impl_->cancelAt || impl_->cancelled) return;
  const auto now = base::clock().now();
  if (now >= *impl_->cancelAt || now - impl_->cancelMade < kLeavingEcho) return;
  impl_->cancelAt.reset();
}

void JobTicket::chunkDone(bool failed) {
  if (failed) impl_->failed.fetch_add(1);
  impl_->done.fetch_add(1);
}

bool JobTicket::takeTurn() {
  return portalPace().take([this] { return superseded() || cancelled(); }) && !superseded();
}

Progress JobTicket::progress() const {
  Progress p;
  p.done = impl_->done.load();
  p.total = impl_->total;
  p.failed = impl_->failed.load();
  if (!impl_->paced && p.done > 0) {
    using std::chrono::milliseconds;
    const auto elapsed =
        std::chrono::duration_cast<milliseconds>(base::clock().now() - impl_->started);
    const int64_t left = std::max<int64_t>(p.total - p.done, 0);
    p.secondsLeft = (elapsed.count() * left / p.done + 999) / 1000;
  }
  return p;
}

bool JobTicket::paced() const { return impl_->paced; }

bool JobTicket::pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(impl_->pauseMutex);
  base::Clock& clock = base::clock();
  clock.waitUntil(impl_->wake, lock, clock.now() + duration,
                  [this] { return impl_->superseded || impl_->cancelled; });
  return !impl_->superseded;
}

bool JobTicket::finish(const std::function<base::Result<void>()>& write) {
  std::shared_ptr<NameEntry> entry = impl_->entry;
  std::lock_guard guard(entry->guard);
  Registry& r = registry();
  bool current = !superseded();
  if (current) {
    std::lock_guard lock(r.mutex);
    current = r.generations[impl_->name] == impl_->generation;
  }
  base::Result<void> written;
  if (current) written = write();
  std::lock_guard lock(r.mutex);
  if (!written) r.failures.insert_or_assign(impl_->name, written.error());
  leaveLocked();
  return current;
}

NameGuard::NameGuard(std::string uploadName) : name_(std::move(uploadName)) {
  std::shared_ptr<NameEntry> entry;
  {
    std::lock_guard lock(registry().mutex);
    entry = acquireLocked(name_);
  }
  entry->guard.lock();
  entry_ = entry;
}

NameGuard::~NameGuard() {
  auto entry = std::static_pointer_cast<NameEntry>(entry_);
  entry->guard.unlock();
  std::lock_guard lock(registry().mutex);
  releaseLocked(name_, entry);
}

void supersedeJobs(const NameGuard& held) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  ++r.generations[held.name()];
  r.failures.erase(held.name());
  auto it = r.names.find(held.name());
  if (it == r.names.end()) return;
  for (JobTicket* job : it->second->jobs) job->markSuperseded();
}

void supersedeJobs(const std::string& uploadName, const std::function<void()>& underGuard) {
  NameGuard guard(uploadName);
  supersedeJobs(guard);
  if (underGuard) underGuard();
}

std::optional<base::Error> jobFailure(const std::string& uploadName) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.failures.find(uploadName);
  if (it == r.failures.end()) return std::nullopt;
  return it->second;
}

bool cancelJob(const std::string& uploadName, std::chrono::milliseconds grace) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.names.find(uploadName);
  if (it == r.names.end()) return false;
  JobTicket* newest = nullptr;
  for (JobTicket* job : it->second->jobs) {
    if (job->superseded()) continue;
    if (newest == nullptr || job->sequence() > newest->sequence()) newest = job;
  }
  if (newest == nullptr) return false;
  newest->markCancelled(grace);
  return true;
}

void noteJobAsked(const std::string& uploadName) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.names.find(uploadName);
  if (it == r.names.end()) return;
  for (JobTicket* job : it->second->jobs) job->noteAsked();
}

std::optional<Progress> jobProgress(const std::string& uploadName) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.names.find(uploadName);
  if (it == r.names.end()) return std::nullopt;
  const JobTicket* newest = nullptr;
  for (const JobTicket* job : it->second->jobs) {
    if (job->superseded()) continue;
    if (newest == nullptr || job->sequence() > newest->sequence()) newest = job;
  }
  if (newest == nullptr) return std::nullopt;
  Progress progress = newest->progress();
  const int64_t left = std::max<int64_t>(progress.total - progress.done, 0);
  int64_t turns = 0;
  for (const auto& [name, entry] : r.names) {
    for (const JobTicket* job : entry->jobs) {
      if (job->superseded()) continue;
      ++progress.jobs;
      if (!newest->paced() || !job->paced()) continue;
      Progress other = job->progress();
      turns += std::min(left, std::max<int64_t>(other.total - other.done, 0));
    }
  }
  if (newest->paced()) progress.secondsLeft = (turns * kRequestPause.count() + 999) / 1000;
  return progress;
}

}  // namespace speller
