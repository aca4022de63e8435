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

}  // namespace
}  // namespace speller
