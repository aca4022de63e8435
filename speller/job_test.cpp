/*
 * Tests the spell-check job against a local Standin service: runSpellCheck writes one pair per
 * text as a JSON array in the work folder's "<name>.tmp", and checkTexts hands the pairs back on
 * the calling thread. The Standin logs each request, so the tests check the queries against the
 * pairs that come back. The cases cover chunking and the query format, failed chunks that give
 * unchecked fallback pairs with a single diagnostic line on stderr, retries, stopping after
 * repeated network failures, re-checks, pacing between jobs, and the registry's supersede, cancel,
 * grace and failure rules from job_registry.h. The grace test runs the job on a base::TestClock so
 * that timing is under the test's control.
 */
#include "speller/job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "base/clock.h"
#include "base/file_io.h"
#include "speller/client.h"
#include "speller/job_registry.h"
#include "speller/offline_checker.h"
#include "speller/offline_dictionary.h"
#include "speller/portal_checker.h"
#include "speller/service_settings.h"
#include "speller/spell_reply.h"
#include "speller/stamps.h"
#include "speller/standin_fixture.h"

namespace speller {
namespace {

using testing::Standin;
using testing::WorkFolder;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The key every job is made with; the first test checks that it reaches the service as the
// passportKey parameter.
constexpr char kKey[] = "0123456789abcdefghijABCDEFGHIJ0123456789";
// The html the Standin returns for each "안되" in these tests, as the expected pairs show. Texts
// without it come back unchanged.
const std::string kRed = "<em class='red_text'>안 돼</em>";

class JobTest : public ::testing::Test {
 protected:
  // Both initialisations run before every test. The renewal test calls initJQuery a second time
  // while a reply is awaited.
  void SetUp() override {
    initDice();
    initJQuery();
  }

  // A missing file yields "(no result file)", which is not JSON. resultPairs and marked then fail
  // to parse it, while the superseded test compares against it directly.
  std::string resultBytes(const std::string& name) {
    auto bytes = base::readFile(base::workPath(work_.work(), name + ".tmp"));
    return bytes ? *bytes : std::string("(no result file)");
  }

  // Ordered parsing keeps each element's keys in written order, so begin().key() checks that
  // origin_html is written first. Any extra keys (the marks) are ignored here.
  Pairs resultPairs(const std::string& name) {
    Pairs pairs;
    auto json = nlohmann::ordered_json::parse(resultBytes(name));
    for (const auto& pair : json) {
      EXPECT_EQ(pair.begin().key(), "origin_html");
      pairs.emplace_back(pair["origin_html"].get<std::string>(), pair["html"].get<std::string>());
    }
    return pairs;
  }

  // The positions of the pairs that carry `mark` ("unchecked", "stopped") as "1".
  std::vector<size_t> marked(const std::string& name, const std::string& mark) {
    std::vector<size_t> positions;
    auto json = nlohmann::ordered_json::parse(resultBytes(name));
    for (size_t i = 0; i < json.size(); ++i) {
      // Elements without the mark are skipped, and a present mark must be the string "1". The
      // returned positions are 0-based, so {1, 2} means the second and third texts.
      if (!json[i].contains(mark)) continue;
      EXPECT_EQ(json[i][mark], "1");
      positions.push_back(i);
    }
    return positions;
  }

  // Short time limits, so that the time-out cases end soon.
  static void setRequestTimeout(std::chrono::milliseconds limit) {
    // Copies the current process-wide settings, changes only the request time-out and installs the
    // copy, so every other setting keeps its value.
    ServiceSettings settings = serviceSettings();
    settings.requestTimeout = limit;
    setServiceSettings(settings);
  }

