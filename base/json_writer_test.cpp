/*
 * Checks appendJsonString against exact outputs for escapes, characters left as they are and
 * invalid UTF-8, then checks that maps come out with sorted keys and lists in their given order.
 */
#include "base/json_writer.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(JsonWriterTest, EscapesExactlyTheRequiredCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain 가나", R"("plain 가나")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\n\r\t", R"("\n\r\t")"},
      {"\b\f\x01\x1f\x7f", "\"\\u0008\\u000c\\u0001\\u001f\x7f\""},
      {"<a href='x'>&amp;</a>", R"("\u003ca href='x'\u003e\u0026amp;\u003c/a\u003e")"},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"a\xffz", R"("a\ufffdz")"},
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},  // a real U+FFFD stays itself
      {"\xC0\xAF", R"("\ufffd\ufffd")"},     // overlong
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // surrogate
      {"\xE2\x86", R"("\ufffd\ufffd")"},     // cut short
      {"↵", "\"↵\""},
  };
  for (const auto& [in, out] : cases) {
    // Tags each failure with the input that caused it.
    SCOPED_TRACE(in);
    std::string got;
    appendJsonString(got, in);
    EXPECT_EQ(got, out);
  }
}

TEST(JsonWriterTest, MapsAreCompactWithSortedKeys) {
  // std::map orders "filename" before "result", whatever the order in the initializer.
  EXPECT_EQ(writeJsonMap({{"result", "OK"}, {"filename", "a<b>.srt"}}),
            R"({"filename":"a\u003cb\u003e.srt","result":"OK"})");
  EXPECT_EQ(writeJsonMap({}), "{}");
  // Lists keep their order.
  EXPECT_EQ(writeJsonMapList({{{"name", "b"}}, {{"name", "a"}, {"lines", "2"}}}),
            R"([{"name":"b"},{"lines":"2","name":"a"}])");
  EXPECT_EQ(writeJsonMapList({}), "[]");
}

}  // namespace
}  // namespace base
