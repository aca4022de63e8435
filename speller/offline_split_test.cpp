#include "speller/offline_split.h"

#include <gtest/gtest.h>

namespace speller {
namespace {

// The pieces as text, looked-up words in [brackets], #[marked] after a number.
std::string shown(std::string_view text) {
  std::string out;
  std::string joined;
  for (const TextPiece& piece : splitForLookUp(text)) {
    joined += piece.text;
    std::string open = piece.afterNumber ? "#[" : "[";
    out += piece.lookUp ? open + std::string(piece.text) + "]" : std::string(piece.text);
  }
  EXPECT_EQ(joined, text) << "the pieces must give the text back";
  return out;
}

TEST(SplitForLookUp, LooksUpHangulWordsOnly) {
  struct Case {
    std::string text;
    std::string pieces;
  };
  const Case cases[] = {
      {"", ""},
      {"할수있어 그런데", "[할수있어] [그런데]"},
      {"  두  칸  ", "  [두]  [칸]  "},
      {"\"몇일이야?\" '금새'", "\"[몇일이야]?\" '[금새]'"},
      {"“안되요”… 「됬다」!", "“[안되요]”… 「[됬다]」!"},
      {"뭐?진짜...응", "[뭐]?[진짜]...[응]"},
      {"-설겆이-", "-[설겆이]-"},
      {"첫줄↵둘째줄", "[첫줄]↵[둘째줄]"},
      {"<i>할줄</i> 알아", "<i>[할줄]</i> [알아]"},
      {"<font color=\"#fff\" face='맑은 고딕'>갈데가</font>",
       "<font color=\"#fff\" face='맑은 고딕'>[갈데가]</font>"},
      {"<b 안되 c>d", "<b 안되 c>d"},  // a tag, as the document readers see it
      {"a < b 안되 > c", "a < b [안되] > c"},
      {"3개월 TV를 OK 2024년 ㅋㅋ 아ㅋㅋ 漢字 カナ", "3#[개월] TV를 OK 2024#[년] ㅋㅋ 아ㅋㅋ 漢字 カナ"},
      // Hangul glued to a number or a percentage; not in the middle of a word.
      {"3년만에 63%로 50% 로 1층2호 A3씩", "3#[년만에] 63%#[로] 50% [로] 1층2호 A3씩"},
      {"Ｋ팝 안녕🙂하세요", "Ｋ팝 [안녕]🙂[하세요]"},
      {"&nbsp;안되&amp;", "&nbsp;[안되]&amp;"},
      {std::string("\xff안되\xc0"), std::string("\xff[안되]\xc0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown(c.text), c.pieces);
  }
}

TEST(SplitForLookUp, AnUnclosedTagIsText) {
  EXPECT_EQ(shown("<i 안되"), "<i [안되]");
  EXPECT_EQ(shown("<i title=\">\" 안되"), "<i title=\">\" [안되]");
}

}  // namespace
}  // namespace speller
