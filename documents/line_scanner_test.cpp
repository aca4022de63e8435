#include "documents/line_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace documents {
namespace {

using Lines = std::vector<std::string_view>;

TEST(LineScannerTest, CutsAtLineFeedsAndDropsOneCarriageReturn) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\r\n", {"a\r"}},
      {"\n\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScannedLines got = scanLines(c.text);
    EXPECT_TRUE(got.complete);
    EXPECT_EQ(got.lines, c.lines);
  }
}

TEST(LineScannerTest, StopsAtTheFirstLineOverTheLimit) {
  std::string fits(kMaxLineWithEnd - 1, 'x');       // with its LF: exactly the limit
  std::string too_long(kMaxLineWithEnd, 'y');       // with its LF: one over
  ScannedLines got = scanLines("a\n" + fits + "\n" + too_long + "\nb\n");
  EXPECT_FALSE(got.complete);
  ASSERT_EQ(got.lines.size(), 2u);
  EXPECT_EQ(got.lines[1].size(), fits.size());

  // A last line without LF may hold one byte less.
  EXPECT_TRUE(scanLines(std::string(kMaxLineWithEnd - 1, 'z')).complete);
  EXPECT_FALSE(scanLines(std::string(kMaxLineWithEnd, 'z')).complete);
}

}  // namespace
}  // namespace documents
