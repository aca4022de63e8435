#include "documents/finalcut.h"

#include <gtest/gtest.h>

#include <string>

#include "documents/checked_file_test_fixture.h"
#include "documents/savers.h"

namespace documents {
namespace {

const std::string kMark = "\xE2\x86\xB5";  // the line-break mark

// Four asset clips, the second with an empty text; a title and a gap that
// stand in the spine itself; a text over two lines; attributes and children
// the model does not hold.
const std::string kUpload =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE fcpxml>\n"
    "<fcpxml version=\"1.8\">\n"
    "  <import-options>\n"
    "    <option key=\"copy assets\" value=\"0\"/>\n"
    "  </import-options>\n"
    "  <resources>\n"
    "    <format id=\"r1\" name=\"FFVideoFormat1080p30\" frameDuration=\"100/3000s\" "
    "width=\"1920\" height=\"1080\"/>\n"
    "    <effect id=\"r2\" name=\"Basic Title\" uid=\".../Basic Title.moti\"/>\n"
    "  </resources>\n"
    "  <library location=\"file:///x\">\n"
    "    <event name=\"Event\" uid=\"u1\">\n"
    "      <project name=\"Project &amp; co\" uid=\"u2\">\n"
    "        <sequence duration=\"10s\" format=\"r1\" tcStart=\"0s\" tcFormat=\"NDF\">\n"
    "          <spine>\n"
    "            <asset-clip name=\"c1\" offset=\"0s\" ref=\"r3\" duration=\"2s\" start=\"0s\">\n"
    "              <title lane=\"1\" name=\"T1\" ref=\"r2\" offset=\"0s\" start=\"0s\" "
    "duration=\"2s\">\n"
    "                <param name=\"Position\" key=\"9999/999166631/999166633/1/100/101\" "
    "value=\"0 -400\"/>\n"
    "                <text>\n"
    "                  <text-style ref=\"ts1\">Hello &amp; &lt;world&gt; 'a' \"b\""
    "</text-style>\n"
    "                </text>\n"
    "                <text-style-def id=\"ts1\">\n"
    "                  <text-style font=\"Apple SD &amp; Gothic\" fontSize=\"50\" "
    "fontColor=\"1 1 1 1\" alignment=\"center\"/>\n"
    "                </text-style-def>\n"
    "              </title>\n"
    "            </asset-clip>\n"
    "            <asset-clip name=\"c2\">\n"
    "              <title><text><text-style ref=\"ts2\"></text-style></text></title>\n"
    "            </asset-clip>\n"
    "            <title name=\"loose\"><text><text-style>outside</text-style></text></title>\n"
    "            <asset-clip name=\"c3\">\n"
    "              <title>\n"
    "                <text>\n"
    "                  <text-style ref=\"ts3\">Line one\n"
    "Line two</text-style>\n"
    "                </text>\n"
    "              </title>\n"
    "            </asset-clip>\n"
    "            <gap name=\"Gap\"/>\n"
    "            <asset-clip name=\"c4\"><title><text><text-style ref=\"ts4\">  blanks kept  "
    "</text-style></text></title></asset-clip>\n"
    "          </spine>\n"
    "        </sequence>\n"
    "      </project>\n"
    "    </event>\n"
    "  </library>\n"
    "</fcpxml>\n";

const std::string kStyle0 =
    "<text-style-def id=\"\"><text-style alignment=\"\" fontColor=\"\" font=\"\" fontSize=\"\" "
    "lineSpacing=\"\" baseline=\"\" strokeColor=\"\" strokeWidth=\"\"></text-style>"
    "</text-style-def>";

std::string clip(const std::string& clipAttributes, const std::string& titleAttributes,
                 const std::string& run, const std::string& styleDef = kStyle0) {
  return "<asset-clip " + clipAttributes + "><title " + titleAttributes + "><text>" + run +
         "</text>" + styleDef + "</title></asset-clip>";
}

const std::string kTitle0 =
    "lane=\"\" name=\"\" ref=\"\" offset=\"\" start=\"\" duration=\"\"";

// The checked file of kUpload with the given texts of clips 1, 3 and 4.
std::string checkedFile(const std::string& t1, const std::string& t3, const std::string& t4) {
  return "<fcpxml version=\"1.8\"><import-options><option value=\"0\" key=\"copy assets\">"
         "</option></import-options><resources><format id=\"r1\" frameDuration=\"100/3000s\" "
         "width=\"1920\" height=\"1080\"></format><asset id=\"\" src=\"\" format=\"\" "
         "duration=\"\" name=\"\" hasAudio=\"\" hasVideo=\"\"></asset><effect id=\"r2\" "
         "name=\"Basic Title\" uid=\".../Basic Title.moti\"></effect></resources>"
         "<library><event><project name=\"Project &amp; co\"><sequence duration=\"10s\" "
         "format=\"r1\" tcStart=\"0s\"><spine>" +
         clip("name=\"c1\" start=\"0s\" offset=\"0s\" duration=\"2s\" ref=\"r3\"",
              "lane=\"1\" name=\"T1\" ref=\"r2\" offset=\"0s\" start=\"0s\" duration=\"2s\"",
              "<text-style ref=\"ts1\">" + t1 + "</text-style>",
              "<text-style-def id=\"ts1\"><text-style alignment=\"center\" "
              "fontColor=\"1 1 1 1\" font=\"Apple SD  Gothic\" fontSize=\"50\" lineSpacing=\"\" "
              "baseline=\"\" strokeColor=\"\" strokeWidth=\"\"></text-style></text-style-def>") +
         clip("name=\"c2\" start=\"\" offset=\"\" duration=\"\" ref=\"\"", kTitle0,
              "<text-style ref=\"ts2\"></text-style>") +
         clip("name=\"c3\" start=\"\" offset=\"\" duration=\"\" ref=\"\"", kTitle0,
              "<text-style ref=\"ts3\">" + t3 + "</text-style>") +
         clip("name=\"c4\" start=\"\" offset=\"\" duration=\"\" ref=\"\"", kTitle0,
              "<text-style ref=\"ts4\">" + t4 + "</text-style>") +
         "</spine></sequence></project></event></library></fcpxml>";
}

std::vector<std::string> eligible(std::string_view upload) {
  auto doc = readFinalcutXML(removeFinalcutXMLIndent(upload));
  EXPECT_TRUE(doc) << doc.error().message;
  std::vector<std::string> texts;
  if (doc) {
    for (const std::string* t : finalcutEligibleTexts(*doc)) texts.push_back(*t);
  }
  return texts;
}

TEST(FinalcutTest, NormalisesLinesBeforeReading) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  <a>\r\n\t<b>x</b>\n</a>", "<a><b>x</b></a>"},
      {"<t>one\ntwo</t>", "<t>one" + kMark + "two</t>"},
      {"<t>one\n\ntwo</t>", "<t>one" + kMark + "two</t>"},             // an empty line is lost
      {"<t>one\n   \ntwo</t>", "<t>one" + kMark + kMark + "two</t>"},  // blanks keep the break
      {"<a>  \n<b/>", "<a>  " + kMark + "<b/>"},                       // blanks after '>'
      {"<a\nb=\"1\">", "<a" + kMark + "b=\"1\">"},
      {"<a>\r\n", "<a>"},
      {"<a>\n" + std::string(70000, 'x') + "\n<b/>", "<a>"},           // stops at a long line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 60));
    EXPECT_EQ(removeFinalcutXMLIndent(c.in), c.out);
  }
}

