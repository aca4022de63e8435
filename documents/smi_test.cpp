#include "documents/smi.h"

#include <gtest/gtest.h>

#include "documents/checked_file_test_fixture.h"
#include "documents/reading_error.h"
#include "documents/savers.h"

namespace documents {
namespace {

const std::string kMark = "\xEF\xBB\xBF";
const std::string kSample =
    "<SAMI>\r\n<BODY>\r\n<SYNC Start=1000><P Class=KRCC>\r\n안녕<br>하세요\r\n"
    "<SYNC Start=2000><P Class=KRCC>&nbsp;\r\n</BODY>\r\n</SAMI>";

struct Block {
  std::string sync, ptag, text;
};

bool operator==(const Block& a, const Block& b) {
  return a.sync == b.sync && a.ptag == b.ptag && a.text == b.text;
}

void PrintTo(const Block& b, std::ostream* os) {
  *os << "{" << testing::PrintToString(b.sync) << ", " << testing::PrintToString(b.ptag) << ", "
      << testing::PrintToString(b.text) << "}";
}

std::vector<Block> blocksOf(const smiParser& doc) {
  std::vector<Block> out;
  for (const auto& s : doc.subs) out.push_back({s.Sync, s.PTag, s.Text});
  return out;
}

TEST(SmiReadTest, CutsHeaderBodyFooterAndBlocks) {
  auto doc = newSMIParser(kSample);
  ASSERT_TRUE(doc.has_value()) << doc.error().message;
  EXPECT_EQ(doc->header, "<SAMI>\r\n<BODY>");
  EXPECT_EQ(doc->footer, "</BODY>\r\n</SAMI>");
  EXPECT_EQ(blocksOf(*doc), (std::vector<Block>{
                                {"<SYNC Start=1000>", "<P Class=KRCC>", "안녕↵하세요"},
                                {"<SYNC Start=2000>", "<P Class=KRCC>", "&nbsp;"},
                            }));
  EXPECT_EQ(doc->subs[1].rawText, "&nbsp;\r\n");
  EXPECT_EQ(doc->getResult(),
            "<SAMI>\r\n<BODY><SYNC Start=1000><P Class=KRCC>안녕<br>하세요\r\n"
            "<SYNC Start=2000><P Class=KRCC>&nbsp;\r\n\r\n</BODY>\r\n</SAMI>");
  EXPECT_EQ(smiEligibleTexts(kSample), std::vector<std::string>{"안녕↵하세요"});
}

TEST(SmiReadTest, BlockTexts) {
  struct Case {
    std::string body;
    std::vector<std::string> texts;
  } cases[] = {
      {"<SYNC a><P>안녕</P>\r\n<SYNC b><P>x", {"안녕", "x"}},
      {"<SYNC a><P>안녕\r\n하세요\r\n<SYNC b><P>x", {"안녕하세요", "x"}},
      // Every spelling of the line-break tag is a line break.
      {"<sync a><p>a<BR>b<br>c<Br/>d<br />e<bR\t/>f<brx>g\n<sync b><p>x", {"a↵b↵c↵d↵e↵fg", "x"}},
      // Text before the first sync tag and between sync and P tag is no block's.
      {"junk<SYNC a>between<P>t<SYNC b><P>x", {"t", "x"}},
      // Tags in mixed case each start a block: none is lost or merged.
      {"<sync 0><p>one<SYNC 1><P>two<Sync 2><p>three<sYnC 3><P>four<sync 4><p>five",
       {"one", "two", "three", "four", "five"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto doc = newSMIParser("<BODY>" + c.body + "</BODY>");
    ASSERT_TRUE(doc.has_value()) << doc.error().message;
    std::vector<std::string> texts;
    for (const auto& s : doc->subs) texts.push_back(s.Text);
    EXPECT_EQ(texts, c.texts);
  }
}

TEST(SmiReadTest, LastBlockIsCheckedLikeEveryOtherAndWrittenBackRawWhenUnchanged) {
  const std::string text =
      "<BODY>\r\n<SYNC Start=1><P>하나\r\n<SYNC Start=2><P><font color=red>둘<br>셋</font></P>\r\n"
      "</BODY>";
  EXPECT_EQ(smiEligibleTexts(text), (std::vector<std::string>{"하나", "둘↵셋"}));
  auto doc = newSMIParser(text);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->getResult(),
            "<BODY><SYNC Start=1><P>하나\r\n<SYNC Start=2><P><font color=red>둘<br>셋</font></P>"
            "\r\n\r\n</BODY>");
  doc->subs[1].setText("넷↵다섯");
  EXPECT_EQ(doc->getResult(),
            "<BODY><SYNC Start=1><P>하나\r\n<SYNC Start=2><P>넷<br>다섯\r\n</BODY>");
}

TEST(SmiReadTest, ReportsTheErrors) {
  using enum ReadingError;
  struct Case {
    std::string text;
    ReadingError reason;
  } cases[] = {
      {"<SAMI></SAMI>", kSmiNoBody},
      {"<BODY x=1><SYNC a><P>x</BODY>", kSmiNoBody},
      {"<BODY><SYNC a><P>x", kSmiNoBodyEnd},
      // The end tag is looked for behind the start tag.
      {"</BODY><BODY><SYNC a><P>x", kSmiNoBodyEnd},
      {"<BODY><SYNC a<P>x</BODY>", kSmiNoP},
      {"<BODY><SYNC a</BODY>", kSmiSyncNotClosed},
      {"<BODY><SYNC a>x</BODY>", kSmiNoP},
      {"<BODY><SYNC a><P x</BODY>", kSmiPNotClosed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto doc = newSMIParser(c.text);
    ASSERT_FALSE(doc.has_value());
    EXPECT_EQ(readingErrorOf(doc.error()), c.reason) << doc.error().message;
  }
  // Body tags in any case, and a body end tag that stands before the start
  // tag but is found again after it.
  for (std::string text : {"</body><body><sync a><p>x</body>", "<Body><SYNC a><P>x</bODY>"}) {
    auto doc = newSMIParser(text);
    ASSERT_TRUE(doc.has_value()) << text;
    EXPECT_EQ(doc->subs.size(), 1u);
  }
  // A blank-screen block is known by "&nbsp" in any case.
  EXPECT_EQ(smiEligibleTexts("<BODY><SYNC a><P>&NBSP;<SYNC b><P>x<SYNC c><P>&Nbsp;</BODY>"),
            (std::vector<std::string>{"x"}));
  auto empty = newSMIParser("<BODY>no blocks</BODY>");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->subs.empty());
  EXPECT_EQ(smiEligibleTexts("<BODY>no blocks</BODY>").value_or(std::vector<std::string>{"x"}),
            std::vector<std::string>{});
  EXPECT_FALSE(smiEligibleTexts("nothing").has_value());
}

using SmiSaveTest = WorkDirTest;

const std::string kThree =
    "<SAMI><BODY>\r\n<SYNC Start=1><P Class=KRCC>하나\r\n<SYNC Start=2><P Class=KRCC>&nbsp;\r\n"
    "<SYNC Start=3><P Class=KRCC>셋<br>넷\r\n</BODY></SAMI>";

TEST_F(SmiSaveTest, PutsValuesIntoEligibleBlocksOnly) {
  putWorkFile("m.smi", kThree);
  struct Case {
    std::string json;
    std::string written;
  } cases[] = {
      {R"([{"idx":0,"value":"A"},{"idx":0,"value":"B↵C"}])",
       "<SAMI><BODY><SYNC Start=1><P Class=KRCC>A\r\n<SYNC Start=2><P Class=KRCC>&nbsp;\r\n"
       "<SYNC Start=3><P Class=KRCC>B<br>C\r\n</BODY></SAMI>"},
      // The last block without a value stays as it was read.
      {R"([{"value":"A"}])",
       "<SAMI><BODY><SYNC Start=1><P Class=KRCC>A\r\n<SYNC Start=2><P Class=KRCC>&nbsp;\r\n"
       "<SYNC Start=3><P Class=KRCC>셋<br>넷\r\n\r\n</BODY></SAMI>"},
      {R"([{"value":"A"},{"value":"B"},{"value":"C"}])",
       "<SAMI><BODY><SYNC Start=1><P Class=KRCC>A\r\n<SYNC Start=2><P Class=KRCC>&nbsp;\r\n"
       "<SYNC Start=3><P Class=KRCC>B\r\n</BODY></SAMI>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_TRUE(saveSmiSUBData(work(), c.json, "m.smi", "m_checked.smi").has_value());
    EXPECT_EQ(workFile("m_checked.smi"), c.written);
  }
}

TEST_F(SmiSaveTest, EucKrAndUtf16UploadsComeOutWholeInUtf8) {
  const std::string value = R"([{"value":"고침"}])";
  const std::string expected =
      "<SAMI><BODY><SYNC Start=1><P>고침\r\n<SYNC Start=2><P>가\r\n\r\n</BODY></SAMI>";
  putWorkFile("euc.smi",
              "<SAMI><BODY>\r\n<SYNC Start=1><P>\xB0\xA1\r\n<SYNC Start=2><P>\xB0\xA1\r\n"
              "</BODY></SAMI>");
  EXPECT_TRUE(saveSmiSUBData(work(), value, "euc.smi", "euc_checked.smi").has_value());
  EXPECT_EQ(workFile("euc_checked.smi"), kMark + expected);

  std::u16string units =
      u"<SAMI><BODY>\r\n<SYNC Start=1><P>가\r\n<SYNC Start=2><P>가\r\n</BODY></SAMI>";
  std::string utf16 = "\xFE\xFF";
  for (char16_t u : units) {
    utf16 += static_cast<char>(u >> 8);
    utf16 += static_cast<char>(u & 0xFF);
  }
  putWorkFile("wide.smi", utf16);
  EXPECT_TRUE(saveSmiSUBData(work(), value, "wide.smi", "wide_checked.smi").has_value());
  EXPECT_EQ(workFile("wide_checked.smi"), kMark + expected);

  for (const std::string& mark : {kMark, std::string()}) {
    putWorkFile("u.smi", mark + kThree);
    EXPECT_TRUE(saveSmiSUBData(work(), "[]", "u.smi", "u_checked.smi").has_value());
    EXPECT_TRUE(workFile("u_checked.smi").starts_with(mark + "<SAMI>"));
  }
}

TEST_F(SmiSaveTest, AnswersErrOnEveryFailure) {
  putWorkFile("m.smi", kThree);
  putWorkFile("broken.smi", "<BODY><SYNC");
  EXPECT_FALSE(saveSmiSUBData(work(), "{", "m.smi", "c.smi").has_value());
  EXPECT_FALSE(saveSmiSUBData(work(), "[]", "missing.smi", "c.smi").has_value());
  EXPECT_FALSE(saveSmiSUBData(work(), "[]", "broken.smi", "c.smi").has_value());
  EXPECT_FALSE(saveSmiSUBData(work(), "[]", "m.smi", "no/dir/c.smi").has_value());
}

TEST_F(SmiSaveTest, ReadsRealDocuments) {
  KAVEL_CORPUS_OR_SKIP("smi");
  checkRealDocuments(
      base::testing::corpusDir(),
      {
          {"smi/ashiskumarsahu_smi_parser_sample_indented_crlf_utf8.smi", 56},
          {"smi/estoque_topgear_test_wip_euckr_crlf.smi", 911},
          {"smi/subbake_keion_ep1_fontcolor_quoted.smi", 385},
      },
      smiEligibleTexts, saveSmiSUBData);
}

}  // namespace
}  // namespace documents
