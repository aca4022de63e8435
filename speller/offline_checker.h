// The offline checker: Hunspell with the Korean dictionary
// (offline_dictionary.h), inside the program.
//
// Each text becomes one pair in the portal's form, with fill. origin_html is
// the text HTML-escaped (escapeHtml). html is the same with
//  - each fix of the spelling and spacing rules (offline_rules.h) in place,
//    wrapped in <em class='red_text'> (spelling) or <em class='green_text'>
//    (spacing);
//  - then, outside those fixes, each word the dictionary does not take
//    (offline_split.h says which words are looked up) marked as
//    offline_ranking.h says: red or green with the word to show, or
//    <em class='violet_text'> around the word itself.
// fill is the text the edit field starts with, escaped: the text with the
// rules' fixes and the spacing rule's cuts, and nothing else; a word only
// shown keeps its own text there. An empty text gives ("", "", "").
//
// A word is not marked when it passes, when the user's word list
// (user_words.h) holds it, when it is a name (a word that, cut of one of
// the particles 이 가 은 는 을 를 의 에 에게 와 과 도 만 이나 or of the
// spoken 한테 한테서 랑 이랑 에서 로 으로 께, stands at least twice in the
// document read by readDocument), when cut of those particles and of
// 님/씨/들 it passes, or, right after a number, when it is such a particle.
//
// The checker holds a lease on the dictionary for its whole life (one job)
// and caches the dictionary's answers and every word's correction.
// Thread-safety: the caches and the document's words have a mutex of their
// own, never held while the dictionary is used; so checkChunk and checkText
// may run on several threads at once. readDocument runs before them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "speller/checker.h"
#include "speller/offline_dictionary.h"
#include "speller/offline_ranking.h"
#include "speller/offline_split.h"

namespace speller {

class OfflineChecker final : public Checker {
 public:
  // Loads the dictionary when it is not in memory, and reads the user's
  // word list; a list that cannot be read is left out, with one diagnostic
  // line. Error: as DictionaryLease::acquire.
  [[nodiscard]] static base::Result<std::unique_ptr<OfflineChecker>> make();

  CheckerKind kind() const override { return CheckerKind::kOffline; }
  // Checks run as fast as the dictionary allows.
  std::chrono::milliseconds pauseAfterChunk() const override { return {}; }
  // Never fails.
  base::Result<std::vector<spellResult>> checkChunk(const Chunk& chunk) override;
  void readDocument(const base::TextList& texts) override;

  spellResult checkText(std::string_view text);

 private:
  OfflineChecker(DictionaryLease lease, std::unordered_set<std::string> userWords)
      : lease_(std::move(lease)), userWords_(std::move(userWords)) {}

  bool spell(const std::string& word);
  // Whether the word stays unmarked whatever the dictionary says of it whole.
  bool accepted(const TextPiece& piece);
  // The text's pieces outside the rules' fixes, onto the pair.
  void appendWords(std::string_view text, spellResult& pair, std::string& fill);
  // The candidates' answers are not cached: thousands a word.
  Correction correctionOf(const std::string& word);

  DictionaryLease lease_;
  const std::unordered_set<std::string> userWords_;
  std::mutex mutex_;  // guards the three maps below
  std::unordered_map<std::string, bool> spelled_;
  std::unordered_map<std::string, Correction> corrections_;
  std::unordered_map<std::string, int> stemCounts_;  // the document's words, particles cut
};

}  // namespace speller
