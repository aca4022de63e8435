#include "documents/xml_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "documents/xml_reader.h"
#include "documents/xml_test_model.h"

namespace documents {
namespace {

using testing_model::Root;

std::string write(const Root& root) { return writeXmlRecords("doc", testing_model::kRoot, &root); }

TEST(XmlWriterTest, WritesEveryFieldOfAnEmptyModel) {
  EXPECT_EQ(write(Root{}),
            "<doc version=\"\">\n"
            "  <box id=\"\">\n"
            "    <name></name>\n"
            "    <leaf kind=\"\">\n"
            "      <note></note>\n"
            "    </leaf>\n"
            "  </box>\n"
            "</doc>");
}

TEST(XmlWriterTest, WritesTextsAttributesAndListsInTableOrder) {
  Root root;
  root.Text = "top";
  root.Version = "1";
  root.Box.ID = "b";
  root.Box.Text = "box text";
  root.Box.Name = "n";
  root.Box.Item.push_back({.Text = "", .Kind = "k1", .Note = "one"});
  root.Box.Item.push_back({.Text = "t2", .Kind = "", .Note = ""});
  EXPECT_EQ(write(root),
            "<doc version=\"1\">top\n"
            "  <box id=\"b\">box text\n"
            "    <name>n</name>\n"
            "    <leaf kind=\"\">\n"
            "      <note></note>\n"
            "    </leaf>\n"
            "    <item kind=\"k1\">\n"
            "      <note>one</note>\n"
            "    </item>\n"
            "    <item kind=\"\">t2\n"
            "      <note></note>\n"
            "    </item>\n"
            "  </box>\n"
            "</doc>");
}

TEST(XmlWriterTest, EscapesTextAndAttributesAlike) {
  Root root;
  root.Version = "a&b<c>d\"e'f\tg\nh\ri\x01j\xFFk\xE2\x86\xB5";
  root.Box.Name = root.Version;
  std::string escaped =
      "a&amp;b&lt;c&gt;d&#34;e&#39;f&#x9;g&#xA;h&#xD;i\xEF\xBF\xBDj\xEF\xBF\xBDk\xE2\x86\xB5";
  std::string out = write(root);
  EXPECT_TRUE(out.starts_with("<doc version=\"" + escaped + "\">\n")) << out;
  EXPECT_NE(out.find("<name>" + escaped + "</name>"), std::string::npos) << out;
}

TEST(XmlWriterTest, WhatItWritesReadsBack) {
  Root root;
  root.Version = "v \"1\" & 'x'";
  root.Box.Name = "\xED\x95\x9C <b> \t tab\r\n";
  root.Box.Item.push_back({.Text = "t", .Kind = "k", .Note = "line\nbreak"});
  Root again;
  ASSERT_TRUE(readXmlRecords(write(root), "doc", testing_model::kRoot, &again));
  EXPECT_EQ(again.Version, root.Version);
  EXPECT_EQ(again.Box.Name, root.Box.Name);
  ASSERT_EQ(again.Box.Item.size(), 1u);
  EXPECT_EQ(again.Box.Item[0].Kind, "k");
  EXPECT_EQ(again.Box.Item[0].Note, "line\nbreak");
}

}  // namespace
}  // namespace documents