  // Waits until the stand-in has logged n speller requests.
  static void waitForRequests(const Standin& standin, size_t n) {
    // Polls every 10 ms for at most 1000 rounds (about 10 s). The ASSERT only returns from this
    // helper, so the caller carries on after a failure.
    for (int i = 0; i < 1000 && standin.spellerRequests().size() < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(standin.spellerRequests().size(), n);
  }

  // The folder whose work() path the jobs write their result files into and the helpers read them
  // from.
  WorkFolder work_;
};

// A text of 298 bytes or more goes into a chunk of its own.
const std::string kPad(296, '.');
// With "안되" (6 bytes in UTF-8) this gives 302 bytes. The dots stay in the pairs, so expected html
// ends in kPad too.
std::string ownChunk(const std::string& text) { return text + kPad; }

TEST_F(JobTest, EveryTextGetsOnePairInOrderEmptyTextsIncluded) {
  Standin standin;
  // Six short texts, two of them empty, all sent in a single request.
  runSpellCheck({"안되", "", "a&b <i>", "f(x); 안되);", "", "끝↵줄"}, work_.work(), "doc.srt", makePortalChecker(kKey));
  // Each origin is HTML-escaped ("&" to "&amp;", "<" to "&lt;") and each empty text keeps its
  // place as an empty pair, so the pairs line up with the texts.
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{"안되", kRed},
                                           {"", ""},
                                           {"a&amp;b &lt;i&gt;", "a&amp;b &lt;i&gt;"},
                                           {"f(x); 안되);", "f(x); " + kRed + ");"},
                                           {"", ""},
                                           {"끝↵줄", "끝↵줄"}}));
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The query is every text followed by "\r\n". An empty text becomes an empty line, which is how
  // its position survives.
  EXPECT_EQ(requests[0].param("q"), "안되\r\n\r\na&b <i>\r\nf(x); 안되);\r\n\r\n끝↵줄\r\n");
  EXPECT_EQ(requests[0].param("passportKey"), kKey);
}

TEST_F(JobTest, CheckTextsGivesThePairsOnTheCallingThreadWithProgressAndNoFile) {
  Standin standin;
  auto checker = makePortalChecker(kKey);
  std::vector<Progress> seen;
  // The two padded texts force three chunks, so the callback is expected once per chunk, with done
  // counting 1, 2, 3 out of a total of 3.
  auto pairs = checkTexts({ownChunk("안되"), "좋아", ownChunk("끝")}, *checker,
                          [&](const Progress& p) { seen.push_back(p); });
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].OriginHTML, ownChunk("안되"));
  EXPECT_EQ(pairs[0].HTML, kRed + kPad);
  EXPECT_EQ(pairs[1].HTML, "좋아");
  EXPECT_FALSE(pairs[2].unchecked);
  ASSERT_EQ(seen.size(), 3u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].done, static_cast<int64_t>(i + 1));
    EXPECT_EQ(seen[i].total, 3);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_.work()), {}), 0) << "no work file";
  // Checks that the texts were registered under this name while they ran and left the registry
  // afterwards.
  EXPECT_FALSE(jobProgress("kavel check")) << "the texts' entry left the registry";
}

TEST_F(JobTest, AFailedChunkGivesUncheckedFallbackPairsAndOneDiagnosticWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    bool checked;  // the second chunk counts as checked
    std::string printed;
    int tries = 1;  // requests that carried the second chunk
  };
  // The Standin options apply to the second request only (--only 2) or to queries starting "x<y"
  // (--match). The second chunk holds texts 2 and 3 because the first text fills a chunk of its
  // own.
  const Case cases[] = {
      {{"--only", "2", "--drop-line"}, false, "not checked: mismatch: 결과처리 오류1"},
      {{"--only", "2", "--no-trailing-br"}, true, ""},  // k pieces, non-empty last
      {{"--only", "2", "--bad-body"}, false, "not checked: unreadable reply: "},
      {{"--only", "2", "--wrong-callback"}, false, "not checked: unreadable reply: "},
      {{"--only", "2", "--bad-body", "--status", "503"}, false, "not checked: status 503: "},
      // Every try of the chunk is hung up on: it is tried once more, after the pause.
      {{"--match", "x<y", "--hangup"}, false, "not checked: connection: ", 2},
      {{"--match", "x<y", "--hang"}, false, "not checked: time-out: ", 2},
  };
  // The second text holds every character that gets escaped. A checked pair shows " as &quot; and
  // keeps ', while a fallback pair uses &#34; and &#39;, which is how the two expectations below
  // differ.
  const std::vector<std::string> texts = {ownChunk("안되"), "x<y>&\"z'", "안되"};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Standin standin(c.args);
    // Two seconds, so each hung try of the --hang case ends quickly in a time-out.
    setRequestTimeout(std::chrono::seconds(2));
    ::testing::internal::CaptureStderr();
    runSpellCheck(texts, work_.work(), "doc.srt", makePortalChecker(kKey));
    std::string printed = ::testing::internal::GetCapturedStderr();
    Pairs second =
        c.checked
            ? Pairs{{"x&lt;y&gt;&amp;&quot;z'", "x&lt;y&gt;&amp;&quot;z'"}, {"안되", kRed}}
            : Pairs{{"x&lt;y&gt;&amp;&#34;z&#39;", "x&lt;y&gt;&amp;&#34;z&#39;"}, {"안되", "안되"}};
    Pairs expected = {{ownChunk("안되"), kRed + kPad}};
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(resultPairs("doc.srt"), expected);
    // A failed chunk marks both of its texts unchecked (0-based 1 and 2). None is marked stopped,
    // because the job went on to its end.
    const std::vector<size_t> unchecked = c.checked ? std::vector<size_t>() : std::vector<size_t>{1, 2};
    EXPECT_EQ(marked("doc.srt", "unchecked"), unchecked);
    EXPECT_EQ(marked("doc.srt", "stopped"), std::vector<size_t>{});
    if (c.printed.empty()) {
      EXPECT_EQ(printed, "");
    } else {
      // A prefix test (rfind at 0): the line starts with the name, the 1-based range of texts and
      // the reason. The detail after the reason varies and is not compared, and the single newline
      // shows one line per failed chunk.
      EXPECT_EQ(printed.rfind("doc.srt: texts 2 to 3 " + c.printed, 0), 0u) << printed;
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
    std::vector<double> tries;
    for (const auto& r : standin.spellerRequests()) {
      // Tries are told apart by the query's start, since only the second chunk starts with "x<y".
      if (r.param("q").starts_with("x<y")) tries.push_back(r.timeMs);
    }
    ASSERT_GE(tries.size(), static_cast<size_t>(c.tries));
    if (c.tries > 1) {
      // The first and last tries are at least 500 ms apart, the pause between them.
      EXPECT_GE(tries.back() - tries.front(), 500.0) << "tried again after the pause";
    }
  }
}

