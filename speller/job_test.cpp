#include "speller/job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "base/file_io.h"
#include "speller/job_registry.h"
#include "speller/service_settings.h"
#include "speller/spell_reply.h"
#include "speller/stamps.h"
#include "speller/standin_fixture.h"

namespace speller {
namespace {

using testing::Standin;
using testing::WorkFolder;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr char kKey[] = "0123456789abcdefghijABCDEFGHIJ0123456789";
const std::string kRed = "<em class='red_text'>안 돼</em>";

class JobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initDice();
    initJQuery();
  }

  std::string resultBytes(const std::string& name) const {
    auto bytes = base::readFile(base::workPath(work_.work(), name + ".tmp"));
    return bytes ? *bytes : std::string("(no result file)");
  }

  Pairs resultPairs(const std::string& name) const {
    Pairs pairs;
    auto json = nlohmann::ordered_json::parse(resultBytes(name));
    for (const auto& pair : json) {
      EXPECT_EQ(pair.size(), 2u);
      EXPECT_EQ(pair.begin().key(), "origin_html");
      pairs.emplace_back(pair["origin_html"].get<std::string>(), pair["html"].get<std::string>());
    }
    return pairs;
  }

  // Waits until the stand-in has logged n speller requests.
  static void waitForRequests(const Standin& standin, size_t n) {
    for (int i = 0; i < 1000 && standin.spellerRequests().size() < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(standin.spellerRequests().size(), n);
  }

  WorkFolder work_;
};

// A text of 298 bytes or more goes into a chunk of its own.
const std::string kPad(296, '.');
std::string ownChunk(const std::string& text) { return text + kPad; }

TEST_F(JobTest, EveryTextGetsOnePairInOrderEmptyTextsIncluded) {
  Standin standin;
  runSpellCheck({"안되", "", "a&b <i>", "f(x); 안되);", "", "끝↵줄"}, work_.work(), "doc.srt", kKey);
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{"안되", kRed},
                                           {"", ""},
                                           {"a&amp;b &lt;i&gt;", "a&amp;b &lt;i&gt;"},
                                           {"f(x); 안되);", "f(x); " + kRed + ");"},
                                           {"", ""},
                                           {"끝↵줄", "끝↵줄"}}));
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("q"), "안되\r\n\r\na&b <i>\r\nf(x); 안되);\r\n\r\n끝↵줄\r\n");
  EXPECT_EQ(requests[0].param("passportKey"), kKey);
}

TEST_F(JobTest, AFailedChunkGivesEscapedFallbackPairsAndItsDiagnostic) {
  struct Case {
    std::vector<std::string> args;
    bool checked;  // the second chunk counts as checked
    std::string printed;
  };
  const Case cases[] = {
      {{"--only", "2", "--drop-line"}, false, kPieceMismatch},  // k pieces, empty last
      {{"--only", "2", "--no-trailing-br"}, true, ""},          // k pieces, non-empty last
      {{"--only", "2", "--bad-body"}, false, "parse error"},
      {{"--only", "2", "--wrong-callback"}, false, "not wrapped"},
      {{"--only", "2,3", "--hangup"}, false, ""},  // 3: a retry on a new connection
  };
  const std::vector<std::string> texts = {ownChunk("안되"), "x<y>&\"z'", "안되"};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Standin standin(c.args);
    ::testing::internal::CaptureStderr();
    runSpellCheck(texts, work_.work(), "doc.srt", kKey);
    std::string printed = ::testing::internal::GetCapturedStderr();
    Pairs second =
        c.checked
            ? Pairs{{"x&lt;y&gt;&amp;&quot;z'", "x&lt;y&gt;&amp;&quot;z'"}, {"안되", kRed}}
            : Pairs{{"x&lt;y&gt;&amp;&#34;z&#39;", "x&lt;y&gt;&amp;&#34;z&#39;"}, {"안되", "안되"}};
    Pairs expected = {{ownChunk("안되"), kRed + kPad}};
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(resultPairs("doc.srt"), expected);
    if (c.printed.empty()) {
      EXPECT_EQ(printed, "");
    } else {
      EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
  }
}

TEST_F(JobTest, NoCheckedChunkWritesTheEmptyResultMarker) {
  const std::vector<std::string> faults[] = {{"--invalid-key"}, {"--mismatch"}};
  for (const auto& args : faults) {
    SCOPED_TRACE(args[0]);
    Standin standin(args);
    ::testing::internal::CaptureStderr();
    runSpellCheck({"안되", "둘"}, work_.work(), "doc.srt", kKey);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kPieceMismatch) + "\n");
    EXPECT_EQ(resultBytes("doc.srt"), "KAVEL_RESULT_IS_EMPTY");
  }
}

TEST_F(JobTest, AnEmptyFirstChunkIsNotSentAndRequestsArePaced) {
  Standin standin;
  std::string longText(298, 'a');
  auto start = std::chrono::steady_clock::now();
  runSpellCheck({longText, "안되", ownChunk("b")}, work_.work(), "doc.srt", kKey);
  auto elapsed = std::chrono::steady_clock::now() - start;
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].param("q"), longText + "\r\n");
  for (size_t i = 1; i < requests.size(); ++i) {
    EXPECT_GE(requests[i].timeMs - requests[i - 1].timeMs, 500.0);
  }
  EXPECT_GE(elapsed, 3 * kRequestPause);  // the last request is followed by its pause too
  EXPECT_EQ(resultPairs("doc.srt").size(), 3u);
}

