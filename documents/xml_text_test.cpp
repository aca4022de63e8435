#include "documents/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace documents {
namespace {

TEST(XmlTextTest, TrimsUnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"  a b  ", "a b"},
      {"\t\r\n\v\fa\t\r\n\v\f", "a"},
      {"\xC2\xA0" "a" "\xC2\xA0", "a"},                    // U+00A0
      {"\xE3\x80\x80" "a" "\xE3\x80\x80", "a"},            // U+3000
      {"\xC2\x85\xE1\x9A\x80" "a" "\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9", "a"},
      {"\xE2\x80\xAF\xE2\x81\x9F" "a" "\xE2\x80\x80", "a"},
      {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},            // U+200B is no space
      {"\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a"},            // nor is U+FEFF
      {"a \xE2\x86\xB5", "a \xE2\x86\xB5"},                // nor the line-break mark
      {" \xA0", "\xA0"},                                   // a stray byte stops trimming
      {"\xE3\x80 a", "\xE3\x80 a"},
      {"  \xC2\xA0\xE3\x80\x80 ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(trimUnicodeSpace(c.in), c.out);
  }
}

TEST(XmlTextTest, EscapesLikeTheWriter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain \xED\x95\x9C\xEA\xB8\x80", "plain \xED\x95\x9C\xEA\xB8\x80"},
      {"a&b<c>d", "a&amp;b&lt;c&gt;d"},
      {"\"q\" 'a'", "&#34;q&#34; &#39;a&#39;"},
      {"\t\n\r", "&#x9;&#xA;&#xD;"},
      {"\xE2\x86\xB5", "\xE2\x86\xB5"},
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
      {"\x01\x0B\x0C\x1F\x7F", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\x7F"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate: three bad bytes
      {"x\xFFy\xC3", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out = "<";
    appendXmlEscaped(out, c.in);
    EXPECT_EQ(out, "<" + c.out);
  }
}

}  // namespace
}  // namespace documents