TEST_F(JobTest, AChunkThatTimesOutOnceIsCheckedOnItsSecondTry) {
  // Only the second request hangs. Its retry is a third request with the same query, and it is
  // answered.
  Standin standin({"--only", "2", "--hang"});
  setRequestTimeout(std::chrono::seconds(2));
  ::testing::internal::CaptureStderr();
  runSpellCheck({ownChunk("안되"), "안되"}, work_.work(), "doc.srt", makePortalChecker(kKey));
  // A chunk that succeeds on its retry prints nothing and leaves no unchecked mark.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{ownChunk("안되"), kRed + kPad}, {"안되", kRed}}));
  EXPECT_EQ(marked("doc.srt", "unchecked"), std::vector<size_t>{});
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].param("q"), requests[2].param("q"));
}

TEST_F(JobTest, AfterFiveChunksInARowFailForTheNetworkTheJobStopsAsking) {
  Standin standin({"--match", "bad", "--hangup"});
  std::vector<std::string> texts = {ownChunk("안되")};
  // Texts 2 to 6 (bad1 to bad5) are five chunks in a row that fail, so bad6 and bad7 are never
  // sent.
  for (int i = 1; i <= 7; ++i) texts.push_back(ownChunk("bad" + std::to_string(i)));
  ::testing::internal::CaptureStderr();
  runSpellCheck(texts, work_.work(), "doc.srt", makePortalChecker(kKey));
  std::string printed = ::testing::internal::GetCapturedStderr();
  for (const auto& r : standin.spellerRequests()) {
    EXPECT_FALSE(r.param("q").starts_with("bad6") || r.param("q").starts_with("bad7"))
        << "asked after the service stopped answering";
  }
  Pairs pairs = resultPairs("doc.srt");
  ASSERT_EQ(pairs.size(), 8u);
  EXPECT_EQ(pairs[0].second, kRed + kPad);
  EXPECT_EQ(pairs[7], std::make_pair(texts[7], texts[7]));
  // Every text after the first is unchecked. Only the two that were never sent carry "stopped",
  // and their pairs are the text itself, since dots need no escaping.
  EXPECT_EQ(marked("doc.srt", "unchecked"), (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(marked("doc.srt", "stopped"), (std::vector<size_t>{6, 7}));
  // Six lines: one for each of the five failed chunks, plus the stop notice naming text 6, the
  // last text that was tried.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 6) << printed;
  EXPECT_NE(printed.find("doc.srt: the service stopped answering; the texts after text 6 are not checked\n"),
            std::string::npos)
      << printed;
}

TEST_F(JobTest, AnEmptyCorrectionNeverBlanksItsText) {
  struct Case {
    std::vector<std::string> args;
    // A 1-based text number, so that the printed message can be compared directly.
    size_t blanked;  // 1-based; 0 for none
  };
  const Case cases[] = {
      {{"--blank", "2"}, 2},
      {{"--replace", "안되=안 돼", "--replace", "셋= "}, 4},  // white space inside the mark
      {{"--replace", "안되=안 돼", "--replace", "셋="}, 4},   // only the mark
      {{"--blank", "3"}, 0},         // an empty text stays an empty pair
  };
  // All four texts are short and go out in one chunk, so an empty correction for one text must not
  // disturb the others in the same reply.
  const std::vector<std::string> texts = {"안되", "둘 <b>", "", "셋"};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Standin standin(c.args);
    ::testing::internal::CaptureStderr();
    runSpellCheck(texts, work_.work(), "doc.srt", makePortalChecker(kKey));
    std::string printed = ::testing::internal::GetCapturedStderr();
    Pairs pairs = resultPairs("doc.srt");
    ASSERT_EQ(pairs.size(), 4u);
    // The empty third text stays an empty pair in every case, including when its own correction is
    // blanked.
    EXPECT_EQ(pairs[2], std::make_pair(std::string(), std::string()));
    if (c.blanked == 0) {
      EXPECT_EQ(printed, "");
      EXPECT_EQ(marked("doc.srt", "unchecked"), std::vector<size_t>{});
      continue;
    }
    const std::string& text = texts[c.blanked - 1];
    std::string escaped = escapeHtml(text);
    // The blanked text falls back to its escaped original, the same escaping escapeHtml gives, and
    // is marked unchecked at 0-based blanked - 1.
    EXPECT_EQ(pairs[c.blanked - 1], std::make_pair(escaped, escaped));
    EXPECT_EQ(pairs[0], std::make_pair(std::string("안되"), kRed)) << "the rest of the chunk stays";
    EXPECT_EQ(marked("doc.srt", "unchecked"), std::vector<size_t>{c.blanked - 1});
    EXPECT_EQ(printed, "doc.srt: text " + std::to_string(c.blanked) +
                           " not checked: the service's correction is empty, the text is kept\n");
  }
}

TEST_F(JobTest, ARecheckChecksOnlyTheUncheckedTextsAndPutsThemInPlace) {
  const std::vector<std::string> texts = {"안되", ownChunk("bad & 안되"), "끝"};
  {
    // The inner scope ends this Standin before the next one is made. Its bad body fails only the
    // chunk holding "bad", which leaves text 1 unchecked.
    Standin failing({"--match", "bad", "--bad-body"});
    ::testing::internal::CaptureStderr();
    runSpellCheck(texts, work_.work(), "doc.srt", makePortalChecker(kKey));
    ::testing::internal::GetCapturedStderr();
  }
  ASSERT_EQ(marked("doc.srt", "unchecked"), std::vector<size_t>{1});
  Standin standin;
  // startRecheck returns how many unchecked texts it will check and runs the job in the
  // background. The loop below waits until that job leaves the registry.
  EXPECT_EQ(startRecheck(work_.work(), "doc.srt", makePortalChecker(kKey)), 1u);
  while (jobProgress("doc.srt")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 1u);
  // Only the unchecked text is sent. Its checked pair is then put back at index 1, and the pairs
  // around it are kept as they were.
  EXPECT_EQ(requests[0].param("q"), texts[1] + "\r\n");
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{"안되", kRed},
                                           {"bad &amp; 안되" + kPad, "bad &amp; " + kRed + kPad},
                                           {"끝", "끝"}}));
  EXPECT_EQ(marked("doc.srt", "unchecked"), std::vector<size_t>{});
  // A result with no unchecked texts, or a name with no result at all, gives 0 and starts nothing.
  EXPECT_EQ(startRecheck(work_.work(), "doc.srt", makePortalChecker(kKey)), 0u) << "nothing left to check";
  EXPECT_EQ(startRecheck(work_.work(), "missing.srt", makePortalChecker(kKey)), 0u);
}