TEST_F(JobTest, ARenewalWhileAReplyIsAwaitedStillDecodes) {
  Standin standin({"--only", "1", "--delay", "700"});
  std::thread job([this] { runSpellCheck({ownChunk("안되"), "안되"}, work_.work(), "doc.srt", kKey); });
  waitForRequests(standin, 1);
  initJQuery();
  job.join();
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].param("_callback"), requests[1].param("_callback"));
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{ownChunk("안되"), kRed + kPad}, {"안되", kRed}}));
}

TEST_F(JobTest, ASupersededJobStopsAndWritesNothing) {
  Standin standin({"--only", "1", "--delay", "700"});
  std::thread old([this] { runSpellCheck({ownChunk("old1"), ownChunk("old2")}, work_.work(), "doc.srt", kKey); });
  waitForRequests(standin, 1);
  auto progress = jobProgress("doc.srt");
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->done, 0);
  EXPECT_EQ(progress->total, 2);
  bool ranUnderGuard = false;
  supersedeJobs("doc.srt", [&] {
    ranUnderGuard = true;
    base::removeFile(base::workPath(work_.work(), "doc.srt.tmp"));
  });
  EXPECT_TRUE(ranUnderGuard);
  EXPECT_FALSE(jobProgress("doc.srt")) << "a superseded job shows no progress";
  old.join();
  EXPECT_EQ(standin.spellerRequests().size(), 1u) << "the old job sent its next chunk";
  EXPECT_EQ(resultBytes("doc.srt"), "(no result file)");
  EXPECT_FALSE(jobProgress("doc.srt"));
  for (const auto& entry : std::filesystem::directory_iterator(work_.work())) {
    ADD_FAILURE() << "left behind: " << entry.path();
  }
}

TEST_F(JobTest, TheNewerUploadsResultSurvivesTheOlderJob) {
  Standin standin({"--only", "1", "--delay", "900"});
  std::thread old([this] { runSpellCheck({"old"}, work_.work(), "doc.srt", kKey); });
  waitForRequests(standin, 1);
  supersedeJobs("doc.srt", [this] { base::removeFile(base::workPath(work_.work(), "doc.srt.tmp")); });
  std::thread newer([this] { runSpellCheck({"new"}, work_.work(), "doc.srt", kKey); });
  old.join();
  newer.join();
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{"new", "new"}}));
}

TEST_F(JobTest, ProgressCountsSentChunksWhileTheJobRuns) {
  Standin standin;
  std::string name = "progress.srt";
  EXPECT_FALSE(jobProgress(name));
  std::thread job([&] { runSpellCheck({std::string(298, 'a'), "b", ownChunk("c")}, work_.work(), name, kKey); });
  std::vector<int64_t> seen;
  for (int i = 0; i < 400; ++i) {
    if (auto p = jobProgress(name)) {
      EXPECT_EQ(p->total, 3);
      if (seen.empty() || seen.back() != p->done) seen.push_back(p->done);
    } else if (!seen.empty()) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  job.join();
  EXPECT_FALSE(jobProgress(name));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 3);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(JobTest, AVeryLongTextIsCheckedInsteadOfStallingItsRequest) {
  Standin standin;
  ServiceSettings settings = serviceSettings();
  settings.requestTimeout = std::chrono::seconds(5);  // a stall fails the chunk in this test
  setServiceSettings(settings);
  auto repeat = [](size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += "긴 자막 안되 ";
    return text;
  };
  std::string longText = repeat(100'000);  // a query of about 290 KB
  std::string tooLong = repeat(400'000);   // over libcurl's 1 MiB for a request
  auto start = std::chrono::steady_clock::now();
  runSpellCheck({longText, tooLong, "안되"}, work_.work(), "long.srt", kKey);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  Pairs pairs = resultPairs("long.srt");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first, longText);
  EXPECT_NE(pairs[0].second.find(kRed), std::string::npos) << "the long text was checked";
  EXPECT_EQ(pairs[1], std::make_pair(tooLong, tooLong));
  EXPECT_EQ(pairs[2], std::make_pair(std::string("안되"), kRed));
}

TEST_F(JobTest, TheResultFileAppearsWholeWithMode0644) {
  Standin standin;
  // One long text makes a large file in two chunks.
  std::string longText;
  while (longText.size() < 20000) longText += "긴 자막 안되 ";
  std::vector<std::string> texts = {longText, "안되"};
  std::atomic<bool> done{false};
  std::atomic<int> partial{0};
  std::thread reader([&] {
    while (!done) {
      auto bytes = base::readFile(base::workPath(work_.work(), "big.srt.tmp"));
      if (bytes && !nlohmann::json::accept(*bytes)) ++partial;
    }
  });
  runSpellCheck(texts, work_.work(), "big.srt", kKey);
  done = true;
  reader.join();
  EXPECT_EQ(partial, 0);
  EXPECT_EQ(resultPairs("big.srt").size(), 2u);
  struct stat st {};
  ASSERT_EQ(::stat(base::workPath(work_.work(), "big.srt.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(work_.work())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left";
}

}  // namespace
}  // namespace speller
