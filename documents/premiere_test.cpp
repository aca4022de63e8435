/*
 * Checks the Premiere steps and the saver. kUpload is an indented export with three eligible text
 * generators and several items the model drops or reorders. checkedFile builds the exact compact
 * checked file expected from it, and each case runs either one step or the whole save. The save
 * cases use the WorkDirTest fixture to put the upload into a work directory and to read the
 * written file back.
 */
#include "documents/premiere.h"

#include <gtest/gtest.h>

#include <string>

#include "documents/checked_file_test_fixture.h"
#include "documents/reading_error.h"
#include "documents/savers.h"

namespace documents {
namespace {

// The same bytes as kLineBreakMark, held as a std::string so it can be joined with +.
const std::string kMark = "\xE2\x86\xB5";  // the line-break mark

// A text generator as an export writes it, with one parameter.
std::string generator(const std::string& id, const std::string& parameterId,
                      const std::string& name, const std::string& valueLine) {
  // Each line is indented as an export writes it, so the normaliser's trimming and joining are
  // exercised. valueLine goes in whole and may hold entities.
  return "        <generatoritem id=\"" + id + "\">\n"
         "          <name>Title</name>\n"
         "          <effect>\n"
         "            <name>Text</name>\n"
         "            <parameter authoringApp=\"PremierePro\">\n"
         "              <parameterid>" + parameterId + "</parameterid>\n"
         "              <name>" + name + "</name>\n"
         "              " + valueLine + "\n"
         "            </parameter>\n"
         "          </effect>\n"
         "        </generatoritem>\n";
}

// Two video tracks with three text generators (the third empty), items the
// model drops or reorders, an audio track, and junk after the root.
const std::string kUpload =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE xmeml>\n"
    "<xmeml version=\"4\">\n"
    "  <sequence id=\"sequence-1\" explodedTracks=\"true\">\n"
    "    <uuid>dropped</uuid>\n"
    "    <name>Seq &amp; 1</name>\n"
    "    <duration>100</duration>\n"
    "    <rate>\n"
    "      <timebase>30</timebase>\n"
    "      <ntsc>TRUE</ntsc>\n"
    "    </rate>\n"
    "    <media>\n"
    "      <video>\n"
    "        <track>\n" +
    generator("gen-1", "str", "Text", "<value>First &amp; &lt;one&gt; 'q' &quot;d&quot;</value>") +
    "        <transitionitem><name>dropped</name></transitionitem>\n"
    "        <clipitem id=\"clip-1\">\n"
    "          <name>clip</name>\n"
    "          <effect><parameter><parameterid>str</parameterid><name>Text</name>"
    "<value>never read</value></parameter></effect>\n"
    "        </clipitem>\n" +
    generator("gen-2", "str", "Text", "<value>Two&#13;lines</value>") +
    generator("gen-x", "str", "text", "<value>lower-case name</value>") +
    "        </track>\n"
    "        <track>\n" +
    generator("gen-3", "str", "Text", "<value></value>") +
    "        </track>\n"
    "      </video>\n"
    "      <audio>\n"
    "        <track>\n"
    "          <clipitem id=\"audio-1\">\n"
    "            <name>a</name>\n"
    "            <file id=\"file-2\"/>\n"
    "          </clipitem>\n"
    "        </track>\n"
    "      </audio>\n"
    "    </media>\n"
    "  </sequence>\n"
    "</xmeml>\n"
    "<after>ignored</after>\n";

// An empty rate as the writer puts it out: both children present and empty.
const std::string kRate0 = "<rate><timebase></timebase><ntsc></ntsc></rate>";
// An empty sample characteristics block, all five children present.
const std::string kSample0 =
    "<samplecharacteristics><width></width><height></height><anamorphic></anamorphic>"
    "<pixelaspectratio></pixelaspectratio><fielddominance></fielddominance>"
    "</samplecharacteristics>";

// A generator item in written form. Fields the upload lacks come out empty, the parameter's
// authoringApp attribute is gone, and value is inserted raw, so callers pass the already
// post-processed text.
std::string checkedGenerator(const std::string& id, const std::string& parameterId,
                             const std::string& name, const std::string& value) {
  return "<generatoritem id=\"" + id + "\"><name>Title</name><duration></duration>" + kRate0 +
         "<start></start><end></end><in></in><out></out><enabled></enabled>"
         "<anamorphic></anamorphic><alphatype></alphatype><masterclipid></masterclipid>"
         "<effect><name>Text</name><effectid></effectid><effectcategory></effectcategory>"
         "<effecttype></effecttype><mediatype></mediatype>"
         "<parameter><parameterid>" + parameterId + "</parameterid><name>" + name +
         "</name><value>" + value +
         "<horiz></horiz><vert></vert><alpha></alpha><red></red><green></green><blue></blue>"
         "</value><valuemin></valuemin><valuemax></valuemax><valuelist></valuelist>"
         "</parameter></effect><sourcetrack><mediatype></mediatype></sourcetrack>"
         "</generatoritem>";
}

// The checked file of kUpload with the three given texts.
std::string checkedFile(const std::string& t1, const std::string& t2, const std::string& t3) {
  // Compared with kUpload: the clip item loses its id and its effect and moves ahead of gen-1;
  // uuid, transitionitem, the DOCTYPE and the junk after the root are gone; gen-x keeps its text
  // because its name is "text". The audio clip keeps only its file id.
  return "<xmeml version=\"4\"><sequence id=\"sequence-1\"><name>Seq &amp; 1</name>"
         "<duration>100</duration><rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate>"
         "<media><video><format>" + kSample0 + "</format>"
         "<track><clipitem><name>clip</name><enabled></enabled>" + kRate0 +
         "<in></in><out></out><start></start><end></end><file id=\"\"><name></name>"
         "<pathurl></pathurl><media><video>" + kSample0 + "</video><audio><in></in><out></out>"
         "<channelcount></channelcount><duration></duration></audio></media></file>"
         "</clipitem>" +
         checkedGenerator("gen-1", "str", "Text", t1) +
         checkedGenerator("gen-2", "str", "Text", t2) +
         checkedGenerator("gen-x", "str", "text", "lower-case name") +
         "</track><track>" + checkedGenerator("gen-3", "str", "Text", t3) +
         "</track></video><audio><in></in><out></out><channelcount></channelcount>"
         "<duration></duration><track><clipitem><name>a</name><enabled></enabled><in></in>"
         "<out></out><start></start><end></end><file id=\"file-2\"></file><sourcetrack>"
         "<mediatype></mediatype><trackindex></trackindex></sourcetrack></clipitem></track>"
         "</audio></media></sequence></xmeml>";
}

// Runs normalise and read as the document steps do, then copies each eligible text out of the
// model. A failed read gives an empty list next to the failed expectation.
std::vector<std::string> eligible(std::string_view upload) {
  auto doc = readPremiereXML(removePremiereXMLIndent(upload));
  EXPECT_TRUE(doc) << doc.error().message;
  std::vector<std::string> texts;
  if (doc) {
    for (const std::string* t : premiereEligibleTexts(*doc)) texts.push_back(*t);
  }
  return texts;
}

TEST(PremiereTest, NormalisesLinesBeforeReading) {
  // The cases cover: a CR before the LF and leading tabs; "&#13;" replaced only on lines holding
  // "<value>" and only in its decimal form; a value split over two lines joined with nothing
  // between; an ideographic space and a no-break space trimmed as Unicode space; and output ending
  // at a line over the limit.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  <a>\r\n\t<b>x</b>\n</a>", "<a><b>x</b></a>"},
      {"<value>one&#13;two&#13;</value>", "<value>one" + kMark + "two" + kMark + "</value>"},
      {"<name>a&#13;b</name>", "<name>a&#13;b</name>"},          // only value lines
      {"<value>a&#xD;b</value>", "<value>a&#xD;b</value>"},        // only the decimal form
      {"<value>line one\nline two</value>", "<value>line oneline two</value>"},
      {"\xE3\x80\x80<a>\xC2\xA0\n", "<a>"},
      {"<a>\n" + std::string(70000, 'x') + "\n<b/>", "<a>"},      // stops at a long line
  };
  for (const auto& c : cases) {
    // The trace keeps only 60 bytes because one input holds a 70,000-byte line.
    SCOPED_TRACE(c.in.substr(0, 60));
    EXPECT_EQ(removePremiereXMLIndent(c.in), c.out);
  }
}

TEST(PremiereTest, EligibleTextsAreTextParametersOfVideoGenerators) {
  // The reader decodes the entities, so the first text holds &, < and the quotes, and gen-2's
  // reference arrives as the mark. The empty gen-3 still counts, while the clip item's text and
  // gen-x's text are absent.
  EXPECT_EQ(eligible(kUpload), (std::vector<std::string>{
                                   "First & <one> 'q' \"d\"", "Two" + kMark + "lines", ""}));
  // " Text" and "text" are not "Text"; " str" is not "str".
  std::string odd = "<xmeml><sequence><media><video><track>" +
                    generator("a", "str", " Text", "<value>1</value>") +
                    generator("b", " str", "Text", "<value>2</value>") +
                    generator("c", "str", "Text", "<value> 3 </value>") +
                    "</track></video></media></sequence></xmeml>";
  EXPECT_EQ(eligible(odd), std::vector<std::string>{" 3 "});  // blanks inside a line stay
}

TEST(PremiereTest, RepeatedEffectsMergeIntoOne) {
  std::string doc =
      "<xmeml><sequence><media><video><track><generatoritem>"
      "<effect><parameter><parameterid>str</parameterid><name>Text</name><value>a</value>"
      "</parameter></effect>"
      "<effect><parameter><parameterid>str</parameterid><name>Text</name><value>b</value>"
      "</parameter></effect>"
      "</generatoritem></track></video></media></sequence></xmeml>";
  // Both effects' parameters are read into the item's one effect, so both texts count, in order.
  EXPECT_EQ(eligible(doc), (std::vector<std::string>{"a", "b"}));
  auto read = readPremiereXML(doc);
  ASSERT_TRUE(read);
  std::string out = writePremiereXML(*read);
  // find equals rfind only when "<effect>" occurs once: the merged effect is written a single
  // time.
  EXPECT_EQ(out.find("<effect>"), out.rfind("<effect>"));
}

TEST(PremiereTest, WritesTheIndentedFormWithEveryField) {
  auto doc = readPremiereXML("<xmeml version=\"5\"><sequence><name>n</name></sequence></xmeml>");
  ASSERT_TRUE(doc);
  std::string out = writePremiereXML(*doc);
  // Two spaces of indent per level, every field written even when empty, and the sequence's id as
  // id="" though the upload had none.
  EXPECT_TRUE(out.starts_with(
      "<xmeml version=\"5\">\n"
      "  <sequence id=\"\">\n"
      "    <name>n</name>\n"
      "    <duration></duration>\n"
      "    <rate>\n"
      "      <timebase></timebase>\n"
      "      <ntsc></ntsc>\n"
      "    </rate>\n"
      "    <media>\n"
      "      <video>\n"
      "        <format>\n"
      "          <samplecharacteristics>\n"
      "            <width></width>\n"))
      << out;
  // After the closing root tag comes no newline.
  EXPECT_TRUE(out.ends_with(
      "        <duration></duration>\n"
      "      </audio>\n"
      "    </media>\n"
      "  </sequence>\n"
      "</xmeml>"))
      << out;
}

TEST(PremiereTest, PostProcessingChangesOnlyValueLines) {
  // The name line and the valuelist line do not hold "<value>", so they keep their entities. A
  // "</value>" line does not match either.
  std::string indented =
      "<xmeml version=\"\">\n"
      "  <name>a &amp; b &#39;</name>\n"
      "  <value>x &amp; &lt;y&gt; &#39;&apos; &#34;&quot; " + kMark + " end  \n"
      "    <horiz></horiz>\n"
      "  </value>\n"
      "  <valuelist>&amp;</valuelist>\n"
      "  <valueentry>\n"
      "    <value>&amp;</value>\n"
      "  </valueentry>\n"
      "</xmeml>";
  auto out = replacePremiereXMLSpecialCharacter(indented);
  ASSERT_TRUE(out);
  // On the value line, &, < and > vanish and leave their spaces, both quote forms become plain
  // quotes, the mark becomes &#13; and the trailing blanks go. The nested value inside valueentry
  // is changed as well.
  EXPECT_EQ(*out,
            "<xmeml version=\"\"><name>a &amp; b &#39;</name>"
            "<value>x  y '' \"\" &#13; end<horiz></horiz></value>"
            "<valuelist>&amp;</valuelist><valueentry><value></value></valueentry></xmeml>");
}

TEST(PremiereTest, ReadingFailuresGiveNoTexts) {
  using enum ReadingError;
  const struct {
    std::string text;
    ReadingError reason;
  } cases[] = {
      {"", kXmlSyntax},
      {"not xml", kXmlSyntax},
      {"<fcpxml version=\"1.8\"><library/></fcpxml>", kWrongRoot},
      {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><xmeml/>", kUnsupportedEncoding},
      {"<xmeml><sequence>", kXmlSyntax},
      {"<xmeml>&undefined;</xmeml>", kXmlSyntax},
  };
  // Each bad document gives no list at all, and its error maps to the expected reading error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto texts = premiereDocumentTexts(c.text);
    ASSERT_FALSE(texts.has_value());
    EXPECT_EQ(readingErrorOf(texts.error()), c.reason) << texts.error().message;
  }
  // Reads, but has no text generator.
  EXPECT_EQ(premiereDocumentTexts("<xmeml><sequence/></xmeml>").value(), std::vector<std::string>{});
}

// The fixture behind work(), putWorkFile and workFile, which place and read files in a work
// directory.
class PremiereSaveTest : public WorkDirTest {};

TEST_F(PremiereSaveTest, WritesTheCheckedFileByteForByte) {
  putWorkFile("movie.xml", kUpload);
  // Values are taken in list order, and idx plays no part: all three carry idx 0, yet they fill
  // the three texts in turn.
  auto reply = savePremiereData(work(), 
      "[{\"idx\":0,\"value\":\"Eins & <x> 'q' \\\"d\\\"\"},{\"idx\":0,\"value\":\"Zwei" + kMark +
          "Drei\"},{\"idx\":0,\"value\":\"drei  \"}]",
      "movie.xml", "movie_checked.xml");
  EXPECT_TRUE(reply.has_value());
  // Post-processing drops the & and < of the first value, writes the mark as &#13; and trims the
  // trailing blanks of "drei  ".
  EXPECT_EQ(workFile("movie_checked.xml"),
            checkedFile("Eins  x 'q' \"d\"", "Zwei&#13;Drei", "drei"));
}

TEST_F(PremiereSaveTest, SavedUnchangedGivesTheUploadsTexts) {
  putWorkFile("movie.xml", kUpload);
  // With no values, the upload's own texts are written, but post-processing still drops their
  // &amp;, &lt; and &gt;.
  auto reply = savePremiereData(work(), "[]", "movie.xml", "movie_checked.xml");
  EXPECT_TRUE(reply.has_value());
  EXPECT_EQ(workFile("movie_checked.xml"),
            checkedFile("First  one 'q' \"d\"", "Two&#13;lines", ""));
}

TEST_F(PremiereSaveTest, FewerValuesKeepTheRestAndSurplusIsIgnored) {
  putWorkFile("movie.xml", kUpload);
  // A single value changes only the first text; the other two keep the upload's.
  ASSERT_TRUE(savePremiereData(work(), "[{\"idx\":0,\"value\":\"A\"}]", "movie.xml", "few.xml").has_value());
  EXPECT_EQ(workFile("few.xml"), checkedFile("A", "Two&#13;lines", ""));
  // A value of blanks becomes empty by trimming, and the fourth value has no text to go to.
  ASSERT_TRUE(savePremiereData(work(), "[{\"value\":\"A\"},{\"value\":\"B\"},{\"value\":\"   \"},"
                             "{\"value\":\"surplus\"}]",
                             "movie.xml", "many.xml").has_value());
  EXPECT_EQ(workFile("many.xml"), checkedFile("A", "B", ""));
}

TEST_F(PremiereSaveTest, ReadsTheStoredUploadAsTheUploadDid) {
  // UTF-16LE with its mark, no declaration: decoded like the upload, and
  // written in UTF-8 without a mark.
  std::string utf8 = kUpload.substr(kUpload.find("<!DOCTYPE"));
  std::string utf16 = "\xFF\xFE";
  // Every byte of kUpload is ASCII, so each byte followed by a zero byte is its UTF-16LE unit.
  for (char c : utf8) {
    utf16 += c;
    utf16 += '\0';
  }
  putWorkFile("wide.xml", utf16);
  // The single value is three bytes of UTF-8 and lands in the first text; the rest stay as
  // uploaded.
  ASSERT_TRUE(savePremiereData(work(), "[{\"value\":\"\xED\x95\x9C\"}]", "wide.xml", "wide_checked.xml").has_value());
  EXPECT_EQ(workFile("wide_checked.xml"), checkedFile("\xED\x95\x9C", "Two&#13;lines", ""));

  // EUC-KR without a declaration: its texts arrive as UTF-8, and so does the
  // checked file, with no mark in front.
  std::string eucKr = utf8;
  // Two bytes in place of "First"; the checked file holds their three-byte UTF-8 form with the
  // rest of the text unchanged.
  eucKr.replace(eucKr.find("First"), 5, "\xB0\xA1");  // 가
  putWorkFile("korean.xml", eucKr);
  ASSERT_TRUE(savePremiereData(work(), "[]", "korean.xml", "korean_checked.xml").has_value());
  EXPECT_EQ(workFile("korean_checked.xml"),
            checkedFile("\xEA\xB0\x80  one 'q' \"d\"", "Two&#13;lines", ""));
}

TEST_F(PremiereSaveTest, FailuresReplyErrAndWriteNothing) {
  putWorkFile("movie.xml", kUpload);
  putWorkFile("cut.fcpxml", "<fcpxml version=\"1.8\"></fcpxml>");
  putWorkFile("utf16decl.xml", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><xmeml/>");
  // Each case names a failure, the save data to send and the stored upload to read.
  struct Case {
    const char* name;
    std::string saveJson, upload;
  } cases[] = {
      {"save data not a list", "{\"idx\":0}", "movie.xml"},
      {"save data not JSON", "[{", "movie.xml"},
      {"no stored upload", "[]", "missing.xml"},
      {"other root", "[]", "cut.fcpxml"},
      {"declared UTF-16", "[]", "utf16decl.xml"},
      // One text of 70,000 bytes makes a line the post-processing cannot
      // take whole; the file is not written cut short.
      {"line over the limit", "[{\"value\":\"" + std::string(70000, 'x') + "\"}]", "movie.xml"},
  };
  // Besides the failed reply, no output file may exist, whole or partial.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(savePremiereData(work(), c.saveJson, c.upload, "out.xml").has_value());
    EXPECT_FALSE(std::filesystem::exists(work() + "/out.xml"));
  }
}

}  // namespace
}  // namespace documents
