#include "documents/cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace documents {
namespace {

std::vector<std::pair<std::string, std::string>> pairsOf(const base::Result<std::vector<Cue>>& cues) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!cues) return out;
  for (const auto& c : *cues) out.emplace_back(c.no, c.start);
  return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(Cues, SrtGivesTheIndexAndTheStartOfEachEntry) {
  const char* doc =
      "7\r\n00:01:02,500 --> 00:01:03,000\r\n하나\r\n\r\n"
      "8\r\n00:01:04,000-->00:01:05,000\r\n둘\r\n셋\r\n\r\n"
      "9\r\nnot a time line\r\n넷\r\n";
  EXPECT_EQ(pairsOf(srtCues(doc)), (Pairs{{"7", "00:01:02,500"}, {"8", "00:01:04,000"}, {"9", ""}}));
  // The mark is no part of the first number; an entry without one is known by its place.
  EXPECT_EQ(pairsOf(srtCues("\xEF\xBB\xBF" "1\n00:00:01,000 --> 00:00:02,000\nA\n\n"
                            "00:00:03,000 --> 00:00:04,000\nB\n")),
            (Pairs{{"1", "00:00:01,000"}, {"2", "00:00:03,000"}}));
}

TEST(Cues, SmiCountsOnlyTheEligibleBlocks) {
  const char* doc =
      "<SAMI><BODY>\r\n<SYNC Start=1000><P Class=KRCC>하나\r\n"
      "<SYNC Start=2000><P Class=KRCC>&nbsp;\r\n"
      "<SYNC Start=\"3500\"><P Class=KRCC>둘\r\n"
      "<SYNC><P Class=KRCC>셋\r\n</BODY></SAMI>";
  EXPECT_EQ(pairsOf(smiCues(doc)), (Pairs{{"1", "0:00:01.000"}, {"2", "0:00:03.500"}, {"3", ""}}));
}

TEST(Cues, PremiereGivesTheGeneratorsStartAsATimecode) {
  auto generator = [](const char* start, const char* value) {
    return std::string("<generatoritem id=\"g\"><name>Outline Text</name><rate><timebase>30</timebase></rate><start>") +
           start + "</start><effect><name>Text</name><parameter><parameterid>str</parameterid><name>Text</name><value>" +
           value + "</value></parameter></effect></generatoritem>";
  };
  const std::string doc = "<?xml version=\"1.0\"?>\n<xmeml version=\"4\"><sequence><media><video><track>" +
                          generator("0", "하나") + generator("3725", "둘") + generator("-1", "셋") +
                          "</track></video></media></sequence></xmeml>";
  EXPECT_EQ(pairsOf(premiereCues(doc)),
            (Pairs{{"1", "00:00:00:00"}, {"2", "00:02:04:05"}, {"3", ""}}));
}

TEST(Cues, FinalCutGivesTheClipsOffsetAsATimecode) {
  auto clip = [](const char* offset, const char* text) {
    return std::string("<asset-clip name=\"c\" offset=\"") + offset +
           "\" ref=\"r2\" duration=\"2s\"><title name=\"c\" lane=\"1\" ref=\"r3\" offset=\"0s\"><text><text-style ref=\"ts\">" +
           text + "</text-style></text></title></asset-clip>";
  };
  const std::string doc =
      "<?xml version=\"1.0\"?>\n<fcpxml version=\"1.8\"><resources><format id=\"r1\" frameDuration=\"1001/30000s\"/>"
      "</resources><library><event><project><sequence format=\"r1\"><spine>" +
      clip("0s", "하나") + clip("", "") + clip("3753750/30000s", "둘") + clip("oops", "셋") +
      "</spine></sequence></project></event></library></fcpxml>";
  EXPECT_EQ(pairsOf(finalcutCues(doc)), (Pairs{{"1", "00:00:00:00"}, {"2", "00:02:05:03"}, {"3", ""}}));
}

TEST(Cues, ADocumentThatDoesNotReadGivesItsError) {
  EXPECT_FALSE(srtCues("1\r\n"));
  EXPECT_FALSE(smiCues("<SAMI>no body</SAMI>"));
}

TEST(Cues, MillisecondClocks) {
  const std::pair<int64_t, const char*> cases[] = {{0, "0:00:00.000"},
                                                   {11444, "0:00:11.444"},
                                                   {3723004, "1:02:03.004"},
                                                   {43200000, "12:00:00.000"},
                                                   {-1, ""}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(millisecondClock(ms), text) << ms;
  // A Start of more digits than a number holds is no time.
  EXPECT_EQ(smiSyncStart("<SYNC Start=99999999999999999999>"), "");
}

TEST(Cues, FrameTimecodes) {
  EXPECT_EQ(frameTimecode(0, 25), "00:00:00:00");
  EXPECT_EQ(frameTimecode(25 * 3661 + 24, 25), "01:01:01:24");
  EXPECT_EQ(frameTimecode(-1, 25), "");
  EXPECT_EQ(frameTimecode(10, 0), "");
}

}  // namespace
}  // namespace documents
