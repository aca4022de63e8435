#include "base/utf8.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Utf8Test, AcceptsOnlyWellFormedSequences) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"ascii", true},
      {"가↵\xF0\x9F\x98\x80", true},
      {"\xEF\xBB\xBF", true},
      {"\xEF\xBB", false},
      {"\x80", false},
      {"\xC1\xBF", false},
      {"\xE0\x9F\xBF", false},
      {"\xED\xBF\xBF", false},
      {"\xF4\x90\x80\x80", false},
      {"\xF5\x80\x80\x80", false},
      {"\xB0\xA1", false},  // EUC-KR 가
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(isValidUtf8(text), valid);
  }
  EXPECT_EQ(replaceInvalidUtf8("a\xB0\xA1z"), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

TEST(Utf8Test, EncodesAndDecodesEachLength) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'a', "a"}, {0xE9, "\xC3\xA9"}, {0xAC00, "\xEA\xB0\x80"}, {0x1F600, "\xF0\x9F\x98\x80"},
  };
  for (const auto& [cp, bytes] : cases) {
    SCOPED_TRACE(bytes);
    std::string out;
    appendUtf8(out, cp);
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(decodeUtf8Sequence(bytes, validUtf8SequenceLength(bytes)), cp);
  }
}

}  // namespace
TEST(PrintableText, EscapesInvalidBytesAndControlCharactersOnly) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"movie 자막.srt", "movie 자막.srt"},
      {"a\xff\xfe" "b.srt", "a\\xff\\xfeb.srt"},
      {"line\nbreak\r\x1b[31m", "line\\x0abreak\\x0d\\x1b[31m"},
      {"del\x7f c1\xc2\x85", "del\\x7f c1\\xc2\\x85"},
      {"cut \xea\xb0", "cut \\xea\\xb0"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(printableText(c.in), c.out);
  }
}

}  // namespace base
