#include "speller/offline_dictionary.h"

#include <condition_variable>
#include <cstdlib>
#include <hunspell.hxx>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/clock.h"
#include "base/file_io.h"
#include "base/memory.h"
#ifdef _WIN32
#include "base/wide_text.h"
#endif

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
  return settings.folder + "/" + settings.name + extension;
}

bool filesExist(const DictionarySettings& settings) {
  return base::checkRegularFile(filePath(settings, ".aff"), base::Links::kFollow) &&
         base::checkRegularFile(filePath(settings, ".dic"), base::Links::kFollow);
}

// The path as Hunspell opens it: on Windows in the long form, which it opens
// through the wide calls (any name, any length); elsewhere as it is.
std::string hunspellPath(const DictionarySettings& settings, const char* extension) {
#ifdef _WIN32
  return base::longPath(filePath(settings, extension));
#else
  return filePath(settings, extension);
#endif
}

bool isAbsolute(const std::string& folder) {
  return folder.starts_with('/') || folder.starts_with('\\') || (folder.size() >= 2 && folder[1] == ':');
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

void loadDictionarySettings(const std::string& programFolder) {
  const char* folder = std::getenv("KAVEL_DICTIONARY_DIR");
  Shared& s = shared();
  std::lock_guard lock(s.mutex);
  if (folder != nullptr && *folder != '\0') {
    s.settings.folder = folder;
  } else if (!programFolder.empty() && !isAbsolute(s.settings.folder)) {
    s.settings.folder = programFolder + "/" + s.settings.folder;
  }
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
    s.hunspell = std::make_unique<Hunspell>(hunspellPath(s.settings, ".aff").c_str(),
                                            hunspellPath(s.settings, ".dic").c_str());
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