TEST_F(JobTest, TwoJobsAtOnceKeepToTwoRequestsASecond) {
  Standin standin;
  // As an upload does; it also opens a connection that the jobs reuse.
  ASSERT_TRUE(getPassportKey());
  std::vector<std::string> a, b;
  for (int i = 0; i < 6; ++i) {
    a.push_back(ownChunk("A" + std::to_string(i)));
    b.push_back(ownChunk("B" + std::to_string(i)));
  }
  // Two names run at once in separate threads, six padded texts each, so the 12 requests can only
  // be spaced apart if the jobs share one pace.
  std::thread first([&] { runSpellCheck(a, work_.work(), "a.srt", makePortalChecker(kKey)); });
  std::thread second([&] { runSpellCheck(b, work_.work(), "b.srt", makePortalChecker(kKey)); });
  first.join();
  second.join();
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 12u);
  double shortest = 1e9;
  for (size_t i = 1; i < requests.size(); ++i) {
    shortest = std::min(shortest, requests[i].timeMs - requests[i - 1].timeMs);
  }
  const double span = requests.back().timeMs - requests.front().timeMs;
  std::printf("two jobs: %zu requests in %.0f ms, %.2f a second, shortest gap %.0f ms\n",
              requests.size(), span, (requests.size() - 1) / (span / 1000.0), shortest);
  // A log time also holds the time a request took to reach the stand-in
  // (a new connection's set-up, a busy machine): allow one gap for that.
  EXPECT_GE(span, (requests.size() - 2) * static_cast<double>(kRequestPause.count()));
  for (const char* name : {"a.srt", "b.srt"}) {
    EXPECT_EQ(marked(name, "unchecked"), std::vector<size_t>{}) << name;
    EXPECT_EQ(resultPairs(name).size(), 6u) << name;
  }
}