TEST(FinalcutTest, EligibleTextsAreNonEmptyRunsOfAssetClips) {
  EXPECT_EQ(eligible(kUpload),
            (std::vector<std::string>{"Hello & <world> 'a' \"b\"", "Line one" + kMark + "Line two",
                                      "  blanks kept  "}));
}

TEST(FinalcutTest, TheLastRunReadUnderAClipIsItsText) {
  std::string doc =
      "<fcpxml><library><event><project><sequence><spine><asset-clip>"
      "<title><text><text-style ref=\"a\">first</text-style>"
      "<text-style ref=\"b\">second</text-style></text></title>"
      "<title><text><text-style>third</text-style></text></title>"
      "</asset-clip></spine></sequence></project></event></library></fcpxml>";
  EXPECT_EQ(eligible(doc), std::vector<std::string>{"third"});
  auto read = readFinalcutXML(doc);
  ASSERT_TRUE(read);
  std::string out = writeFinalcutXML(*read);
  EXPECT_NE(out.find("<title lane=\"\" name=\"\" ref=\"\" offset=\"\" start=\"\" duration=\"\">\n"
                     "                <text>\n"
                     "                  <text-style ref=\"b\">third</text-style>\n"
                     "                </text>\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("<title"), out.rfind("<title"));
}

TEST(FinalcutTest, PostProcessingChangesOnlyTextStyleLines) {
  std::string indented =
      "<fcpxml version=\"&amp;\">\n"
      "  <spine>a" + kMark + "\n"
      "    <text-style ref=\"&#39;\">x &amp; &lt;y&gt; &#39;&apos; &#34;&quot; " + kMark +
      " z </text-style>\n"
      "    <text-style-def id=\"&amp;\">\n"
      "  </spine>\n"
      "</fcpxml>";
  auto out = replaceFinalcutXMLSpecialCharacter(indented);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out,
            "<fcpxml version=\"&amp;\"><spine>a" + kMark +
                "<text-style ref=\"'\">x  y '' \"\" \n z </text-style>"
                "<text-style-def id=\"\"></spine></fcpxml>");
}

// Turning "&#34;" into a plain double quote inside an attribute value would
// end the value early and leave a checked file that no reader takes.
TEST(FinalcutTest, DoubleQuoteInAnAttributeValueStaysEscaped) {
  auto out = replaceFinalcutXMLSpecialCharacter(
      "<fcpxml version=\"\">\n"
      "  <text-style ref=\"&#34;a&#34;\">say &#34;hi&#34; &quot;</text-style>\n"
      "  <text-style-def id=\"x\">\n"
      "    <text-style font=\"My &#34;Font&#34; &#39;1&#39;\" fontSize=\"&quot;\"></text-style>\n"
      "  </text-style-def>\n"
      "</fcpxml>");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out,
            "<fcpxml version=\"\"><text-style ref=\"&#34;a&#34;\">say \"hi\" \"</text-style>"
            "<text-style-def id=\"x\"><text-style font=\"My &#34;Font&#34; '1'\" "
            "fontSize=\"&quot;\"></text-style></text-style-def></fcpxml>");
  EXPECT_TRUE(readFinalcutXML(*out));
}

