#include "speller/offline_checker.h"

#include <array>
#include <cstdio>

#include "speller/offline_rules.h"
#include "speller/user_words.h"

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

void appendMark(std::string& html, Mark mark, std::string_view text) {
  html += "<em class='";
  html += markClass(mark);
  html += "'>";
  html += escapeHtml(text);
  html += "</em>";
}

// The common particles a name may carry, longest first: the written ones,
// and 한테, 랑, 에서 and 로 of speech.
constexpr std::array<std::string_view, 22> kNameParticles = {
    "한테서", "에게", "이나", "한테", "이랑", "에서", "으로", "이", "가", "은", "는",
    "을",     "를",   "의",   "에",   "와",   "과",   "도",   "만", "랑", "로", "께"};

// The word without one of those particles, when a syllable stays.
std::string_view cutParticle(std::string_view word) {
  for (std::string_view particle : kNameParticles) {
    if (word.size() > particle.size() && word.ends_with(particle)) {
      return word.substr(0, word.size() - particle.size());
    }
  }
  return word;
}

// The word without a particle and then without 님, 씨 or 들.
std::string_view cutSuffixes(std::string_view word) {
  word = cutParticle(word);
  for (std::string_view suffix : {"님", "씨", "들"}) {
    if (word.size() > 3 && word.ends_with(suffix)) return word.substr(0, word.size() - 3);
  }
  return word;
}

bool isParticleAfterNumber(std::string_view word) {
  return std::find(kNameParticles.begin(), kNameParticles.end(), word) != kNameParticles.end();
}

}  // namespace

base::Result<std::unique_ptr<OfflineChecker>> OfflineChecker::make() {
  auto lease = DictionaryLease::acquire();
  if (!lease) return std::unexpected(lease.error());
  auto words = readUserWords();
  if (!words) {
    std::fprintf(stderr, "user word list %s left out: %s\n", userWordsFile().c_str(),
                 words.error().message.c_str());
    std::fflush(stderr);
  }
  return std::unique_ptr<OfflineChecker>(
      new OfflineChecker(std::move(*lease), words ? std::move(*words) : std::unordered_set<std::string>{}));
}

base::Result<std::vector<spellResult>> OfflineChecker::checkChunk(const Chunk& chunk) {
  std::vector<spellResult> pairs;
  pairs.reserve(chunk.texts.size());
  for (const std::string& text : chunk.texts) pairs.push_back(checkText(text));
  return pairs;
}

void OfflineChecker::readDocument(const base::TextList& texts) {
  std::unordered_map<std::string, int> counts;
  for (size_t i = 0; i < texts.size(); ++i) {
    for (const TextPiece& piece : splitForLookUp(texts[i])) {
      if (piece.lookUp) ++counts[std::string(cutParticle(piece.text))];
    }
  }
  std::lock_guard lock(mutex_);
  stemCounts_ = std::move(counts);
}

spellResult OfflineChecker::checkText(std::string_view text) {
  spellResult pair{escapeHtml(text), {}};
  std::string fill;
  std::vector<RuleFix> fixes = ruleFixes(text, [this](const std::string& word) { return spell(word); });
  size_t at = 0;
  for (const RuleFix& fix : fixes) {
    // A fix out of order or out of the text is not taken.
    if (fix.begin < at || fix.end < fix.begin || fix.end > text.size()) continue;
    appendWords(text.substr(at, fix.begin - at), pair, fill);
    appendMark(pair.HTML, fix.mark == Mark::kSpacing ? Mark::kSpacing : Mark::kSpelling, fix.replacement);
    fill += escapeHtml(fix.replacement);
    at = fix.end;
  }
  appendWords(text.substr(at), pair, fill);
  pair.fill = std::move(fill);
  return pair;
}

void OfflineChecker::appendWords(std::string_view text, spellResult& pair, std::string& fill) {
  for (const TextPiece& piece : splitForLookUp(text)) {
    if (!piece.lookUp || accepted(piece)) {
      std::string escaped = escapeHtml(piece.text);
      pair.HTML += escaped;
      fill += escaped;
      continue;
    }
    Correction correction = correctionOf(std::string(piece.text));
    appendMark(pair.HTML, correction.mark, correction.text);
    fill += escapeHtml(correction.fill ? std::string_view(correction.text) : piece.text);
  }
}

bool OfflineChecker::accepted(const TextPiece& piece) {
  const std::string word(piece.text);
  if (userWords_.contains(word) || userWords_.contains(std::string(cutParticle(word)))) return true;
  if (piece.afterNumber && isParticleAfterNumber(word)) return true;
  if (spell(word)) return true;
  {
    std::lock_guard lock(mutex_);
    auto found = stemCounts_.find(std::string(cutParticle(word)));
    if (found != stemCounts_.end() && found->second >= 2) return true;
  }
  std::string_view stem = cutSuffixes(word);
  return stem.size() < word.size() && spell(std::string(stem));
}

bool OfflineChecker::spell(const std::string& word) {
  {
    std::lock_guard lock(mutex_);
    auto found = spelled_.find(word);
    if (found != spelled_.end()) return found->second;
  }
  const bool passes = lease_.spell(word);
  std::lock_guard lock(mutex_);
  spelled_.emplace(word, passes);
  return passes;
}

Correction OfflineChecker::correctionOf(const std::string& word) {
  {
    std::lock_guard lock(mutex_);
    auto found = corrections_.find(word);
    if (found != corrections_.end()) return found->second;
  }
  Correction correction =
      chooseCorrection(word, [this](const std::string& candidate) { return lease_.spell(candidate); });
  std::lock_guard lock(mutex_);
  corrections_.emplace(word, correction);
  return correction;
}

}  // namespace speller
