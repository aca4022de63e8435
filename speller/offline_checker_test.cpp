#include "speller/offline_checker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "speller/user_words.h"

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

// Subtitle lines and what the check makes of them: the marks, and the text
// the edit field starts with (the text itself unless a rule's fix is in it).
TEST_F(OfflineCheckerTest, CorrectsSubtitleLines) {
  struct Case {
    std::string text;
    std::string html;                                // origin_html is the text, escaped
    std::optional<std::string> fill = std::nullopt;  // the text, escaped, when not given
  };
  const Case cases[] = {
      {"", ""},
      {"안녕하세요, 반갑습니다.", "안녕하세요, 반갑습니다."},
      // Misspellings: a near word is shown, never filled in.
      {"학꾜 가자", red("학교") + " 가자"},
      {"사랑헤 정말!", red("사랑해") + " 정말!"},
      {"괜챦아", red("괜찮아")},
      // A far one is not shown: the word is left for a look.
      {"뷁뷁 소리", violet("뷁뷁") + " 소리"},
      // What the dictionary once put in the edit field of correct lines.
      {"로비스트와 만났다", violet("로비스트와") + " 만났다"},
      {"블레셋인에게 갔다", violet("블레셋인에게") + " 갔다"},
      // A title or a plural on a word that passes.
      {"장관님, 학생들", "장관님, 학생들"},
      // Spacing before bound nouns: filled in.
      {"나도 할수 있어", "나도 " + green("할 수") + " 있어", "나도 할 수 있어"},
      {"갈데가 없어", green("갈 데가") + " 없어", "갈 데가 없어"},
      {"밥 먹을때 얘기해", "밥 " + green("먹을 때") + " 얘기해", "밥 먹을 때 얘기해"},
      {"-할줄 알아?-", "-" + green("할 줄") + " 알아?-", "-할 줄 알아?-"},
      // Punctuation and quotes stay outside the word.
      {"'학꾜'... 왔네", "&#39;" + red("학교") + "&#39;... 왔네"},
      {"“사랑헤”", "“" + red("사랑해") + "”"},
      // Tags and line-break marks pass through.
      {"<i>학꾜</i>↵할줄", "&lt;i&gt;" + red("학교") + "&lt;/i&gt;↵" + green("할 줄"),
       "&lt;i&gt;학꾜&lt;/i&gt;↵할 줄"},
      {"<font color=\"#ff0\">할줄</font>",
       "&lt;font color=&#34;#ff0&#34;&gt;" + green("할 줄") + "&lt;/font&gt;",
       "&lt;font color=&#34;#ff0&#34;&gt;할 줄&lt;/font&gt;"},
      // Numbers, Latin words and jamo pass through; Hangul after a number is
      // looked up without it.
      {"3개월 뒤 TV를 봐 OK? ㅋㅋ 63%로 10%가", "3개월 뒤 TV를 봐 OK? ㅋㅋ 63%로 10%가"},
      {"3학꾜", "3" + red("학교")},
      {"1,000원 & <3", "1,000원 &amp; &lt;3"},
      {"  두  칸  ", "  두  칸  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    spellResult pair = checker_->checkText(c.text);
    EXPECT_EQ(pair.OriginHTML, escapeHtml(c.text));
    EXPECT_EQ(pair.HTML, c.html);
    EXPECT_EQ(pair.fill, c.fill.value_or(escapeHtml(c.text)));
  }
}

// A word the dictionary does not know is a name when it stands twice in the
// document, particles cut; the user's word list is never flagged.
TEST_F(OfflineCheckerTest, NamesAndListedWordsAreNotFlagged) {
  const std::string once = "블레셋인에게 갔다";
  EXPECT_EQ(checker_->checkText(once).HTML, violet("블레셋인에게") + " 갔다");
  checker_->readDocument(
      {"삼손이 왔다", once, "블레셋인이 싫어", "뷁뷁은 없어", "로비스트", "은비한테", "은비가"});
  EXPECT_EQ(checker_->checkText(once).HTML, once);
  EXPECT_EQ(checker_->checkText("은비한테 빌렸어").HTML, "은비한테 빌렸어");
  EXPECT_EQ(checker_->checkText("삼손과 로비스트와").HTML, red("삼촌과") + " " + violet("로비스트와"));
  // A new document: its own names.
  checker_->readDocument({"로비스트와", "로비스트를"});
  EXPECT_EQ(checker_->checkText(once).HTML, violet("블레셋인에게") + " 갔다");
  EXPECT_EQ(checker_->checkText("로비스트").HTML, "로비스트");

  const auto folder = std::filesystem::temp_directory_path() / ("kavel-names-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  setUserWordsFile((folder / kUserWordsFileName).string());
  ASSERT_TRUE(addUserWord("블레셋인"));
  ASSERT_TRUE(addUserWord("뷁뷁"));
  auto listed = OfflineChecker::make();
  setUserWordsFile("");
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(listed);
  EXPECT_EQ((*listed)->checkText("뷁뷁 " + once).HTML, "뷁뷁 " + once);
}

TEST_F(OfflineCheckerTest, AChunkGivesOnePairPerTextInOrder) {
  EXPECT_EQ(checker_->kind(), CheckerKind::kOffline);
  EXPECT_EQ(checker_->pauseAfterChunk(), std::chrono::milliseconds(0));
  ChunkMap chunks = makeChunkMap({"금새", "", "a&b", "할수있어"});
  auto pairs = checker_->checkChunk(chunks.at(0));
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->size(), 4u);
  EXPECT_EQ((*pairs)[0].HTML, red("금세"));
  EXPECT_EQ((*pairs)[1].OriginHTML, "");
  EXPECT_EQ((*pairs)[1].HTML, "");
  EXPECT_EQ((*pairs)[2].HTML, "a&amp;b");
  EXPECT_EQ((*pairs)[3].HTML, green("할 수 있어"));
  // The second time a word comes from the job's cache, unchanged.
  EXPECT_EQ(checker_->checkText("금새").HTML, red("금세"));
}

TEST_F(OfflineCheckerTest, JobsOnSeveralThreadsGetTheSameAnswers) {
  const std::vector<std::string> texts = {"안되요", "몇일", "할수있어",  "갈데가",
                                          "금새",   "뷁뷁", "로비스트와"};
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

// Nothing in a check depends on time: the same texts give the same pairs
// when every core is busy as when the machine is idle.
TEST_F(OfflineCheckerTest, TheSameTextsGiveTheSamePairsUnderLoad) {
  const std::vector<std::string> texts = {"가나다라마바사아자차 왔다", "뷁뷁뷁 로비스트와 블레셋인에게",
                                          "금새 할줄 알았어", "어의없다 장관님 기숙학교 암적인"};
  auto checkAll = [&texts] {
    auto checker = OfflineChecker::make();  // a fresh cache
    std::vector<std::string> out;
    if (!checker) return out;
    for (const std::string& text : texts) {
      spellResult pair = (*checker)->checkText(text);
      out.push_back(pair.HTML + "|" + pair.fill.value_or("-"));
    }
    return out;
  };
  const std::vector<std::string> idle = checkAll();
  std::atomic<bool> stop{false};
  std::vector<std::thread> hogs;
  for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()) * 2; ++i) {
    hogs.emplace_back([&stop] {
      volatile uint64_t x = 0;
      while (!stop) x = x + 1;
    });
  }
  const std::vector<std::string> loaded = checkAll();
  stop = true;
  for (auto& hog : hogs) hog.join();
  EXPECT_EQ(loaded, idle);
}

}  // namespace
}  // namespace speller
