#include "documents/tag_stripper.h"

#include <gtest/gtest.h>

namespace documents {
namespace {

TEST(TagStripperTest, KeepsTheTextAndRemovesTheMarkup) {
  struct Case {
    std::string html;
    std::string text;
  } cases[] = {
      {"", ""},
      {"plain 텍스트", "plain 텍스트"},
      {"<font color=#ffff00>노랑</font>", "노랑"},
      {"<i>Hello</i>↵World", "Hello↵World"},
      {"I <3 you", "I <3 you"},
      {"< b>", "< b>"},
      {"<Tom> 안녕", " 안녕"},
      {"<안녕>", "<안녕>"},
      {"a<", "a<"},
      {"a</", "a</"},
      {"a</ b>", "a</ b>"},
      {"<!DOCTYPE x>y", "<!DOCTYPE x>y"},
      {"&nbsp;&amp;&lt;b&gt;", "&nbsp;&amp;&lt;b&gt;"},
      {"a<br/>b<BR>c", "abc"},
      {"<x-y:z>a</x-y:z>", "a"},
      {"<a title=\"1>2\" b='>' c=d>t</a>", "t"},
      {"<a b = \"x\" c>t", "t"},
      {"<p class=x>t", "t"},
      {"a<!-- <b>x</b> -->b", "ab"},
      {"a<script>if (a<b) x();</script>b", "ab"},
      {"a<STYLE>p{}</sTyLe >b", "ab"},
      {"a<script>x", "a"},
      {"<title>a<b>c</title>d", "a<b>cd"},
      {"<textarea>x</b></textarea>", "x</b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(stripTags(c.html), c.text);
  }
}

TEST(TagStripperTest, MalformedMarkupEndsTheOutput) {
  struct Case {
    std::string html;
    std::string text;
  } cases[] = {
      {"a<b =x>c", "a"}, {"a<b x\"y=1>c", "a"},      {"a<b x'=1>c", "a"}, {"a<b x<y>c", "a"},
      {"a<b", "a"},      {"a<b c=\"d>e", "a"},       {"a<b c=", "a"},     {"a<b c=d", "a"},
      {"a<!-- b", "a"},  {"<i>x</i>y<b =1>z", "xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(stripTags(c.html), c.text);
  }
}

}  // namespace
}  // namespace documents
