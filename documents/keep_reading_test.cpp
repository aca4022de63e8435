// The keep form's one reading of the XML kinds: which texts it takes, where
// they stand in the timeline, and the caption name that changes with its
// text. The fixtures are the project's own (tests/fixtures).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "documents/keep_form.h"

namespace documents {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(KAVEL_SOURCE_DIR "/tests/fixtures/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Expected {
  const char* text;
  const char* start;
};

void expectReading(const base::Result<KeepReading>& reading, const std::vector<Expected>& expected) {
  ASSERT_TRUE(reading.has_value()) << reading.error().message;
  ASSERT_EQ(reading->texts.size(), expected.size());
  ASSERT_EQ(reading->cues.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(reading->texts[i], expected[i].text);
    EXPECT_EQ(reading->cues[i].no, std::to_string(i + 1));
    EXPECT_EQ(reading->cues[i].start, expected[i].start);
  }
}

TEST(KeepReadingTest, FinalcutTakesEveryTitleAndCaptionWithItsPlaceInTheTimeline) {
  // In the resources' media a text has no one place in the project: its
  // label is its own offset. Elsewhere the parents' offsets lead to the
  // project's timeline, which starts at 01:00:00:00.
  expectReading(readKeepFinalcut(fixture("finalcut/placements.fcpxml")),
                {
                    {"합성 클립 안의 자막", "00:00:02:00"},      // a compound clip's media
                    {"각도에 들어있는 자막", "00:00:05:00"},      // a multicam angle
                    {"처음 나오는 자막입니다", "01:00:00:00"},    // the spine
                    {"장면이 바뀐 뒤에 나오는 자막", "01:00:03:00"},  // after a transition, three runs
                    {"동기 클립 위의 자막", "01:00:10:00"},       // on a sync clip
                    {"멀티캠 클립 위의 자막", "01:00:19:00"},     // on a multicam clip
                    {"오디션에서 고른 자막", "01:00:33:00"},      // an audition's pick
                    {"오디션의 다른 자막", "01:00:33:00"},        // and its other one
                    {"한국어 캡션 첫째 줄", "01:00:39:00"},       // an iTT caption
                    {"SRT 역할의 캡션", "01:00:41:00"},           // an SRT caption
                    {"꺼 둔 자막도 읽힙니다", "01:00:44:00"},     // a disabled title
                });
}

TEST(KeepReadingTest, PremiereTakesTheTextParametersOfTextGeneratorsAlone) {
  // Text, Outline Text, Crawl and Scroll, whatever their parameter ids; a
  // colour matte and an Essential Graphics item stay out.
  expectReading(readKeepPremiere(fixture("premiere/text_generator_kinds.xml")),
                {
                    {"첫 번째 자막입니다", "00:00:00:00"},
                    {"테두리 글자\xE2\x86\xB5두 줄입니다", "00:00:03:00"},
                    {"옆으로 흐르는 자막", "00:00:06:00"},
                    {"위로 올라가는 자막\xE2\x86\xB5끝", "00:00:11:00"},
                });
}

TEST(KeepReadingTest, DocumentsWithoutTextsGiveNone) {
  for (const char* name : {"finalcut/no_text.fcpxml", "premiere/no_text.xml"}) {
    SCOPED_TRACE(name);
    auto reading = std::string_view(name).starts_with("finalcut") ? readKeepFinalcut(fixture(name))
                                                                  : readKeepPremiere(fixture(name));
    ASSERT_TRUE(reading.has_value()) << reading.error().message;
    EXPECT_TRUE(reading->texts.empty());
    EXPECT_TRUE(reading->cues.empty());
  }
}

TEST(KeepReadingTest, ACaptionNameThatSaysItsTextChangesWithIt) {
  const std::string upload = fixture("finalcut/placements.fcpxml");
  auto texts = keepFinalcutTexts(upload);
  ASSERT_TRUE(texts.has_value());
  struct Case {
    size_t index;
    std::string from, to, expectedFrom, expectedTo;
  } cases[] = {
      // The iTT caption's name is its text: both change, the name escaped.
      {8, "한국어 캡션 첫째 줄", "한국어 \"캡션\" 첫째 & 줄",
       "name=\"한국어 캡션 첫째 줄\"", "name=\"한국어 &quot;캡션&quot; 첫째 &amp; 줄\""},
      // The SRT caption's name is not its text: it stays.
      {9, "SRT 역할의 캡션", "SRT 역활의 캡션", ">SRT 역할의 캡션<", ">SRT 역활의 캡션<"},
      // A title's name is never touched.
      {2, "처음 나오는 자막입니다", "처음 나오는 자막 입니다", ">처음 나오는 자막입니다<",
       ">처음 나오는 자막 입니다<"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    ASSERT_EQ((*texts)[c.index], c.from);
    std::vector<std::string> values = *texts;
    values[c.index] = c.to;
    auto copy = keepFinalcut(upload, values);
    ASSERT_TRUE(copy.has_value()) << copy.error().message;
    std::string expected = upload;
    size_t at = 0;
    while ((at = expected.find(c.expectedFrom, at)) != std::string::npos) {
      expected.replace(at, c.expectedFrom.size(), c.expectedTo);
      at += c.expectedTo.size();
    }
    if (c.index == 8) {
      const std::string text = ">" + c.from + "<";
      expected.replace(expected.find(text), text.size(), ">한국어 \"캡션\" 첫째 &amp; 줄<");
    }
    EXPECT_EQ(copy->bytes, expected);
    auto again = keepFinalcutTexts(copy->bytes);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, values);
  }
}

}  // namespace
}  // namespace documents
