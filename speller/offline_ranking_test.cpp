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
          {"그렇기때문에", {"그렇기 때문에"}, Mark::kSpacing, "그렇기 때문에"},
          {"할때", {"핥대", "할애", "한때", "할래", "할 때"}, Mark::kSpacing, "할 때"},
          {"이런거", {"이러건", "이런가", "이런 거"}, Mark::kSpacing, "이런 거"},
          {"먹은지가", {"먹은 지가"}, Mark::kSpacing, "먹은 지가"},
          // A bare 지, and the determiner 웬, take no bound noun.
          {"웬지", {"왠지", "웨지", "웬 지"}, Mark::kSpelling, "왠지"},
          {"볼지", {"벌지", "볼 지"}, Mark::kSpelling, "벌지"},
          {"웬거야", {"왠거야", "웬 거야"}, Mark::kSpelling, "왠거야"},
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
  SpellFunction spell =
      knows({"할", "수", "있어", "먹을", "없다", "수없다", "갈", "데", "없는", "재미", "어의"});
  expectCorrections(
      {
          {"할수있어", {"할딱이어"}, Mark::kSpacing, "할 수 있어"},
          // The dictionary's own one-space answer leaves "수없다", no particle.
          {"먹을수없다", {"먹을 수없다", "먹을거리다"}, Mark::kSpacing, "먹을 수 없다"},
          {"갈데없는", {}, Mark::kSpacing, "갈 데 없는"},
          // A suggestion that mends one syllable goes before a split.
          {"갈데없는", {"간데없는"}, Mark::kSpelling, "간데없는"},
          {"어의없다", {"어이없다", "어의었다", "어의 없다"}, Mark::kSpelling, "어이없다"},
          {"할수있어", {"할수있다"}, Mark::kSpelling, "할수있다"},
          {"재미있어", {}, Mark::kSpacing, "재미 있어"},
          // A piece that does not pass: "있어욤".
          {"할수있어욤", {"할수있어요"}, Mark::kSpelling, "할수있어요"},
          {"할수있어욤", {}, Mark::kNoSuggestion, "할수있어욤"},
      },
      spell);
}

}  // namespace
}  // namespace speller