TEST_F(JobTest, NoCheckedChunkWritesTheEmptyResultMarker) {
  // With either fault no chunk is checked, and both are reported with the same mismatch reason.
  const std::vector<std::string> faults[] = {{"--invalid-key"}, {"--mismatch"}};
  for (const auto& args : faults) {
    SCOPED_TRACE(args[0]);
    Standin standin(args);
    ::testing::internal::CaptureStderr();
    runSpellCheck({"안되", "둘"}, work_.work(), "doc.srt", makePortalChecker(kKey));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "doc.srt: texts 1 to 2 not checked: mismatch: " + std::string(kPieceMismatch) +
                  "\n");
    // When no chunk was checked, the result file holds this marker instead of a JSON array.
    EXPECT_EQ(resultBytes("doc.srt"), "KAVEL_RESULT_IS_EMPTY");
  }
}

TEST_F(JobTest, AnEmptyFirstChunkIsNotSentAndRequestsArePaced) {
  Standin standin;
  // 298 bytes does not fit with anything else, so the chunk before it stays empty and is skipped.
  // The first request therefore carries only this text.
  std::string longText(298, 'a');
  auto start = std::chrono::steady_clock::now();
  runSpellCheck({longText, "안되", ownChunk("b")}, work_.work(), "doc.srt", makePortalChecker(kKey));
  auto elapsed = std::chrono::steady_clock::now() - start;
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].param("q"), longText + "\r\n");
  for (size_t i = 1; i < requests.size(); ++i) {
    EXPECT_GE(requests[i].timeMs - requests[i - 1].timeMs, 500.0);
  }
  // Three requests each followed by a pause make the whole run last at least three pauses.
  EXPECT_GE(elapsed, 3 * kRequestPause);  // the last request is followed by its pause too
  EXPECT_EQ(resultPairs("doc.srt").size(), 3u);
}

TEST_F(JobTest, ARenewalWhileAReplyIsAwaitedStillDecodes) {
  // Only the first request is held, so the renewal below happens while that reply is awaited.
  Standin standin({"--only", "1", "--hold"});
  std::thread job([this] { runSpellCheck({ownChunk("안되"), "안되"}, work_.work(), "doc.srt", makePortalChecker(kKey)); });
  waitForRequests(standin, 1);
  initJQuery();
  standin.release();
  job.join();
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 2u);
  // The two requests carry different callbacks, yet the first request's reply still decodes into
  // the expected pair.
  EXPECT_NE(requests[0].param("_callback"), requests[1].param("_callback"));
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{ownChunk("안되"), kRed + kPad}, {"안되", kRed}}));
}

