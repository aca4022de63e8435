/*
 * Table tests for parseUrlEncoded and decodeUrlPiece. Each case is traced under its own input, so
 * a failing case names itself.
 */
#include "server/url_form.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace server {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields are copied out in the multimap's order, by key and then by insertion, which is why
// "a" comes before "a b".
Fields parse(std::string_view text) {
  std::multimap<std::string, std::string> fields;
  parseUrlEncoded(text, fields);
  return Fields(fields.begin(), fields.end());
}

TEST(UrlFormTest, SplitsFieldsAsBrowsersAndTheLibraryDo) {
  struct Case {
    std::string text;
    Fields fields;
  } cases[] = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"a=b=c", {{"a", "c"}}},
      {"a==b", {{"a", "b"}}},
      {"=b", {{"b", ""}}},
      {"a", {{"a", ""}}},
      {"a=", {{"a", ""}}},
      {"=&&=", {}},
      {"a=1&a=2&a=1", {{"a", "1"}, {"a", "2"}}},
      {" a = 1 &\tb=2\t", {{"a", "1"}, {"b", "2"}}},
      {"a=x+y&a+b=%20", {{"a", "x y"}, {"a b", " "}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse(c.text), c.fields);
  }
}

TEST(UrlFormTest, DecodesEscapes) {
  struct Case {
    std::string piece;
    std::string text;
  } cases[] = {
      {"%EC%95%88", "안"},
      {"%ec%95%88x", "안x"},
      {"%u C5%", "%u C5%"},
      {"%uC548%u0041", "안A"},
      {"%uD800z", "z"},
      {"%4", "%4"},
      {"%G1%", "%G1%"},
      {"%00", std::string(1, '\0')},
      {"100%25+", "100% "},
  };
  // The cases cover lower-case hex, a dropped surrogate, short or bad escapes kept as literals,
  // and a decoded NUL byte.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    EXPECT_EQ(decodeUrlPiece(c.piece), c.text);
  }
}

}  // namespace
}  // namespace server