TEST(FinalcutTest, ReadingFailuresAndEmptyTextsGiveNoTexts) {
  const std::string cases[] = {
      "",
      "<xmeml version=\"4\"><sequence/></xmeml>",
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><fcpxml/>",
      "<fcpxml version=\"1.8\">\n<library\nlocation=\"x\"></library></fcpxml>",
      "<fcpxml><library><event><project><sequence><spine><asset-clip><title><text>"
      "<text-style></text-style></text></title></asset-clip><title><text><text-style>loose"
      "</text-style></text></title></spine></sequence></project></event></library></fcpxml>",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(finalcutDocumentTexts(text).value_or(std::vector<std::string>{}),
              std::vector<std::string>{});
  }
}

class FinalcutSaveTest : public WorkDirTest {};

TEST_F(FinalcutSaveTest, WritesTheCheckedFileByteForByteAndPrintsNothing) {
  putWorkFile("movie.fcpxml", kUpload);
  testing::internal::CaptureStdout();
  auto reply = saveFinalcutData(work(), "[{\"idx\":0,\"value\":\"Hi & <you> 'x' \\\"y\\\"\"},"
                                "{\"idx\":0,\"value\":\"A" + kMark + "B\"},"
                                "{\"idx\":0,\"value\":\" c \"}]",
                                "movie.fcpxml", "movie_checked.fcpxml");
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(reply.has_value());
  EXPECT_EQ(workFile("movie_checked.fcpxml"), checkedFile("Hi  you 'x' \"y\"", "A\nB", " c "));
  EXPECT_EQ(printed, "");
}

TEST_F(FinalcutSaveTest, SavedUnchangedGivesTheUploadsTexts) {
  putWorkFile("movie.fcpxml", kUpload);
  auto reply = saveFinalcutData(work(), "[]", "movie.fcpxml", "movie_checked.fcpxml");
  EXPECT_TRUE(reply.has_value());
  EXPECT_EQ(workFile("movie_checked.fcpxml"),
            checkedFile("Hello  world 'a' \"b\"", "Line one\nLine two", "  blanks kept  "));
}

TEST_F(FinalcutSaveTest, EmptyTextsAreSkippedAndSurplusIgnored) {
  putWorkFile("movie.fcpxml", kUpload);
  auto few = saveFinalcutData(work(), "[{\"value\":\"1\"}]", "movie.fcpxml", "few.fcpxml");
  auto many = saveFinalcutData(work(), "[{\"value\":\"1\"},{\"value\":\"3\"},{\"value\":\"\"},"
                               "{\"value\":\"surplus\"}]",
                               "movie.fcpxml", "many.fcpxml");
  ASSERT_TRUE(few.has_value());
  ASSERT_TRUE(many.has_value());
  EXPECT_EQ(workFile("few.fcpxml"), checkedFile("1", "Line one\nLine two", "  blanks kept  "));
  EXPECT_EQ(workFile("many.fcpxml"), checkedFile("1", "3", ""));
}

TEST_F(FinalcutSaveTest, FailuresReplyErrAndWriteNothing) {
  putWorkFile("movie.fcpxml", kUpload);
  putWorkFile("premiere.xml", "<xmeml version=\"4\"></xmeml>");
  putWorkFile("spread.fcpxml", "<fcpxml\n  version=\"1.8\"></fcpxml>");
  struct Case {
    const char* name;
    std::string saveJson, upload;
  } cases[] = {
      {"save data not a list", "\"text\"", "movie.fcpxml"},
      {"no stored upload", "[]", "missing.fcpxml"},
      {"other root", "[]", "premiere.xml"},
      {"start tag over two lines", "[]", "spread.fcpxml"},
      {"line over the limit", "[{\"value\":\"" + std::string(70000, 'x') + "\"}]",
       "movie.fcpxml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = saveFinalcutData(work(), c.saveJson, c.upload, "out.fcpxml");
    EXPECT_FALSE(reply.has_value());
    EXPECT_FALSE(std::filesystem::exists(work() + "/out.fcpxml"));
  }
}

}  // namespace
}  // namespace documents