TEST_F(JobTest, ASupersededJobStopsAndWritesNothing) {
  Standin standin({"--only", "1", "--hold"});
  std::thread old([this] { runSpellCheck({ownChunk("old1"), ownChunk("old2")}, work_.work(), "doc.srt", makePortalChecker(kKey)); });
  waitForRequests(standin, 1);
  auto progress = jobProgress("doc.srt");
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->done, 0);
  // While the first reply is held nothing has finished, and both padded texts count toward the
  // total.
  EXPECT_EQ(progress->total, 2);
  bool ranUnderGuard = false;
  // The lambda runs under the name's guard, as an upload's deletion of the old result does.
  supersedeJobs("doc.srt", [&] {
    ranUnderGuard = true;
    base::removeFile(base::workPath(work_.work(), "doc.srt.tmp"));
  });
  EXPECT_TRUE(ranUnderGuard);
  EXPECT_FALSE(jobProgress("doc.srt")) << "a superseded job shows no progress";
  standin.release();
  old.join();
  // Released after being superseded, the old job does not send its second chunk and writes no
  // result, so the folder stays empty.
  EXPECT_EQ(standin.spellerRequests().size(), 1u) << "the old job sent its next chunk";
  EXPECT_EQ(resultBytes("doc.srt"), "(no result file)");
  EXPECT_FALSE(jobProgress("doc.srt"));
  for (const auto& entry : std::filesystem::directory_iterator(work_.work())) {
    ADD_FAILURE() << "left behind: " << entry.path();
  }
}

TEST_F(JobTest, ACancelledJobSendsNothingMoreAndKeepsWhatItChecked) {
  Standin standin({"--only", "1", "--hold"});
  std::thread job([this] { runSpellCheck({ownChunk("안되"), ownChunk("b"), "c"}, work_.work(), "doc.srt", makePortalChecker(kKey)); });
  waitForRequests(standin, 1);
  // A cancel with zero grace acts at once. A cancel for a name with no job returns false.
  EXPECT_TRUE(cancelJob("doc.srt", std::chrono::milliseconds(0)));
  EXPECT_FALSE(cancelJob("other.srt", std::chrono::milliseconds(0)));
  standin.release();
  job.join();
  EXPECT_EQ(standin.spellerRequests().size(), 1u);
  // The result is still written: the checked first pair, then the unsent texts as unchanged pairs
  // marked unchecked and cancelled, but not stopped.
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{ownChunk("안되"), kRed + kPad}, {ownChunk("b"), ownChunk("b")}, {"c", "c"}}));
  EXPECT_EQ(marked("doc.srt", "unchecked"), (std::vector<size_t>{1, 2}));
  EXPECT_EQ(marked("doc.srt", "stopped"), (std::vector<size_t>{})) << "the service did not stop: the user did";
  EXPECT_EQ(marked("doc.srt", "cancelled"), (std::vector<size_t>{1, 2}));
}

// A page that is being left cancels with a grace: an ask after the leaving
// page's own echo keeps the job; without one the cancel takes effect.
// The job's time is a test clock's: the job's pace and pauses go on only
// as the test moves it, so the reply held by the stand-in cannot outlast a
// grace on a loaded machine.
TEST_F(JobTest, ACancelWithAGraceWaitsForAnAsk) {
  base::TestClock clock;
  // For this test's scope the job's pace, pauses and the cancel's grace follow the test clock,
  // which moves only through advance and runUntil.
  base::ScopedClock useClock(clock);
  struct Case {
    const char* name;
    std::chrono::milliseconds grace;
    std::chrono::milliseconds beforeAsk;  // from the cancel to the ask (if any)
    bool asked;
    std::chrono::milliseconds afterAsk;   // from then to the reply
    size_t requests;
    std::vector<size_t> unchecked;
  } cases[] = {
      {"kept.srt", std::chrono::minutes(1), kLeavingEcho + std::chrono::milliseconds(100), true,
       std::chrono::minutes(2), 2, {}},
      // The leaving page's own last poll does not keep the job.
      {"echo.srt", std::chrono::milliseconds(1500), kLeavingEcho - std::chrono::milliseconds(100), true,
       std::chrono::milliseconds(1500), 1, {1}},
      {"left.srt", std::chrono::milliseconds(200), std::chrono::milliseconds(400), false,
       std::chrono::milliseconds(0), 1, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Standin standin({"--only", "1", "--hold"});
    // Set by the job thread and read by the test thread, so it must be atomic.
    std::atomic<bool> done{false};
    std::thread job([&] {
      runSpellCheck({ownChunk("a"), "b"}, work_.work(), c.name, makePortalChecker(kKey));
      done = true;
    });
    // Waits for the first, held request before cancelling, so the cancel finds a running job.
    ASSERT_TRUE(clock.runUntil([&] { return !standin.spellerRequests().empty(); }));
    EXPECT_TRUE(cancelJob(c.name, c.grace));
    clock.advance(c.beforeAsk);
    // The kept case asks 1.1 s after the cancel, past the echo and within its minute of grace, so
    // the job is kept and sends its second request. In the echo case the ask comes at 0.9 s and
    // does not count, so the 2.4 s in all exceed the 1.5 s grace. The left case has no ask, and
    // its 400 ms exceed a 200 ms grace.
    if (c.asked) noteJobAsked(c.name);
    clock.advance(c.afterAsk);
    standin.release();
    ASSERT_TRUE(clock.runUntil([&] { return done.load(); }));
    job.join();
    EXPECT_EQ(standin.spellerRequests().size(), c.requests);
    EXPECT_EQ(marked(c.name, "unchecked"), c.unchecked);
    EXPECT_EQ(marked(c.name, "cancelled"), c.unchecked);
  }
}

TEST_F(JobTest, TheNewerUploadsResultSurvivesTheOlderJob) {
  Standin standin({"--only", "1", "--hold"});
  std::thread old([this] { runSpellCheck({"old"}, work_.work(), "doc.srt", makePortalChecker(kKey)); });
  waitForRequests(standin, 1);
  // The removal under the guard deletes any result of the older job before the newer job starts.
  supersedeJobs("doc.srt", [this] { base::removeFile(base::workPath(work_.work(), "doc.srt.tmp")); });
  // The newer job's request is the second one and is not held, so it finishes while the older
  // reply is still waiting.
  runSpellCheck({"new"}, work_.work(), "doc.srt", makePortalChecker(kKey));
  standin.release();  // the older job's reply comes after the newer job's end
  old.join();
  // Released after the newer job finished, the older job finds itself superseded and writes
  // nothing, so the newer pair is what remains.
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{"new", "new"}}));
}

