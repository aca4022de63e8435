#include "base/text_list.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using namespace std::string_literals;

TEST(TextListTest, KeepsEveryTextWithItsBoundsEmptyOnesIncluded) {
  const std::vector<std::string> texts = {"", "안녕", "", "a\0b"s, "끝↵줄", ""};
  TextList list(texts);
  ASSERT_EQ(list.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(list[i], texts[i]) << i;
  EXPECT_EQ(list.toVector(), texts);
  EXPECT_EQ(list.bytes(), 6u + 3u + 9u);

  TextList inPlace;
  for (const std::string& text : texts) {
    inPlace.tail() += text;
    inPlace.close();
  }
  EXPECT_EQ(inPlace, list);
  EXPECT_EQ((TextList{"", "안녕"}).toVector(), (std::vector<std::string>{"", "안녕"}));
  EXPECT_TRUE(TextList().empty());
}

}  // namespace
}  // namespace base
