// The Hunspell dictionary of the offline checker, shared by all jobs.
//
// It is loaded when the first lease is taken, not at start-up, so an idle
// program stays small; it stays loaded while any lease lives and is freed
// (and the freed memory handed back to the system) once no lease has lived
// for the idle time of the settings (timed by base::clock()). A lease taken
// in the meantime keeps it.
//
// Thread-safety: one mutex (the dictionary mutex, in offline_dictionary.cpp)
// guards the settings, the loaded Hunspell instance, the lease count and the
// time the last lease ended. Hunspell is not safe for concurrent calls, so
// every spell call also runs under that mutex; jobs take turns
// word by word. A lease itself may be used from several threads.
#pragma once

#include <chrono>
#include <string>

#include "base/error.h"

namespace speller {

// Debian's folder on Linux; on Windows the folder "dict" beside KAVEL.exe,
// where its release puts the dictionary (relative to the program's folder,
// see loadDictionarySettings).
#ifdef _WIN32
inline constexpr char kDefaultDictionaryFolder[] = "dict";
#else
inline constexpr char kDefaultDictionaryFolder[] = "/usr/share/hunspell";
#endif

struct DictionarySettings {
  // The folder of <name>.aff and <name>.dic.
  std::string folder = kDefaultDictionaryFolder;
  std::string name = "ko";
  // How long the dictionary stays loaded after the last lease ended.
  std::chrono::milliseconds idleTime{60'000};
};

// Reads KAVEL_DICTIONARY_DIR (the folder, as given) once; call it at
// start-up. Without it, a relative folder of the settings (the default on
// Windows) is taken from programFolder (when given), whatever the current
// folder is.
void loadDictionarySettings(const std::string& programFolder = {});

// Replaces the settings (tests, benchmarks, a folder beside the program).
// A loaded dictionary stays until it is freed.
void setDictionarySettings(DictionarySettings settings);

DictionarySettings dictionarySettings();

// True when both files of the dictionary exist under the current settings.
bool dictionaryPresent();

// True while a dictionary is in memory.
bool dictionaryLoaded();

// Keeps the dictionary loaded while it lives.
class DictionaryLease {
 public:
  // Loads the dictionary when it is not in memory (about half a second).
  // Error "dictionary not found: <folder>/<name>.aff" when a file is missing.
  [[nodiscard]] static base::Result<DictionaryLease> acquire();

  DictionaryLease(DictionaryLease&& other) noexcept;
  DictionaryLease& operator=(DictionaryLease&&) = delete;
  DictionaryLease(const DictionaryLease&) = delete;
  ~DictionaryLease();

  // UTF-8 words, as the dictionary takes them.
  bool spell(const std::string& word) const;

 private:
  DictionaryLease() = default;
  bool active_ = true;
};

}  // namespace speller