// A result that cannot be written (here a folder stands in its place) ends
// the job as failed with its reason, leaves no part of a file, and is
// forgotten at the name's next upload.
TEST_F(JobTest, AResultThatCannotBeWrittenEndsTheJobAsFailed) {
  Standin standin;
  // A folder at the result's path makes the result write fail.
  std::filesystem::create_directory(base::workPath(work_.work(), "doc.srt.tmp"));
  runSpellCheck({"안되"}, work_.work(), "doc.srt", makePortalChecker(kKey));
  auto failure = jobFailure("doc.srt");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->message.find("doc.srt.tmp"), std::string::npos) << failure->message;
  EXPECT_FALSE(jobProgress("doc.srt"));
  for (const auto& entry : std::filesystem::directory_iterator(work_.work())) {
    // Only that folder remains, so a failed write leaves no partial or temporary file beside it.
    EXPECT_EQ(entry.path().filename(), "doc.srt.tmp") << "left behind: " << entry.path();
  }
  // The supersede of an upload forgets the failure, even with nothing done under the guard.
  supersedeJobs("doc.srt", [] {});
  EXPECT_FALSE(jobFailure("doc.srt")) << "a new upload starts afresh";
}

// A re-check waits for the name's guard and refuses while a check of the
// name still runs, saying so.
TEST_F(JobTest, ARecheckWhileACheckOfTheNameRunsSaysSo) {
  Standin standin({"--only", "1", "--hold"});
  std::thread job([this] { runSpellCheck({"a"}, work_.work(), "doc.srt", makePortalChecker(kKey)); });
  waitForRequests(standin, 1);
  // The first job is still held under "doc.srt", so the re-check returns an error instead of a
  // count.
  auto started = startRecheck(work_.work(), "doc.srt", makePortalChecker(kKey));
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().message, "a check of this name is still running");
  standin.release();
  job.join();
}

TEST_F(JobTest, ProgressCountsFinishedChunksWhileTheJobRuns) {
  Standin standin({"--only", "2", "--hold"});
  std::string name = "progress.srt";
  EXPECT_FALSE(jobProgress(name));
  std::thread job([&] { runSpellCheck({std::string(298, 'a'), "b", ownChunk("c")}, work_.work(), name, makePortalChecker(kKey)); });
  waitForRequests(standin, 2);
  auto progress = jobProgress(name);
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->done, 1);
  EXPECT_EQ(progress->total, 3);
  EXPECT_EQ(progress->failed, 0);
  // The held second chunk and the third are the turns still to come.
  EXPECT_EQ(progress->secondsLeft, 1) << "two turns left";
  standin.release();
  job.join();
  EXPECT_FALSE(jobProgress(name));
}

