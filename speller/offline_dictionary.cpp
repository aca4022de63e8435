#include "speller/offline_dictionary.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <hunspell.hxx>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/clock.h"
#include "base/memory.h"

namespace speller {
namespace {

struct Shared {
  std::mutex mutex;  // the dictionary mutex: guards every member below
  std::condition_variable wake;
  DictionarySettings settings;
  std::unique_ptr<Hunspell> hunspell;
  int leases = 0;
  base::Clock::TimePoint lastLeaseEnded;
  bool releaserRunning = false;
};

// Never destroyed, so a releaser thread never outlives it at exit.
Shared& shared() {
  static Shared* instance = new Shared;
  return *instance;
}

std::string filePath(const DictionarySettings& settings, const char* extension) {
  return (std::filesystem::path(settings.folder) / (settings.name + extension)).string();
}

bool filesExist(const DictionarySettings& settings) {
  std::error_code error;
  return std::filesystem::is_regular_file(filePath(settings, ".aff"), error) &&
         std::filesystem::is_regular_file(filePath(settings, ".dic"), error);
}

// Frees the dictionary once it has been idle long enough; ends early when a
// lease is taken, the next last lease then starts another.
void releaseWhenIdle() {
  Shared& s = shared();
  std::unique_lock lock(s.mutex);
  for (;;) {
    if (s.leases > 0) break;
    const base::Clock::TimePoint deadline = s.lastLeaseEnded + s.settings.idleTime;
    if (base::clock().now() >= deadline) {
      s.hunspell.reset();
      s.releaserRunning = false;
      lock.unlock();
      base::releaseFreeMemory();
      return;
    }
    base::clock().wait(s.wake, lock, deadline);
  }
  s.releaserRunning = false;
}

}  // namespace

void loadDictionarySettings() {
  const char* folder = std::getenv("KAVEL_DICTIONARY_DIR");
  if (folder == nullptr || *folder == '\0') return;
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  s.settings.folder = folder;
}

void setDictionarySettings(DictionarySettings settings) {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  s.settings = std::move(settings);
  s.wake.notify_all();
}

DictionarySettings dictionarySettings() {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  return s.settings;
}

bool dictionaryPresent() { return filesExist(dictionarySettings()); }

bool dictionaryLoaded() {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  return s.hunspell != nullptr;
}

base::Result<DictionaryLease> DictionaryLease::acquire() {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  if (!s.hunspell) {
    if (!filesExist(s.settings)) {
      return base::fail(base::ErrorCode::kNotFound, "dictionary not found: " + filePath(s.settings, ".aff"));
    }
    s.hunspell = std::make_unique<Hunspell>(filePath(s.settings, ".aff").c_str(),
                                            filePath(s.settings, ".dic").c_str());
  }
  ++s.leases;
  s.wake.notify_all();
  return DictionaryLease();
}

DictionaryLease::DictionaryLease(DictionaryLease&& other) noexcept : active_(other.active_) {
  other.active_ = false;
}

DictionaryLease::~DictionaryLease() {
  if (!active_) return;
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  if (--s.leases > 0) return;
  s.lastLeaseEnded = base::clock().now();
  if (s.releaserRunning) return;
  try {
    std::thread(releaseWhenIdle).detach();
    s.releaserRunning = true;
  } catch (const std::system_error&) {
    // Without a thread to wait, free it now.
    s.hunspell.reset();
  }
}

bool DictionaryLease::spell(const std::string& word) const {
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  return s.hunspell->spell(word);
}

}  // namespace speller
