#include "speller/offline_ranking.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "speller/hangul.h"
#include "speller/offline_jamo.h"
#include "speller/offline_split.h"

namespace speller {
namespace {

// The bound nouns, with 거 (spoken 것) and 때, which follow the same forms.
// clang-format off
constexpr std::array<std::string_view, 12> kBoundNouns = {
    "수", "것", "거", "데", "줄", "지", "바", "뿐", "만큼", "듯", "때문", "때"};
// clang-format on

// Particles and copula forms that may follow a bound noun in one word.
constexpr std::array<std::string_view, 55> kParticles = {
    "이",   "가",     "을",     "를",     "은",     "는",   "도",   "만",   "에",   "에서",   "에게",
    "에는", "에도",   "의",     "로",     "으로",   "와",   "과",   "나",   "이나", "라도",   "이라도",
    "처럼", "보다",   "밖에",   "까지",   "부터",   "조차", "마저", "야",   "이야", "이다",   "이고",
    "이지", "이죠",   "이에요", "예요",   "입니다", "인데", "인지", "일까", "이라", "이라서", "이라고",
    "이면", "이니까", "인가",   "이었다", "이었어", "였다", "였어", "이요", "요",   "라서",   "이라면"};

// Syllable boundaries of a word of Hangul syllables: byte offsets, the end
// included.
std::vector<size_t> syllableStarts(std::string_view word) {
  std::vector<size_t> starts;
  size_t at = 0;
  while (at < word.size()) {
    starts.push_back(at);
    at += std::max<size_t>(firstCodePoint(word.substr(at)).length, 1);
  }
  starts.push_back(word.size());
  return starts;
}

// True when the syllable ending at byte end of word has ㄴ or ㄹ as its
// final consonant.
bool endsAdnominal(std::string_view word, size_t end) {
  if (end < 3) return false;
  std::optional<char32_t> c = hangul::syllableAt(word, end - 3);
  if (!c) return false;
  int final = hangul::decompose(*c).final;
  return final == hangul::kFinalN || final == hangul::kFinalL;
}

// A bare 지 is left alone: after ㄴ it is mostly the ending -ㄴ지, or a
// misspelling such as 웬지 for 왠지.
bool isBoundNounPiece(std::string_view piece) {
  for (std::string_view noun : kBoundNouns) {
    if (!piece.starts_with(noun)) continue;
    std::string_view rest = piece.substr(noun.size());
    if (rest.empty() && noun != "지") return true;
    if (std::ranges::find(kParticles, rest) != kParticles.end()) return true;
  }
  return false;
}

// Whether a bound noun may follow the first cut bytes of word: an
// adnominal form (not the determiner 웬), or -기 before 때문.
bool mayPrecedeBoundNoun(std::string_view word, size_t cut) {
  std::string_view before = word.substr(0, cut);
  if (before.ends_with("기") && word.substr(cut).starts_with("때문")) return true;
  return endsAdnominal(word, cut) && before != "웬";
}

bool startsExistence(std::string_view piece) { return piece.starts_with("있") || piece.starts_with("없"); }

// Whether a cut at byte cut of word, with the next cut (or the end) at
// byte next, is one the rules allow.
bool allowedCut(std::string_view word, size_t cut, size_t next, bool existence) {
  std::string_view after = word.substr(cut, next - cut);
  return (existence && startsExistence(after)) || (mayPrecedeBoundNoun(word, cut) && isBoundNounPiece(after));
}

// The word with spaces at the given cuts when every cut is allowed and
// every piece passes, else empty.
std::string tryCuts(const std::string& word, const std::vector<size_t>& cuts, bool existence,
                    const SpellFunction& spell) {
  std::string spaced;
  size_t start = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    size_t end = i < cuts.size() ? cuts[i] : word.size();
    if (i < cuts.size() &&
        !allowedCut(word, cuts[i], i + 1 < cuts.size() ? cuts[i + 1] : word.size(), existence)) {
      return {};
    }
    std::string piece = word.substr(start, end - start);
    if (!spell(piece)) return {};
    if (!spaced.empty()) spaced += ' ';
    spaced += piece;
    start = end;
  }
  return spaced;
}

// The word cut at candidate places, fewest cuts first; before forms of
// 있다/없다 only when existence.
std::string splitWord(const std::string& word, bool existence, const SpellFunction& spell) {
  constexpr size_t kMaxCandidates = 6;
  std::vector<size_t> starts = syllableStarts(word);
  std::vector<size_t> candidates;
  for (size_t i = 1; i + 1 < starts.size(); ++i) {
    std::string_view rest = std::string_view(word).substr(starts[i]);
    bool boundNoun = mayPrecedeBoundNoun(word, starts[i]) &&
                     std::ranges::any_of(kBoundNouns, [&](auto n) { return rest.starts_with(n); });
    if (boundNoun || (existence && startsExistence(rest))) candidates.push_back(starts[i]);
  }
  if (candidates.empty() || candidates.size() > kMaxCandidates) return {};
  uint32_t all = (1u << candidates.size()) - 1;
  for (int count = 1; count <= static_cast<int>(candidates.size()); ++count) {
    for (uint32_t set = 1; set <= all; ++set) {
      if (std::popcount(set) != count) continue;
      std::vector<size_t> cuts;
      for (size_t i = 0; i < candidates.size(); ++i) {
        if (set & (1u << i)) cuts.push_back(candidates[i]);
      }
      std::string spaced = tryCuts(word, cuts, existence, spell);
      if (!spaced.empty()) return spaced;
    }
  }
  return {};
}

// The word with one blank where both halves pass, the longest first half
// first; empty when there is none.
std::string splitInTwo(const std::string& word, const SpellFunction& spell) {
  std::vector<size_t> starts = syllableStarts(word);
  for (size_t i = starts.size() - 2; i >= 1; --i) {
    std::string first = word.substr(0, starts[i]), second = word.substr(starts[i]);
    if (spell(first) && spell(second)) return first + " " + second;
  }
  return {};
}

}  // namespace

Correction chooseCorrection(const std::string& word, const SpellFunction& spell) {
  std::string spaced = splitWord(word, false, spell);
  if (!spaced.empty()) return {Mark::kSpacing, spaced, true};
  if (auto near = nearWord(word, spell)) return {Mark::kSpelling, *near};
  spaced = splitWord(word, true, spell);
  if (spaced.empty()) spaced = splitInTwo(word, spell);
  if (!spaced.empty()) return {Mark::kSpacing, spaced};
  return {Mark::kNoSuggestion, word};
}

}  // namespace speller