TEST_F(JobTest, AVeryLongTextIsCheckedInsteadOfStallingItsRequest) {
  Standin standin;
  // Five seconds is long enough for a request that does not stall to finish, so any "time-out" in
  // the output means a request stalled.
  setRequestTimeout(std::chrono::seconds(5));  // a stall fails the chunk in this test
  auto repeat = [](size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += "긴 자막 안되 ";
    return text;
  };
  std::string longText = repeat(100'000);  // a query of about 290 KB
  std::string tooLong = repeat(400'000);   // over libcurl's 1 MiB for a request
  ::testing::internal::CaptureStderr();
  runSpellCheck({longText, tooLong, "안되"}, work_.work(), "long.srt", makePortalChecker(kKey));
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.find("time-out"), std::string::npos) << "a request stalled: " << printed;
  Pairs pairs = resultPairs("long.srt");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first, longText);
  EXPECT_NE(pairs[0].second.find(kRed), std::string::npos) << "the long text was checked";
  // The over-long text comes back as an unchanged pair instead of stalling its request, and the
  // short text after it is still checked.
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
  // Polls the file for as long as the job runs. Any read that exists but is not valid JSON counts
  // as a partial file; a missing file is not counted.
  std::thread reader([&] {
    while (!done) {
      auto bytes = base::readFile(base::workPath(work_.work(), "big.srt.tmp"));
      if (bytes && !nlohmann::json::accept(*bytes)) ++partial;
    }
  });
  runSpellCheck(texts, work_.work(), "big.srt", makePortalChecker(kKey));
  done = true;
  reader.join();
  EXPECT_EQ(partial, 0);
  EXPECT_EQ(resultPairs("big.srt").size(), 2u);
  struct stat st {};
  ASSERT_EQ(::stat(base::workPath(work_.work(), "big.srt.tmp").c_str(), &st), 0);
  // The finished file has permissions 0644 and is the only entry in the folder.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(work_.work())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left";
}

// The offline checker runs through the same job: one pair per text in order,
// over several chunks, and a re-check fills in the unchecked pairs; the
// service hears nothing of it.
TEST_F(JobTest, TheOfflineCheckerGoesThroughTheSameJobWithoutTheService) {
  // Skips the test when no Korean dictionary is present.
  if (!dictionaryPresent()) GTEST_SKIP() << "no Korean dictionary under " << dictionarySettings().folder;
  Standin standin;
  auto checker = OfflineChecker::make();
  ASSERT_TRUE(checker) << checker.error().message;
  // Short and padded texts give several chunks through the same job, and the empty text keeps its
  // empty pair.
  runSpellCheck({ownChunk("학꾜"), "", "a<b 금새", ownChunk("좋아요")}, work_.work(), "doc.srt",
                std::move(*checker));
  const std::string red = "<em class='red_text'>";
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{ownChunk("학꾜"), red + "학교</em>" + kPad},
                                           {"", ""},
                                           {"a&lt;b 금새", "a&lt;b " + red + "금세</em>"},
                                           {ownChunk("좋아요"), ownChunk("좋아요")}}));
  EXPECT_EQ(marked("doc.srt", "unchecked"), std::vector<size_t>{});

  // A result with one unchecked text, as a portal job leaves it.
  std::vector<spellResult> earlier = {{"좋아", "좋아"}, fallbackPair("금새 와")};
  // Writes a result with one fallback (unchecked) pair, which the offline re-check below then
  // fills in.
  ASSERT_TRUE(base::writeFileAtomic(base::workPath(work_.work(), "doc.srt.tmp"), resultJson(earlier)));
  auto again = OfflineChecker::make();
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(startRecheck(work_.work(), "doc.srt", std::move(*again)), 1u);
  // Waits up to 3000 rounds of 10 ms (about 30 s) for the re-check job to leave the registry.
  for (int i = 0; i < 3000 && jobProgress("doc.srt"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(resultPairs("doc.srt"), (Pairs{{"좋아", "좋아"}, {"금새 와", red + "금세</em> 와"}}));
  EXPECT_EQ(marked("doc.srt", "unchecked"), std::vector<size_t>{});
  // Counts every request the Standin received, not only speller ones, so the offline checker
  // contacted the service not at all.
  EXPECT_EQ(standin.requests().size(), 0u);
}

}  // namespace
}  // namespace speller
