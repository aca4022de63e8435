#include "app/check_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/progress_bar.h"

namespace app {
namespace {

TEST(CheckReportTest, ShownTextIsWhatTheBrowserShows) {
  const std::pair<std::string, std::string> cases[] = {
      {"<em class='green_text'>할 수</em> 있어", "할 수 있어"},
      {"a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39;", "a & b <c> \"d\" 'e'"},
      {"&nbsp;&#xAC00;&#44032;", "\u00a0가가"},
      {"AT&T &unknown; &#xD800; & &", "AT&T &unknown; \ufffd & &"},
      {"줄↵바꿈<br>", "줄↵바꿈"},
      {"", ""},
  };
  for (const auto& [html, text] : cases) EXPECT_EQ(shownText(html), text) << html;
}

TEST(CheckReportTest, MarkKindsInOrderOfAppearance) {
  EXPECT_EQ(markKinds("<em class='green_text'>a</em> <em class='red_text'>b</em> "
                      "<em class='red_text'>c</em><em class='blue_text'>d</em>"),
            (std::vector<std::string>{"spacing", "spelling", "statistical"}));
  EXPECT_EQ(markKinds("<em class='violet_text'>x</em>"), std::vector<std::string>{"standard word"});
  EXPECT_TRUE(markKinds("plain").empty());
}

std::vector<speller::spellResult> threePairs() {
  speller::spellResult same{"좋아요", "좋아요"};
  speller::spellResult spaced{"할수 있어", "<em class='green_text'>할 수</em> 있어"};
  speller::spellResult unchecked{"안되요", "안되요"};
  unchecked.unchecked = true;
  return {same, spaced, unchecked};
}

TEST(CheckReportTest, ReviewsMarkedAndUncheckedLinesWithTheirCues) {
  const std::vector<std::string> texts{"좋아요", "할수 있어", "안되요"};
  const std::vector<documents::Cue> cues{{"1", "00:00:01,000"}, {"2", "00:00:02,000"}, {"5", ""}};
  auto lines = linesToReview(texts, threePairs(), cues);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, 2u);
  EXPECT_EQ(lines[0].number, "2");
  EXPECT_EQ(lines[0].start, "00:00:02,000");
  EXPECT_EQ(lines[0].correction, "할 수 있어");
  EXPECT_EQ(lines[0].kinds, std::vector<std::string>{"spacing"});
  EXPECT_FALSE(lines[1].checked);
  EXPECT_EQ(lines[1].number, "5");

  // Cues that do not match the texts one to one label nothing.
  auto unlabelled = linesToReview(texts, threePairs(), {{"1", ""}});
  EXPECT_EQ(unlabelled[0].number, "");
  EXPECT_EQ(correctedValues(threePairs()), (std::vector<std::string>{"좋아요", "할 수 있어", "안되요"}));
}

// An offline pair: its fill is the correction and goes into the copy; what
// it only shows is a suggestion.
TEST(CheckReportTest, OfflinePairsCorrectWithTheirFillAndSuggestTheRest) {
  speller::spellResult marked{"금새 할수 &amp;",
                              "<em class='red_text'>금세</em> <em class='green_text'>할 수</em> &amp;",
                              false, false, "금새 할 수 &amp;"};
  speller::spellResult unknown{"삼손", "<em class='violet_text'>삼손</em>", false, false, "삼손"};
  const std::vector<speller::spellResult> pairs{marked, unknown};
  auto lines = linesToReview({"금새 할수 &", "삼손"}, pairs, {});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].correction, "금새 할 수 &");
  EXPECT_EQ(lines[0].suggestion, "금세 할 수 &");
  EXPECT_EQ(lines[1].correction, "삼손");
  EXPECT_EQ(lines[1].suggestion, "");
  EXPECT_EQ(lines[1].kinds, std::vector<std::string>{"standard word"});
  EXPECT_EQ(correctedValues(pairs), (std::vector<std::string>{"금새 할 수 &", "삼손"}));

  FileReport report{"a.srt", "srt", "offline", 2, 0, lines, "", ""};
  EXPECT_EQ(textReport(report),
            "a.srt:1 [spelling, spacing]\n  - 금새 할수 &\n  + 금새 할 수 &\n  ? 금세 할 수 &\n"
            "a.srt:2 [standard word]\n  - 삼손\n  + 삼손\n"
            "a.srt: 2 lines checked by offline, 2 with suggestions\n");
  auto json = nlohmann::json::parse(jsonReport(report));
  EXPECT_EQ(json["changes"][0]["correction"], "금새 할 수 &");
  EXPECT_EQ(json["changes"][0]["suggestion"], "금세 할 수 &");
  EXPECT_FALSE(json["changes"][1].contains("suggestion"));
}

TEST(CheckReportTest, StatusAndBothForms) {
  FileReport report{"ep1.srt", "srt", "naver", 3, 0, {}, "", ""};
  EXPECT_EQ(fileStatus(report), 0);
  EXPECT_EQ(textReport(report), "ep1.srt: 3 lines checked by naver, 0 with suggestions\n");

  report.changes = linesToReview({"좋아요", "할수 있어", "안되요"}, threePairs(),
                                 {{"1", "00:00:01,000"}, {"2", "00:00:02,000"}, {"3", "00:00:03,000"}});
  report.changes.pop_back();
  EXPECT_EQ(fileStatus(report), 1);
  EXPECT_EQ(textReport(report),
            "ep1.srt:2 00:00:02,000 [spacing]\n  - 할수 있어\n  + 할 수 있어\n"
            "ep1.srt: 3 lines checked by naver, 1 with suggestions\n");

  report.unchecked = 1;
  EXPECT_EQ(fileStatus(report), 3);
  report.unchecked = 0;
  report.error = "cannot read: not found";
  EXPECT_EQ(fileStatus(report), 3);

  auto json = nlohmann::json::parse(jsonReport(report));
  EXPECT_EQ(json["file"], "ep1.srt");
  EXPECT_EQ(json["changes"][0]["kinds"][0], "spacing");
  EXPECT_EQ(json["changes"][0]["line"], 2);
  EXPECT_FALSE(json["changes"][0].contains("suggestion"));  // portal pairs have none
  EXPECT_TRUE(json["output"].is_null());
  EXPECT_EQ(json["error"], "cannot read: not found");
  EXPECT_EQ(jsonReport(report).find('\n'), jsonReport(report).size() - 1);
}

TEST(CheckReportTest, ProgressLine) {
  EXPECT_EQ(progressLine("ep1.srt", {3, 12, 0, 75}, 8), "ep1.srt [##......] 3/12 chunks, 1:15 left");
  EXPECT_EQ(progressLine("a", {0, 0, 0, 0}, 4), "a [....] 0/0 chunks, 0:00 left");
  EXPECT_EQ(progressLine("a", {4, 4, 1, 0}, 4), "a [####] 4/4 chunks, 0:00 left, 1 not checked");
  EXPECT_EQ(redrawn("x"), "\rx\x1b[K");
}

}  // namespace
}  // namespace app
