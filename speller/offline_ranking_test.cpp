#include "speller/offline_ranking.h"

#include <gtest/gtest.h>

#include <set>

namespace speller {
namespace {

// A stand-in dictionary: the words it knows.
SpellFunction knows(std::set<std::string> words) {
  return [words = std::move(words)](const std::string& w) { return words.contains(w); };
}

const SpellFunction kKnowsAll = [](const std::string&) { return true; };

struct Case {
  std::string word;
  std::vector<std::string> suggestions;  // in the dictionary's order
  Mark mark;
  std::string text;
};

void expectCorrections(const std::vector<Case>& cases, const SpellFunction& spell) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Correction got = chooseCorrection(c.word, c.suggestions, spell);
    EXPECT_EQ(got.mark, c.mark);
    EXPECT_EQ(got.text, c.text);
  }
}

TEST(ChooseCorrection, RanksBoundNounSpacingFirstAndNothingElse) {
  expectCorrections(
      {
          // Both halves of "안 되요" pass, but 되 is no bound noun.
          {"안되요", {"안돼요", "안되오", "안 되요", "안되 요"}, Mark::kSpelling, "안돼요"},
          {"할수", {"하수", "하술", "홀수", "할 수"}, Mark::kSpacing, "할 수"},
          {"갈데가", {"갈대가", "갈다가", "갈 데가"}, Mark::kSpacing, "갈 데가"},
          {"먹을것이", {"먹을 것이"}, Mark::kSpacing, "먹을 것이"},
          {"할뿐이야", {"할인이야", "할 뿐이야"}, Mark::kSpacing, "할 뿐이야"},
          {"갈때문에", {"갈 때문에"}, Mark::kSpacing, "갈 때문에"},
          // Not after an adnominal ending (가 has no final ㄴ or ㄹ).
          {"가수가", {"가수다", "가 수가"}, Mark::kSpelling, "가수다"},
          // 수 followed by something that is not a particle.
          {"할수많은", {"할수많다", "할 수많은"}, Mark::kSpelling, "할수많다"},
          // A suggestion that changes a letter as well as inserting a space.
          {"할슈", {"할 수"}, Mark::kSpelling, "할 수"},
          {"금새", {"금세", "그새", "금 새"}, Mark::kSpelling, "금세"},
          {"뷁뷁", {}, Mark::kNoSuggestion, "뷁뷁"},
      },
      kKnowsAll);
}

TEST(ChooseCorrection, SplitsBeforeBoundNounsAndExistenceOnlyWhenEveryPiecePasses) {
  SpellFunction spell = knows({"할", "수", "있어", "먹을", "없다", "수없다", "갈", "데", "없는", "재미"});
  expectCorrections(
      {
          {"할수있어", {"할딱이어"}, Mark::kSpacing, "할 수 있어"},
          // The dictionary's own one-space answer leaves "수없다", no particle.
          {"먹을수없다", {"먹을 수없다", "먹을거리다"}, Mark::kSpacing, "먹을 수 없다"},
          {"갈데없는", {"간데없는"}, Mark::kSpacing, "갈 데 없는"},
          {"재미있어", {}, Mark::kSpacing, "재미 있어"},
          // A piece that does not pass: "있어욤".
          {"할수있어욤", {"할수있어요"}, Mark::kSpelling, "할수있어요"},
          {"할수있어욤", {}, Mark::kNoSuggestion, "할수있어욤"},
      },
      spell);
}

}  // namespace
}  // namespace speller
