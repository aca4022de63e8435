#include "documents/srt.h"

#include <gtest/gtest.h>

#include "documents/checked_file_test_fixture.h"
#include "documents/line_scanner.h"
#include "documents/reading_error.h"
#include "documents/savers.h"

namespace documents {
namespace {

const std::string kMark = "\xEF\xBB\xBF";

struct Entry {
  std::string idx, tline, text;
};

std::vector<Entry> entriesOf(const srtParser& doc) {
  std::vector<Entry> out;
  for (const auto& s : doc.subs) out.push_back({s.Idx, s.Tline, s.Text});
  return out;
}

bool operator==(const Entry& a, const Entry& b) {
  return a.idx == b.idx && a.tline == b.tline && a.text == b.text;
}

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << testing::PrintToString(e.idx) << ", " << testing::PrintToString(e.tline) << ", "
      << testing::PrintToString(e.text) << "}";
}

// The one-pass reader of the texts agrees with the full reader, errors included.
void expectSameTexts(const std::string& text) {
  auto doc = newSRTParser(text);
  auto texts = srtEligibleTexts(text);
  ASSERT_EQ(texts.has_value(), doc.has_value());
  if (!doc) {
    EXPECT_EQ(texts.error().message, doc.error().message);
    return;
  }
  std::vector<std::string> expected;
  for (const auto& s : doc->subs) expected.push_back(s.Text);
  EXPECT_EQ(*texts, expected);
}

const std::string kTime1 = "00:00:01,000 --> 00:00:02,500";
const std::string kTime2 = "00:00:03,000 --> 00:00:04,000";

TEST(SrtReadTest, ReadsEntries) {
  struct Case {
    std::string text;
    std::vector<Entry> entries;
  } cases[] = {
      {"1\r\n" + kTime1 + "\r\n<i>Hello</i>\r\nWorld\r\n\r\n", {{"1", kTime1, "Hello↵World"}}},
      {"1\n" + kTime1 + "\n<i>Hello</i>\nWorld\n\n", {{"1", kTime1, "Hello↵World"}}},
      {"1\n" + kTime1 + "\nA\n\n2\n" + kTime2 + "\nB<br>C",
       {{"1", kTime1, "A"}, {"2", kTime2, "B↵C"}}},
      {"1\n" + kTime1 + "\n<font color=#ffff00>노랑</font>\n", {{"1", kTime1, "노랑"}}},
      {"1\n" + kTime1 + "\nI <3 you\n<Tom> 안녕\n&nbsp;<안녕>",
       {{"1", kTime1, "I <3 you↵ 안녕↵&nbsp;<안녕>"}}},
      {"1\n" + kTime1 + "\n<BR>a<br/>b", {{"1", kTime1, "ab"}}},
      // An entry without text lines has the empty text.
      {"1\n" + kTime1 + "\n\n2\n" + kTime2 + "\nB\n", {{"1", kTime1, ""}, {"2", kTime2, "B"}}},
      {"1\n" + kTime1, {{"1", kTime1, ""}}},
      // Index and time lines are neither validated nor renumbered.
      {"x\ny\nz", {{"x", "y", "z"}}},
      // A line of white space ends a subtitle as an empty one does, and
      // is passed over where an index line is expected.
      {"1\n" + kTime1 + "\nA\n \n2\n" + kTime2 + "\nB", {{"1", kTime1, "A"}, {"2", kTime2, "B"}}},
      {"1\r\n" + kTime1 + "\r\nA\r\n \t\r\n\r\n \r\n2\r\n" + kTime2 + "\r\nB",
       {{"1", kTime1, "A"}, {"2", kTime2, "B"}}},
      // One CR at the very end goes too; a CR elsewhere stays.
      {"1\r\n" + kTime1 + "\r\nA\rB\r", {{"1", kTime1, "A\rB"}}},
      // The mark is no part of the first index.
      {kMark + "1\n" + kTime1 + "\nA", {{"1", kTime1, "A"}}},
      // CR-only line ends.
      {"1\r" + kTime1 + "\rA\rB\r\r2\r" + kTime2 + "\rC\r", {{"1", kTime1, "A↵B"}, {"2", kTime2, "C"}}},
      // An index line and a time line start an entry without an empty line;
      // digits followed by anything else stay text, as does a time line alone.
      {"1\n" + kTime1 + "\nA\n2\n" + kTime2 + "\nB", {{"1", kTime1, "A"}, {"2", kTime2, "B"}}},
      {"1\n" + kTime1 + "\n2\n" + kTime2 + "\nB", {{"1", kTime1, ""}, {"2", kTime2, "B"}}},
      {"1\n" + kTime1 + "\n2009\nA\n12\n", {{"1", kTime1, "2009↵A↵12"}}},
      {"1\n" + kTime1 + "\nA\n" + kTime2 + "\nB", {{"1", kTime1, "A↵" + kTime2 + "↵B"}}},
      // Entries without index lines, with or without empty lines between.
      {kMark + kTime1 + "\nA\n\n" + kTime2 + " X1:40 X2:600\nB\n",
       {{"", kTime1, "A"}, {"", kTime2 + " X1:40 X2:600", "B"}}},
      {kTime1 + "\nA\n" + kTime2 + "\nB\n7\n" + kTime1 + "\nC",
       {{"", kTime1, "A"}, {"", kTime2, "B"}, {"7", kTime1, "C"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto doc = newSRTParser(c.text);
    ASSERT_TRUE(doc.has_value()) << doc.error().message;
    EXPECT_EQ(entriesOf(*doc), c.entries);
    expectSameTexts(c.text);
  }
}

TEST(SrtReadTest, TrailingAndRepeatedBlankLinesAddNoEntryAndNoError) {
  const std::string entry = "1\r\n" + kTime1 + "\r\nA\r\n";
  for (std::string tail : {"\r\n\r\n", "\r\n\r\n\r\n", "\n\n\n\n\n", "\r\n\r\n\r"}) {
    SCOPED_TRACE(tail);
    auto doc = newSRTParser(entry + tail);
    ASSERT_TRUE(doc.has_value()) << doc.error().message;
    expectSameTexts(entry + tail);
    EXPECT_EQ(entriesOf(*doc), (std::vector<Entry>{{"1", kTime1, "A"}}));
  }
  auto between = newSRTParser("\r\n\r\n" + entry + "\r\n\r\n\r\n2\r\n" + kTime2 + "\r\nB\r\n");
  ASSERT_TRUE(between.has_value());
  EXPECT_EQ(between->subs.size(), 2u);
}

TEST(SrtReadTest, ReportsTheErrors) {
  const std::string longLine(kMaxLineWithEnd, 'x');
  using enum ReadingError;
  struct Case {
    std::string text;
    ReadingError reason;
  } cases[] = {
      {"", kNoSubtitles},
      {"\r\n\r\n", kNoSubtitles},
      {longLine + "\n", kNoSubtitles},
      {"1", kSrtTimeLine},
      {"1\n" + kTime1 + "\nA\n\n2\n", kSrtTimeLine},
      {"1\n" + longLine + "\nA\n", kSrtTimeLine},
      {"1\n" + kTime1 + "\nA\n" + longLine + "\n", kSrtTimeLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    auto doc = newSRTParser(c.text);
    ASSERT_FALSE(doc.has_value());
    EXPECT_EQ(readingErrorOf(doc.error()), c.reason) << doc.error().message;
    expectSameTexts(c.text);
  }
  // A too-long line where an index line is expected ends the document there.
  auto cut = newSRTParser("1\n" + kTime1 + "\nA\n\n" + longLine + "\n" + kTime2 + "\nB\n");
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(entriesOf(*cut), (std::vector<Entry>{{"1", kTime1, "A"}}));
  expectSameTexts("1\n" + kTime1 + "\nA\n\n" + longLine + "\n" + kTime2 + "\nB\n");
  // Markup next to plain lines, a mark written in the text, a CR before the end.
  expectSameTexts("1\n" + kTime1 + "\n↵a<b\nc\n\n2\n" + kTime2 + "\n<i>x\r\ny</i>\r\n\r\n3\n" + kTime2 + "\nz\r\r");
}

TEST(SrtWriteTest, WritesEveryEntryWithCrLfAndBrForTheMark) {
  auto doc = newSRTParser("1\n" + kTime1 + "\n<i>Hello</i>\nWorld\n\n2\n" + kTime2 + "\n\n");
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->getResult(),
            "1\r\n" + kTime1 + "\r\nHello<br>World\r\n\r\n2\r\n" + kTime2 + "\r\n\r\n\r\n");
}

TEST(SrtWriteTest, KeepsTheMarkAndTheLackOfIndexLinesAndReadsBackTheSame) {
  struct Case {
    std::string text, written;
  } cases[] = {
      {kMark + "1\r" + kTime1 + "\rA\r", kMark + "1\r\n" + kTime1 + "\r\nA\r\n\r\n"},
      {kMark + kTime1 + "\nA\n" + kTime2 + "\nB",
       kMark + kTime1 + "\r\nA\r\n\r\n" + kTime2 + "\r\nB\r\n\r\n"},
      {"1\n" + kTime1 + "\nA\n2\n" + kTime2 + "\n",
       "1\r\n" + kTime1 + "\r\nA\r\n\r\n2\r\n" + kTime2 + "\r\n\r\n\r\n"},
      // A mark after a blank line is no document mark and stays after one.
      {"\n" + kMark + kTime1 + "\nA", "\r\n" + kMark + kTime1 + "\r\nA\r\n\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto doc = newSRTParser(c.text);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->getResult(), c.written);
    auto again = newSRTParser(c.written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(entriesOf(*again), entriesOf(*doc));
  }
  // A new text that reads as a time line gets a space where there is no index line.
  auto values = applySrtValues(kTime1 + "\nA\n", {kTime2});
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(*values, kTime1 + "\r\n " + kTime2 + "\r\n\r\n");
  EXPECT_EQ(srtEligibleTexts(*values)->size(), 1u);
}

TEST(SrtLinesTest, KnowsTimeAndIndexLines) {
  const std::string_view timeLines[] = {
      "00:00:01,000 --> 00:00:02,500",  "00:00:01.000 --> 00:00:02.500",  "0:00:01,5-->0:00:02,5",
      "100:59:59,999 -->\t100:59:59,999", "00:00:01,000 --> 00:00:02,000 X1:40 X2:600 Y1:20 Y2:50",
      "00:00:01,000 --> 00:00:02,000  ",
  };
  for (std::string_view line : timeLines) EXPECT_TRUE(isSrtTimeLine(line)) << line;
  const std::string_view otherLines[] = {
      " 00:00:01,000 --> 00:00:02,500",  "00:00:01 --> 00:00:02",      "00:00:01,000 -> 00:00:02,000",
      "00:00:01,000 --> 00:00:02,000x", "00:000:01,000 --> 00:00:02,000", "00:00:01,0000 --> 00:00:02,000",
      "00:00:01,000 -->",                "",
  };
  for (std::string_view line : otherLines) EXPECT_FALSE(isSrtTimeLine(line)) << line;
  for (std::string_view line : {"1", "1077", "12 \t"}) EXPECT_TRUE(isSrtIndexLine(line)) << line;
  for (std::string_view line : {"", " 1", "1a", "-1", "1.", "\xEF\xBB\xBF" "1"})
    EXPECT_FALSE(isSrtIndexLine(line)) << line;
  EXPECT_TRUE(hasCrLineEnds("1\r2"));
  EXPECT_FALSE(hasCrLineEnds("1\r\n2\r"));
  EXPECT_FALSE(hasCrLineEnds("1 2"));
}

TEST(SrtLinesTest, CrLineEndsHaveTheLengthLimitOfLfOnes) {
  const std::string longLine(kMaxLineWithEnd, 'x');
  EXPECT_FALSE(scanSrtLines("1\r" + longLine + "\r").complete);
  auto fits = scanSrtLines("1\r" + longLine.substr(1) + "\r");
  EXPECT_TRUE(fits.complete);
  EXPECT_EQ(fits.lines.size(), 2u);
}

TEST(SrtEligibleTextsTest, EveryEntryIsEligibleEmptyOnesIncluded) {
  auto texts =
      srtEligibleTexts("1\n" + kTime1 + "\nA\n\n2\n" + kTime2 + "\n\n3\n" + kTime2 + "\nC");
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(*texts, (std::vector<std::string>{"A", "", "C"}));
  EXPECT_EQ(readingErrorOf(srtEligibleTexts("").error()), ReadingError::kNoSubtitles);
  EXPECT_EQ(readingErrorOf(srtEligibleTexts("1").error()), ReadingError::kSrtTimeLine);
}

using SrtSaveTest = WorkDirTest;


const std::string kTwoEntries =
    "1\r\n" + kTime1 + "\r\n안녕<br>하세요\r\n\r\n2\r\n" + kTime2 + "\r\n<i>둘째</i>\r\n\r\n";

TEST_F(SrtSaveTest, PutsValuesIntoTheEntriesInOrder) {
  putWorkFile("movie.srt", kTwoEntries);
  struct Case {
    std::string json;
    std::string written;
  } cases[] = {
      {R"([{"idx":0,"value":"A↵B"},{"idx":0,"value":"<b>C</b>"}])",
       "1\r\n" + kTime1 + "\r\nA<br>B\r\n\r\n2\r\n" + kTime2 + "\r\n<b>C</b>\r\n\r\n"},
      // Fewer values: the rest keep their read text; more: the surplus is ignored.
      {R"([{"idx":0,"value":"A"}])",
       "1\r\n" + kTime1 + "\r\nA\r\n\r\n2\r\n" + kTime2 + "\r\n둘째\r\n\r\n"},
      {R"([{"value":"A"},{"value":"B"},{"value":"C"}])",
       "1\r\n" + kTime1 + "\r\nA\r\n\r\n2\r\n" + kTime2 + "\r\nB\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_TRUE(saveSrtSUBData(work(), c.json, "movie.srt", "movie_checked.srt").has_value());
    EXPECT_EQ(workFile("movie_checked.srt"), c.written);
  }
}

// The saver reads the upload decoded as the upload was read, and writes UTF-8.
TEST_F(SrtSaveTest, EucKrAndUtf16UploadsComeOutWholeInUtf8) {
  const std::string oneValue = R"([{"idx":0,"value":"고침"}])";
  const std::string expected =
      "1\r\n" + kTime1 + "\r\n고침\r\n\r\n2\r\n" + kTime2 + "\r\n둘째\r\n\r\n";
  // "1", time, "가", "", "2", time, "<i>둘째</i>" in EUC-KR.
  const std::string euc =
      "1\r\n" + kTime1 + "\r\n\xB0\xA1\r\n\r\n2\r\n" + kTime2 + "\r\n<i>\xB5\xD1\xC2\xB0</i>\r\n";
  putWorkFile("euc.srt", euc);
  EXPECT_TRUE(saveSrtSUBData(work(), oneValue, "euc.srt", "euc_checked.srt").has_value());
  EXPECT_EQ(workFile("euc_checked.srt"), kMark + expected);

  std::string utf16 = "\xFF\xFE";
  std::u16string units =
      u"1\r\n00:00:01,000 --> 00:00:02,500\r\n가\r\n\r\n2\r\n"
      u"00:00:03,000 --> 00:00:04,000\r\n둘째\r\n";
  for (char16_t u : units) {
    utf16 += static_cast<char>(u & 0xFF);
    utf16 += static_cast<char>(u >> 8);
  }
  putWorkFile("wide.srt", utf16);
  EXPECT_TRUE(saveSrtSUBData(work(), oneValue, "wide.srt", "wide_checked.srt").has_value());
  EXPECT_EQ(workFile("wide_checked.srt"), kMark + expected);
}

TEST_F(SrtSaveTest, Utf8UploadKeepsExactlyItsMarkOrLackOfOne) {
  for (const std::string& mark : {kMark, std::string()}) {
    SCOPED_TRACE(mark.size());
    putWorkFile("u.srt", mark + kTwoEntries);
    EXPECT_TRUE(saveSrtSUBData(work(), "[]", "u.srt", "u_checked.srt").has_value());
    EXPECT_EQ(
        workFile("u_checked.srt"),
        mark + "1\r\n" + kTime1 + "\r\n안녕<br>하세요\r\n\r\n2\r\n" + kTime2 + "\r\n둘째\r\n\r\n");
  }
}

TEST_F(SrtSaveTest, AnswersErrOnEveryFailure) {
  putWorkFile("movie.srt", kTwoEntries);
  putWorkFile("broken.srt", "1\r\n");
  putWorkFile("short.srt", "1");
  EXPECT_FALSE(saveSrtSUBData(work(), "not json", "movie.srt", "m_checked.srt").has_value());
  EXPECT_FALSE(saveSrtSUBData(work(), R"({"value":"a"})", "movie.srt", "m_checked.srt").has_value());
  EXPECT_FALSE(saveSrtSUBData(work(), "[]", "missing.srt", "m_checked.srt").has_value());
  EXPECT_FALSE(saveSrtSUBData(work(), "[]", "broken.srt", "m_checked.srt").has_value());
  EXPECT_FALSE(saveSrtSUBData(work(), "[]", "short.srt", "m_checked.srt").has_value());
  EXPECT_FALSE(saveSrtSUBData(work(), "[]", "movie.srt", "no/such/dir.srt").has_value());
  EXPECT_EQ(workFile("m_checked.srt"), "");
}

// Documents that look unlike the usual SRT read whole, and their copies read
// back with the same texts.
TEST_F(SrtSaveTest, ReadsDocumentsOfEveryLineForm) {
  struct Case {
    std::string file;
    std::vector<std::string> texts;
  } cases[] = {
      {"cr_line_ends.srt", {"기차가 떠난다", "안녕히 가세요↵또 만나요"}},
      {"no_index_lines.srt", {"첫 번째 줄", "두 번째↵줄", "세 번째"}},
      {"missing_blank_line.srt", {"삼손", "안되", "1077↵번지"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = base::testing::fixture("srt/" + c.file);
    auto texts = srtEligibleTexts(*getUTF8buffer(bytes));
    ASSERT_TRUE(texts.has_value()) << texts.error().message;
    EXPECT_EQ(*texts, c.texts);
    putWorkFile("odd.srt", bytes);
    ASSERT_TRUE(saveSrtSUBData(work(), "[]", "odd.srt", "odd_checked.srt").has_value());
    EXPECT_EQ(srtEligibleTexts(workFile("odd_checked.srt")), c.texts);
  }
}

TEST_F(SrtSaveTest, ReadsRealDocuments) {
  KAVEL_CORPUS_OR_SKIP("srt");
  checkRealDocuments(
      base::testing::corpusDir(),
      {
          {"srt/estoque_topgear_18x02p2_english_crlf.srt", 175},
          {"srt/pysrt_bom_utf16le.srt", 7},
          {"srt/pysrt_capability_tester_tags_crlf_bom.srt", 37},
          {"srt/pysrt_empty_entries_bom.srt", 7},
      },
      srtEligibleTexts, saveSrtSUBData);
  for (const auto& entry : std::filesystem::directory_iterator(base::testing::corpusDir() / "srt")) {
    SCOPED_TRACE(entry.path().string());
    expectSameTexts(*getUTF8buffer(base::testing::readBytes(entry.path())));
  }
}

}  // namespace
}  // namespace documents
