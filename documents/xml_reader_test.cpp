/*
 * Checks readXmlRecords against the small test model with the root name doc. It covers each
 * binding being filled, an element gathering only its own character data, repeated records merging
 * while lists grow, and unknown names being skipped. It also checks which strict forms are
 * accepted, which documents fail with which ReadingError, what an error carries, that nested
 * entity definitions never expand, and that reading stops at the root's end tag.
 */
#include "documents/xml_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "documents/reading_error.h"
#include "documents/xml_test_model.h"

namespace documents {
namespace {

using testing_model::Root;

// Makes a new Root on every call, since readXmlRecords wants a freshly made root, so no case sees
// values left by another; the error passes through unchanged.
base::Result<Root> read(std::string_view text) {
  Root root;
  auto r = readXmlRecords(text, "doc", testing_model::kRoot, &root);
  if (!r) return std::unexpected(r.error());
  return root;
}

TEST(XmlReaderTest, ReadsEveryBinding) {
  // The hexadecimal and decimal references name the same code point (0xD55C is 54620), so both
  // become the same three bytes in Name.
  auto doc = read(
      "<doc version=\"2\">top<box id=\"b1\"><name>N &amp; &lt;n&gt; &#xD55C;&#54620;</name>"
      "<leaf kind=\"k\">lt<note>leaf note</note></leaf>"
      "<item kind=\"1\"><note>one</note></item><item><note>two</note></item>"
      "boxtext</box></doc>");
  ASSERT_TRUE(doc) << doc.error().message;
  EXPECT_EQ(doc->Text, "top");
  EXPECT_EQ(doc->Version, "2");
  EXPECT_EQ(doc->Box.ID, "b1");
  EXPECT_EQ(doc->Box.Name, "N & <n> \xED\x95\x9C\xED\x95\x9C");
  EXPECT_EQ(doc->Box.Text, "boxtext");
  EXPECT_EQ(doc->Box.Leaf.Kind, "k");
  EXPECT_EQ(doc->Box.Leaf.Text, "lt");
  EXPECT_EQ(doc->Box.Leaf.Note, "leaf note");
  ASSERT_EQ(doc->Box.Item.size(), 2u);
  EXPECT_EQ(doc->Box.Item[0].Kind, "1");
  EXPECT_EQ(doc->Box.Item[0].Note, "one");
  // Each item element gets a new list entry, so the first entry's kind does not carry over to the
  // second.
  EXPECT_EQ(doc->Box.Item[1].Kind, "");
  EXPECT_EQ(doc->Box.Item[1].Note, "two");
}

TEST(XmlReaderTest, GathersOnlyTheElementsOwnCharacterData) {
  // CDATA content arrives as plain character data and &quot; and &apos; come through decoded. Text
  // inside name and leaf goes to their own frames, and x inside name is skipped because a string
  // child has no table of its own.
  auto doc = read(
      "<doc><box>a<name>n1<x>skipped</x>n2</name>b<![CDATA[<c&>]]>"
      "<leaf>inner</leaf>&quot;&apos;d</box></doc>");
  ASSERT_TRUE(doc) << doc.error().message;
  EXPECT_EQ(doc->Box.Text, "ab<c&>\"'d");
  EXPECT_EQ(doc->Box.Name, "n1n2");
  EXPECT_EQ(doc->Box.Leaf.Text, "inner");
}

TEST(XmlReaderTest, MergesRepeatedElementsIntoOneRecord) {
  auto doc = read(
      "<doc><box id=\"first\"><name>one</name><leaf kind=\"a\"><note>n</note></leaf>"
      "<item><note>1</note></item>text1</box>"
      "<box><name></name><leaf>lt</leaf><item><note>2</note></item></box>"
      "<box id=\"third\"><item><note>3</note></item>last</box></doc>");
  ASSERT_TRUE(doc) << doc.error().message;
  EXPECT_EQ(doc->Box.ID, "third");        // the last occurrence that carries it
  EXPECT_EQ(doc->Box.Name, "");           // the last child read, empty included
  EXPECT_EQ(doc->Box.Leaf.Kind, "a");     // kept: the second leaf has no kind
  EXPECT_EQ(doc->Box.Leaf.Note, "n");
  EXPECT_EQ(doc->Box.Leaf.Text, "lt");
  EXPECT_EQ(doc->Box.Text, "last");       // the last occurrence's text
  ASSERT_EQ(doc->Box.Item.size(), 3u);    // lists gather all occurrences
  EXPECT_EQ(doc->Box.Item[2].Note, "3");

  // The second box has no character data, yet its empty text is still moved into Text at its end
  // tag, so it replaces the first.
  auto emptied = read("<doc><box>was here</box><box></box></doc>");
  ASSERT_TRUE(emptied);
  EXPECT_EQ(emptied->Box.Text, "");
}

TEST(XmlReaderTest, SkipsUnknownChildrenWithTheirContentAndUnknownAttributes) {
  // Names are compared exactly, so Version, ID and Name match nothing. The box inside extra, and
  // the name and text inside unknown, are skipped with their parents, which leaves Box.Text empty.
  auto doc = read(
      "<doc other=\"x\" Version=\"case\"><extra><box id=\"inner\"><name>no</name></box></extra>"
      "<box ID=\"no\" id=\"yes\"><Name>no</Name><unknown><name>deep</name>t</unknown>"
      "<name>yes</name></box></doc>");
  ASSERT_TRUE(doc) << doc.error().message;
  EXPECT_EQ(doc->Version, "");
  EXPECT_EQ(doc->Box.ID, "yes");
  EXPECT_EQ(doc->Box.Name, "yes");
  EXPECT_EQ(doc->Box.Text, "");
}

// Trailing junk and a second root pass because the parser is stopped at the root's end tag. A
// declared entity that is never referenced passes too, since only a reference reaching the default
// handler fails.
TEST(XmlReaderTest, AcceptsWhatTheStrictFormAllows) {
  const char* cases[] = {
      "<doc/>",
      "<?xml version=\"1.0\"?><doc/>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc/>",
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><doc/>",
      "<?xml version='1.0' encoding='uTf-8'?><doc/>",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><doc/>",
      "<!DOCTYPE doc><!-- c --><?pi x?><doc><!-- in --><?pi?></doc>",
      "<!DOCTYPE doc [<!ENTITY e \"defined, never used\">]><doc/>",
      "<doc></doc>trailing junk &bad; <unclosed",
      "<doc></doc><second/>",
      "<doc a=\"&amp;&lt;&gt;&apos;&quot;&#65;&#x42;\"/>",
      "<doc>\xF0\x9F\x98\x80 \xEF\xBF\xBD</doc>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    auto doc = read(text);
    EXPECT_TRUE(doc) << doc.error().message;
  }
}

// Strings with NUL bytes are built with an explicit length of 12, because a const char* conversion
// stops at the first NUL. The two marked UTF-16 cases are cut there, which still leaves the
// two-byte mark that run refuses. An undefined name with no declaration is expat's own error and
// so kXmlSyntax. A declared entity is refused as kUnknownEntity even inside a skipped child, since
// the default handler ignores the skip depth.
TEST(XmlReaderTest, RefusesBadDocuments) {
  using enum ReadingError;
  struct Case {
    const char* name;
    std::string text;
    ReadingError reason;
  } cases[] = {
      {"empty", "", kXmlSyntax},
      {"no element", "<?xml version=\"1.0\"?><!-- only -->", kXmlSyntax},
      {"other root", "<xmeml/>", kWrongRoot},
      {"root name case", "<Doc/>", kWrongRoot},
      {"unclosed root", "<doc><box>", kXmlSyntax},
      {"version 1.1", "<?xml version=\"1.1\"?><doc/>", kUnsupportedVersion},
      {"encoding UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><doc/>", kUnsupportedEncoding},
      {"encoding ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><doc/>", kUnsupportedEncoding},
      {"encoding utf8", "<?xml version=\"1.0\" encoding=\"utf8\"?><doc/>", kUnsupportedEncoding},
      {"UTF-16BE mark", "\xFE\xFF\0<\0d\0o\0c\0/\0>", kNotUtf8},
      {"UTF-16LE mark", "\xFF\xFE<\0d\0o\0c\0/\0>\0", kNotUtf8},
      {"UTF-16 without mark", std::string("\0<\0d\0o\0c\0/\0>", 12), kNotUtf8},
      {"UTF-16LE without mark", std::string("<\0d\0o\0c\0/\0>\0", 12), kNotUtf8},
      {"bad UTF-8 in text", "<doc>\xFF</doc>", kXmlSyntax},
      {"bad UTF-8 in attribute", "<doc version=\"\xC3\"/>", kXmlSyntax},
      {"bad UTF-8 in comment", "<!-- \xE3\x80 --><doc/>", kXmlSyntax},
      {"surrogate bytes", "<doc>\xED\xA0\x80</doc>", kXmlSyntax},
      {"raw U+FFFE", "<doc>\xEF\xBF\xBE</doc>", kXmlSyntax},
      {"raw control", "<doc>\x01</doc>", kXmlSyntax},
      {"control reference", "<doc>&#1;</doc>", kXmlSyntax},
      {"U+FFFE reference", "<doc>&#xFFFE;</doc>", kXmlSyntax},
      {"NUL reference", "<doc version=\"&#0;\"/>", kXmlSyntax},
      {"undefined entity", "<doc>&nbsp;</doc>", kXmlSyntax},
      {"declared entity in content", "<!DOCTYPE doc [<!ENTITY e \"x\">]><doc>&e;</doc>", kUnknownEntity},
      {"declared entity in attribute", "<!DOCTYPE doc [<!ENTITY e \"x\">]><doc version=\"a&e;\"/>",
       kUnknownEntity},
      {"declared entity in a skipped child",
       "<!DOCTYPE doc [<!ENTITY e \"x\">]><doc><other>&e;</other></doc>", kUnknownEntity},
      {"external entity", "<!DOCTYPE doc [<!ENTITY e SYSTEM \"/etc/passwd\">]><doc>&e;</doc>",
       kExternalEntity},
      {"external parameter entity",
       "<!DOCTYPE doc [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x.dtd\"> %p;]><doc>&e;</doc>",
       kUnknownEntity},
      {"unquoted attribute", "<doc version=1.0/>", kXmlSyntax},
      {"mismatched tag", "<doc><box></leaf></doc>", kXmlSyntax},
      {"bad name character", "<doc 1a=\"x\"/>", kXmlSyntax},
      {"mark between attributes", "<doc version=\"1\"\xE2\x86\xB5id=\"2\"/>", kXmlSyntax},
      {"mark after the name", "<doc\xE2\x86\xB5version=\"1\"/>", kXmlSyntax},
      {"CDATA end in text", "<doc>a]]>b</doc>", kXmlSyntax},
      {"text before the root", "x<doc/>", kXmlSyntax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = read(c.text);
    // A read that succeeds against expectation ends the test here, before error() would be taken
    // from a result that holds a value.
    ASSERT_FALSE(doc);
    EXPECT_EQ(readingErrorOf(doc.error()), c.reason) << doc.error().message;
  }
}

// What varies within a reason travels beside it: the parser's words and the
// line where it stopped, the root name the reading wanted.
TEST(XmlReaderTest, ABadDocumentSaysWhereAndWhat) {
  // The mismatched end tag sits on the third line, so line is 3; detail holds expat's own words,
  // and message joins them with the line.
  auto syntax = read("<doc>\n<box>\n</leaf></doc>");
  ASSERT_FALSE(syntax);
  EXPECT_EQ(readingErrorOf(syntax.error()), ReadingError::kXmlSyntax);
  EXPECT_EQ(syntax.error().detail, "mismatched tag");
  EXPECT_EQ(syntax.error().line, 3u);
  EXPECT_EQ(syntax.error().message, "mismatched tag at line 3");
  auto root = read("<xmeml/>");
  ASSERT_FALSE(root);
  EXPECT_EQ(readingErrorOf(root.error()), ReadingError::kWrongRoot);
  // For a wrong root, the detail is the root name that was wanted, not the one found.
  EXPECT_EQ(root.error().detail, "doc");
  EXPECT_EQ(root.error().message, "root element is not doc");
}

// Nested definitions that would grow to gigabytes if expanded.
std::string billionLaughs(std::string_view use) {
  // l0 is the three bytes lol, and each later level names the one below ten times, so l1 expands
  // to 30 bytes and l9 to 3 × 10^9.
  std::string dtd = "<!DOCTYPE doc [<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    dtd += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) dtd += "&l" + std::to_string(i - 1) + ";";
    dtd += "\">";
  }
  return dtd + "]>" + std::string(use);
}

TEST(XmlReaderTest, RefusesBillionLaughsBeforeExpanding) {
  // In content, the default handler sees the unexpanded reference and fails. In attribute values,
  // expat expands before the start handler runs, so the amplification guard set in run is what
  // stops it.
  EXPECT_FALSE(read(billionLaughs("<doc>&l9;</doc>")));
  EXPECT_FALSE(read(billionLaughs("<doc version=\"&l9;\"/>")));
  EXPECT_FALSE(read(billionLaughs("<doc><box id=\"&l9;\">&l9;</box></doc>")));
  // Late in a large document, where a guard relative to the size read so far
  // would let it grow for long.
  std::string padding(4 << 20, ' ');
  // 4 << 20 is 4,194,304 bytes of spaces before the reference, and the reading must still fail.
  EXPECT_FALSE(read(billionLaughs("<doc>" + padding + "<box id=\"&l9;\"/></doc>")));
}

TEST(XmlReaderTest, StopsAtTheRootsEndTag) {
  // What follows the root is never looked at, however broken.
  auto doc = read("<doc version=\"1\"><box><name>n</name></box></doc>\xFF&undefined;<doc>");
  ASSERT_TRUE(doc) << doc.error().message;
  EXPECT_EQ(doc->Box.Name, "n");
}

}  // namespace
}  // namespace documents
