// The offline checker: Hunspell with the Korean dictionary
// (offline_dictionary.h), inside the program.
//
// Each text becomes one pair in the portal's form. origin_html is the text
// HTML-escaped (escapeHtml); html is the same with each misspelled word
// (offline_split.h says which words are looked up) replaced by its
// correction (offline_ranking.h says which), escaped and wrapped in
// <em class='red_text'> (spelling), <em class='green_text'> (spacing) or, for
// a word kept because nothing was suggested, <em class='violet_text'>.
// Everything that is not looked up, and every word that passes, is copied
// unchanged. An empty text gives ("", "").
//
// The checker holds a lease on the dictionary for its whole life (one job)
// and caches the correction of every word it met. Thread-safety: the cache
// has a mutex of its own, never held while the dictionary is used; so
// checkChunk and checkText may run on several threads at once.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "speller/checker.h"
#include "speller/offline_dictionary.h"
#include "speller/offline_ranking.h"

namespace speller {

class OfflineChecker final : public Checker {
 public:
  // Loads the dictionary when it is not in memory. Error: as
  // DictionaryLease::acquire.
  [[nodiscard]] static base::Result<std::unique_ptr<OfflineChecker>> make();

  CheckerKind kind() const override { return CheckerKind::kOffline; }
  // Checks run as fast as the dictionary allows.
  std::chrono::milliseconds pauseAfterChunk() const override { return {}; }
  // Never fails.
  base::Result<std::vector<spellResult>> checkChunk(const Chunk& chunk) override;

  spellResult checkText(std::string_view text);

 private:
  explicit OfflineChecker(DictionaryLease lease) : lease_(std::move(lease)) {}

  // nullopt for a word that passes.
  std::optional<Correction> correctionOf(const std::string& word);

  DictionaryLease lease_;
  std::mutex cacheMutex_;  // guards cache_
  std::unordered_map<std::string, std::optional<Correction>> cache_;
};

}  // namespace speller
