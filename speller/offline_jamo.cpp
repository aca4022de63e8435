#include "speller/offline_jamo.h"

#include <algorithm>
#include <array>
#include <vector>

#include "speller/hangul.h"
#include "speller/offline_split.h"

namespace speller {
namespace {

enum Slot { kInitial, kMedial, kFinal };
constexpr std::array<int, 3> kSlotSizes = {19, 21, 28};

struct Syllable {
  std::array<int, 3> jamo;  // initial, medial, final (0: none)
};

struct ConfusionSet {
  Slot slot;
  std::array<int, 3> members;  // -1 pads
};

// Indices in Unicode's order of initials, medials and finals.
constexpr ConfusionSet kConfusions[] = {
    {kMedial, {1, 5, -1}},     // ㅐ ㅔ
    {kMedial, {3, 7, -1}},     // ㅒ ㅖ
    {kMedial, {11, 10, 15}},   // ㅚ ㅙ ㅞ
    {kMedial, {4, 8, -1}},     // ㅓ ㅗ
    {kMedial, {19, 20, -1}},   // ㅢ ㅣ
    {kInitial, {12, 13, -1}},  // ㅈ ㅉ
    {kInitial, {0, 1, -1}},    // ㄱ ㄲ
    {kInitial, {3, 4, -1}},    // ㄷ ㄸ
    {kInitial, {7, 8, -1}},    // ㅂ ㅃ
    {kInitial, {9, 10, -1}},   // ㅅ ㅆ
    {kFinal, {19, 20, -1}},    // ㅅ ㅆ
};

bool confused(Slot slot, int a, int b) {
  if (a == b) return false;
  for (const ConfusionSet& set : kConfusions) {
    if (set.slot != slot) continue;
    bool hasA = std::ranges::find(set.members, a) != set.members.end();
    bool hasB = std::ranges::find(set.members, b) != set.members.end();
    if (hasA && hasB) return true;
  }
  return false;
}

// nullopt when the text holds anything but Hangul syllables (blanks are
// skipped).
std::optional<std::vector<Syllable>> decompose(std::string_view text) {
  std::vector<Syllable> out;
  while (!text.empty()) {
    CodePoint c = firstCodePoint(text);
    text.remove_prefix(std::max<size_t>(c.length, 1));
    if (c.value == U' ') continue;
    if (!hangul::isSyllable(c.value)) return std::nullopt;
    hangul::Jamo jamo = hangul::decompose(c.value);
    out.push_back({{jamo.initial, jamo.medial, jamo.final}});
  }
  return out;
}

std::string compose(const std::vector<Syllable>& syllables) {
  std::string out;
  for (const Syllable& s : syllables) {
    out += hangul::utf8(hangul::compose({s.jamo[kInitial], s.jamo[kMedial], s.jamo[kFinal]}));
  }
  return out;
}

struct Edit {
  size_t syllable;
  Slot slot;
  int to;
};

// Every single edit, listed confusions first (when confusionsOnly, only
// those), syllables left to right.
std::vector<Edit> singleEdits(const std::vector<Syllable>& word, bool confusionsOnly) {
  std::vector<Edit> confusions, others;
  for (size_t i = 0; i < word.size(); ++i) {
    for (int slot = kInitial; slot <= kFinal; ++slot) {
      int from = word[i].jamo[slot];
      for (int to = 0; to < kSlotSizes[slot]; ++to) {
        if (to == from) continue;
        Edit edit{i, static_cast<Slot>(slot), to};
        if (confused(edit.slot, from, to)) {
          confusions.push_back(edit);
        } else if (!confusionsOnly) {
          others.push_back(edit);
        }
      }
    }
  }
  confusions.insert(confusions.end(), others.begin(), others.end());
  return confusions;
}

}  // namespace

std::optional<std::string> nearWord(const std::string& word, const SpellFunction& spell) {
  auto syllables = decompose(word);
  if (!syllables || syllables->empty()) return std::nullopt;
  int lookUps = 0;
  auto tryWord = [&](const std::vector<Syllable>& candidate) -> std::optional<std::string> {
    ++lookUps;
    std::string text = compose(candidate);
    if (spell(text)) return text;
    return std::nullopt;
  };
  auto apply = [](std::vector<Syllable> s, const Edit& e) {
    s[e.syllable].jamo[e.slot] = e.to;
    return s;
  };
  const std::vector<Edit> singles = singleEdits(*syllables, false);
  for (const Edit& edit : singles) {
    if (lookUps >= kMaxCandidateLookUps) return std::nullopt;
    if (auto found = tryWord(apply(*syllables, edit))) return found;
  }
  for (const Edit& confusion : singleEdits(*syllables, true)) {
    std::vector<Syllable> confusedWord = apply(*syllables, confusion);
    for (const Edit& edit : singles) {
      if (edit.syllable == confusion.syllable && edit.slot == confusion.slot) continue;
      if (lookUps >= kMaxCandidateLookUps) return std::nullopt;
      if (auto found = tryWord(apply(confusedWord, edit))) return found;
    }
  }
  return std::nullopt;
}

}  // namespace speller
