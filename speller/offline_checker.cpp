#include "speller/offline_checker.h"

#include "speller/offline_split.h"

namespace speller {
namespace {

const char* markClass(Mark mark) {
  switch (mark) {
    case Mark::kSpelling:
      return "red_text";
    case Mark::kSpacing:
      return "green_text";
    case Mark::kNoSuggestion:
      return "violet_text";
  }
  return "red_text";
}

}  // namespace

base::Result<std::unique_ptr<OfflineChecker>> OfflineChecker::make() {
  auto lease = DictionaryLease::acquire();
  if (!lease) return std::unexpected(lease.error());
  return std::unique_ptr<OfflineChecker>(new OfflineChecker(std::move(*lease)));
}

base::Result<std::vector<spellResult>> OfflineChecker::checkChunk(const Chunk& chunk) {
  std::vector<spellResult> pairs;
  pairs.reserve(chunk.texts.size());
  for (const std::string& text : chunk.texts) pairs.push_back(checkText(text));
  return pairs;
}

spellResult OfflineChecker::checkText(std::string_view text) {
  spellResult pair{escapeHtml(text), {}};
  for (const TextPiece& piece : splitForLookUp(text)) {
    std::optional<Correction> correction;
    if (piece.lookUp) correction = correctionOf(std::string(piece.text));
    if (!correction) {
      pair.HTML += escapeHtml(piece.text);
      continue;
    }
    pair.HTML += "<em class='";
    pair.HTML += markClass(correction->mark);
    pair.HTML += "'>";
    pair.HTML += escapeHtml(correction->text);
    pair.HTML += "</em>";
  }
  return pair;
}

std::optional<Correction> OfflineChecker::correctionOf(const std::string& word) {
  {
    std::lock_guard lock(cacheMutex_);
    auto found = cache_.find(word);
    if (found != cache_.end()) return found->second;
  }
  std::optional<Correction> correction;
  if (!lease_.spell(word)) {
    correction = chooseCorrection(word, lease_.suggest(word),
                                  [this](const std::string& piece) { return lease_.spell(piece); });
  }
  std::lock_guard lock(cacheMutex_);
  cache_.emplace(word, correction);
  return correction;
}

}  // namespace speller
