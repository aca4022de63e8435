#include "speller/hangul.h"

#include <gtest/gtest.h>

namespace speller::hangul {
namespace {

TEST(Hangul, DecomposesAndComposesEverySyllable) {
  // 한 = ㅎ(18) ㅏ(0) ㄴ(4); 가 = ㄱ ㅏ none; 힣 = the last syllable.
  EXPECT_EQ(decompose(U'한').initial, 18);
  EXPECT_EQ(decompose(U'한').medial, 0);
  EXPECT_EQ(decompose(U'한').final, kFinalN);
  EXPECT_EQ(decompose(U'가').final, kFinalNone);
  for (char32_t c = U'가'; c <= U'힣'; ++c) {
    ASSERT_EQ(compose(decompose(c)), c);
    ASSERT_EQ(syllableAt(utf8(c), 0), c);
  }
}

TEST(Hangul, ReadsSyllablesOnly) {
  EXPECT_EQ(syllableAt("a한", 1), U'한');
  EXPECT_EQ(syllableAt("ㄱ", 0), std::nullopt);  // a jamo, not a syllable
  EXPECT_EQ(syllableAt("한", 1), std::nullopt);
  EXPECT_EQ(syllableAt("\xED\x9E", 0), std::nullopt);  // cut short
  EXPECT_EQ(lastJamo("할")->final, kFinalL);
  EXPECT_EQ(lastJamo("ab"), std::nullopt);
  EXPECT_EQ(withLastFinal("낳다", kFinalNone), "낳다");  // the last syllable is 다
  EXPECT_EQ(withLastFinal("가", kFinalSs), "갔");
}

}  // namespace
}  // namespace speller::hangul
