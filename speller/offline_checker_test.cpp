#include "speller/offline_checker.h"

#include <gtest/gtest.h>

#include <thread>

namespace speller {
namespace {

std::string red(const std::string& s) { return "<em class='red_text'>" + s + "</em>"; }
std::string green(const std::string& s) { return "<em class='green_text'>" + s + "</em>"; }
std::string violet(const std::string& s) { return "<em class='violet_text'>" + s + "</em>"; }

class OfflineCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dictionaryPresent()) GTEST_SKIP() << "no Korean dictionary under " << dictionarySettings().folder;
    auto made = OfflineChecker::make();
    ASSERT_TRUE(made) << made.error().message;
    checker_ = std::move(*made);
  }

  std::unique_ptr<OfflineChecker> checker_;
};

// Subtitle lines and what the check makes of them.
TEST_F(OfflineCheckerTest, CorrectsSubtitleLines) {
  struct Case {
    std::string text;
    std::string html;  // origin_html is the text, escaped
  };
  const Case cases[] = {
      {"", ""},
      {"안녕하세요, 반갑습니다.", "안녕하세요, 반갑습니다."},
      // Misspellings: the dictionary's first suggestion.
      {"그러면 안되요", "그러면 " + red("안돼요")},
      {"오늘이 몇일이야?", "오늘이 " + red("며칠이야") + "?"},
      {"다 됬다!", "다 " + red("됐다") + "!"},
      {"금새 끝났어", red("금세") + " 끝났어"},
      {"왠만하면 가자", red("웬만하면") + " 가자"},
      {"설겆이 좀 해", red("설거지") + " 좀 해"},
      // Spacing before bound nouns, with a particle or without.
      {"나도 할수 있어", "나도 " + green("할 수") + " 있어"},
      {"갈데가 없어", green("갈 데가") + " 없어"},
      {"할줄 몰라", green("할 줄") + " 몰라"},
      {"할수있어", green("할 수 있어")},
      {"먹을수없다", green("먹을 수 없다")},
      {"그럴수도 있지", green("그럴 수도") + " 있지"},
      {"밥 먹을때 얘기해", "밥 " + green("먹을 때") + " 얘기해"},
      {"이런거 싫어", green("이런 거") + " 싫어"},
      // Not every one-space suggestion is a spacing fix.
      {"웬지 이상해", red("왠지") + " 이상해"},
      {"어의없다", red("어이없다")},
      // No suggestion: kept, marked for a look.
      {"뷁뷁 소리", violet("뷁뷁") + " 소리"},
      // Punctuation and quotes stay outside the word.
      {"\"몇일\" 남았지?", "&#34;" + red("며칠") + "&#34; 남았지?"},
      {"'금새'... 왔네", "&#39;" + red("금세") + "&#39;... 왔네"},
      {"“안되요”", "“" + red("안돼요") + "”"},
      {"-할줄 알아?-", "-" + green("할 줄") + " 알아?-"},
      // Tags and line-break marks pass through.
      {"<i>안되요</i>↵몇일", "&lt;i&gt;" + red("안돼요") + "&lt;/i&gt;↵" + red("며칠")},
      {"<font color=\"#ff0\">할줄</font>",
       "&lt;font color=&#34;#ff0&#34;&gt;" + green("할 줄") + "&lt;/font&gt;"},
      // Numbers, Latin words, mixed words and jamo pass through.
      {"3개월 뒤 TV를 봐 OK? ㅋㅋ", "3개월 뒤 TV를 봐 OK? ㅋㅋ"},
      {"1,000원 & <3", "1,000원 &amp; &lt;3"},
      {"  두  칸  ", "  두  칸  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    spellResult pair = checker_->checkText(c.text);
    EXPECT_EQ(pair.OriginHTML, escapeHtml(c.text));
    EXPECT_EQ(pair.HTML, c.html);
  }
}

TEST_F(OfflineCheckerTest, AChunkGivesOnePairPerTextInOrder) {
  EXPECT_EQ(checker_->kind(), CheckerKind::kOffline);
  EXPECT_EQ(checker_->pauseAfterChunk(), std::chrono::milliseconds(0));
  ChunkMap chunks = makeChunkMap({"몇일", "", "a&b", "할수있어"});
  auto pairs = checker_->checkChunk(chunks.at(0));
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->size(), 4u);
  EXPECT_EQ((*pairs)[0].HTML, red("며칠"));
  EXPECT_EQ((*pairs)[1].OriginHTML, "");
  EXPECT_EQ((*pairs)[1].HTML, "");
  EXPECT_EQ((*pairs)[2].HTML, "a&amp;b");
  EXPECT_EQ((*pairs)[3].HTML, green("할 수 있어"));
  // The second time a word comes from the job's cache, unchanged.
  EXPECT_EQ(checker_->checkText("몇일").HTML, red("며칠"));
}

TEST_F(OfflineCheckerTest, JobsOnSeveralThreadsGetTheSameAnswers) {
  const std::vector<std::string> texts = {"안되요", "몇일", "할수있어", "갈데가", "금새", "뷁뷁"};
  std::vector<std::string> expected;
  for (const std::string& text : texts) expected.push_back(checker_->checkText(text).HTML);
  std::vector<std::vector<std::string>> got(4);
  std::vector<std::thread> threads;
  for (auto& out : got) {
    threads.emplace_back([&texts, &out] {
      auto checker = OfflineChecker::make();
      if (!checker) return;
      for (const std::string& text : texts) out.push_back((*checker)->checkText(text).HTML);
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& out : got) EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace speller
