#include "speller/offline_jamo.h"

#include <gtest/gtest.h>

#include <set>

namespace speller {
namespace {

TEST(NearWord, FindsTheFirstPassingNeighbourConfusionsFirst) {
  struct Case {
    std::string word;
    std::set<std::string> known;
    std::optional<std::string> near;
  };
  const Case cases[] = {
      // One medial: a listed confusion goes before other edits.
      {"어의없다", {"어이없다", "어의없어"}, "어이없다"},
      {"금새", {"금세", "그새"}, "금세"},
      // A final added or dropped is one edit.
      {"설겆이", {"설거이"}, "설거이"},
      {"됬다", {"됐다"}, "됐다"},
      // Two edits only through a listed confusion (ㅚ/ㅙ, then the final).
      {"됬어", {"됀어"}, "됀어"},
      {"거너", {"고노"}, "고노"},
      // Two edits with no confusion are too far.
      {"가나", {"구누"}, std::nullopt},
      {"뷁뷁", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(nearWord(c.word, [&](const std::string& w) { return c.known.contains(w); }), c.near);
  }
}

TEST(NearWord, AsksTheDictionaryAtMostTheLimit) {
  int calls = 0;
  std::set<std::string> asked;
  EXPECT_FALSE(nearWord("가나다라마바사아자차", [&](const std::string& w) {
    ++calls;
    asked.insert(w);
    return false;
  }));
  EXPECT_EQ(calls, kMaxCandidateLookUps);
  EXPECT_FALSE(asked.contains("가나다라마바사아자차"));
}

TEST(IsNearSuggestion, OneJamoOrAListedConfusionWithOneMore) {
  struct Case {
    std::string word, suggestion;
    bool near;
  };
  const Case cases[] = {
      {"장관님", "장관임", true},       // one initial
      {"어의없다", "어이없다", true},   // ㅢ/ㅣ
      {"됬다", "됐다", true},           // ㅚ/ㅙ
      {"해야한다", "해야 한다", true},  // blanks only
      {"몇일", "며칠", false},          // a final moved: two edits, no confusion
      {"로비스트와", "로스트비프와", false},
      {"기숙학교", "국민학교", false},
      {"암적인", "암석인", true},  // one initial: shown, never filled in
      {"삼손", "삼촌", true},
      {"블레셋인에게", "인플레이션에게", false},
      {"갈데가", "갈 데가", true},
      {"abc", "abd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + " " + c.suggestion);
    EXPECT_EQ(isNearSuggestion(c.word, c.suggestion), c.near);
  }
}

}  // namespace
}  // namespace speller
