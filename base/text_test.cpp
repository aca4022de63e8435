#include "base/text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(TextTest, ComparesAndLowersAsciiLettersOnly) {
  EXPECT_TRUE(equalsIgnoreCase("UTF-8", "utf-8"));
  EXPECT_TRUE(equalsIgnoreCase("", ""));
  EXPECT_FALSE(equalsIgnoreCase("value", "values"));
  EXPECT_FALSE(equalsIgnoreCase("\xC3\x89", "\xC3\xA9"));  // É and é are not ASCII
  EXPECT_FALSE(equalsIgnoreCase("[", "{"));                 // '[' is not a letter
  EXPECT_EQ(toLowerAscii("Text/HTML; \xC3\x89"), "text/html; \xC3\x89");
}

TEST(TextTest, ReplacesEveryOccurrenceLeftToRight) {
  EXPECT_EQ(replaceAll("&amp;&amp;x&amp;", "&amp;", ""), "x");
  EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replaceAll("none", "x", "y"), "none");
  EXPECT_EQ(replaceAll("", "x", "y"), "");
  std::string out = "kept ";
  appendReplacingAll(out, "a<br>b", "<br>", "\n");
  EXPECT_EQ(out, "kept a\nb");
}

}  // namespace
}  // namespace base
