#include "speller/offline_ranking.h"

#include <gtest/gtest.h>

#include <set>

namespace speller {
namespace {

// A stand-in dictionary: the words it knows.
SpellFunction knows(std::set<std::string> words) {
  return [words = std::move(words)](const std::string& w) { return words.contains(w); };
}

struct Case {
  std::string word;
  Mark mark;
  std::string text;
  bool fill = false;
};

void expectCorrections(const std::vector<Case>& cases, const SpellFunction& spell) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Correction got = chooseCorrection(c.word, spell);
    EXPECT_EQ(got.mark, c.mark);
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.fill, c.fill);
  }
}

// Only the spacing rule's cut before a bound noun fills the edit field; the
// rest is shown when near, else the word is left for a look.
TEST(ChooseCorrection, FillsOnlyTheBoundNounCutAndShowsOnlyNearWords) {
  SpellFunction spell =
      knows({"할", "수", "있어", "먹을", "없다", "수없다", "갈", "데", "데가", "없는", "재미", "어이없다",
             "이런", "거", "금세", "장관", "임", "로스트비프와", "어의"});
  expectCorrections(
      {
          {"할수", Mark::kSpacing, "할 수", true},
          {"갈데가", Mark::kSpacing, "갈 데가", true},
          {"이런거", Mark::kSpacing, "이런 거", true},
          // Cuts before 있다/없다 and other splits in two are shown only.
          {"할수있어", Mark::kSpacing, "할 수 있어"},
          {"먹을수없다", Mark::kSpacing, "먹을 수 없다"},
          {"갈데없는", Mark::kSpacing, "갈 데 없는"},
          {"재미있어", Mark::kSpacing, "재미 있어"},
          {"장관임", Mark::kSpacing, "장관 임"},
          // A near word goes before a split: 어의 없다 would pass.
          {"어의없다", Mark::kSpelling, "어이없다"},
          {"금새", Mark::kSpelling, "금세"},
          // Too far to show, or nothing: the word stays.
          {"로비스트와", Mark::kNoSuggestion, "로비스트와"},
          {"할수있어욤", Mark::kNoSuggestion, "할수있어욤"},
          {"웬거야", Mark::kNoSuggestion, "웬거야"},
          {"뷁", Mark::kNoSuggestion, "뷁"},
      },
      spell);
}

}  // namespace
}  // namespace speller
