/*
 * Tests the work list against a real temporary folder. Each test writes uploads, result files and
 * form records the way /uploadXML and the checker leave them. Job tickets register checks as
 * running in the process-wide registry. Together they cover which files count as works, the state
 * and order of the list, an entry's fields, a missing line count, a failed result write, and
 * removing a work.
 */
#include "server/work_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/file_io.h"
#include "speller/job_registry.h"

namespace server {
namespace {

// Two cues, so putWork's default line count "2" matches what countTexts finds in this upload.
constexpr char kSrt[] = "1\n00:00:01,000 --> 00:00:02,000\n하나\n\n2\n00:00:03,000 --> 00:00:04,000\n둘\n";
constexpr char kTwoPairs[] = R"([{"origin_html":"하나","html":"하나"},{"origin_html":"둘","html":"둘"}])";

class WorkListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so tests running at the same time
    // never share a folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("kavel-works-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string work() const { return dir_.string(); }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // An upload with its record, as /uploadXML leaves it.
  void putWork(const std::string& name, const std::string& time, const std::string& lines = "2",
               const std::string& workType = "srt") const {
    put(name, kSrt);
    // The record's fields in order are work type, keep off, checker, time and line count, as
    // workEntry later reports them.
    ASSERT_TRUE(writeUploadForm(work(), name, {workType, false, "naver", time, lines}));
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::filesystem::path dir_;
};

TEST_F(WorkListTest, ListsEveryRecordedUploadNewestFirstWithItsState) {
  putWork("done.srt", "100");
  put("done.srt.tmp", kTwoPairs);
  put("done_checked.srt", kSrt);  // its checked copy: no record, no work
  putWork("stopped.srt", "300");
  put("stopped.srt.tmp",
      R"([{"origin_html":"하나","html":"하나"},{"origin_html":"둘","html":"둘","unchecked":"1","cancelled":"1"}])");
  // The service gave up on a text: the check still ran to its end.
  putWork("gaveup.srt", "300");
  put("gaveup.srt.tmp", R"([{"origin_html":"하나","html":"하나","unchecked":"1","stopped":"1"}])");
  putWork("empty.srt", "50");
  put("empty.srt.tmp", "KAVEL_RESULT_IS_EMPTY");
  putWork("restarted.srt", "200");
  putWork("torn.srt", "40");
  put("torn.srt.tmp", "[{\"origin_html\":");
  putWork("running.srt", "400", "7");
  // While the ticket is alive a job of the name runs, so running.srt lists as checking even though
  // it has no result file.
  speller::JobTicket job("running.srt", 4);
  job.chunkDone(false);
  job.chunkDone(true);
  // Never works: a record without its upload, one of an unknown work type,
  // a lone result, a data file, an upload through a link.
  ASSERT_TRUE(writeUploadForm(work(), "gone.srt", {"srt", false, "naver", "500", "1"}));
  // "txt" selects no document kind, so this record is skipped.
  putWork("odd.srt", "500", "2", "txt");
  put("lone.srt.tmp", kTwoPairs);
  put("words.txt", "낱말\n");
  // (Where the system makes no links, as under wine, there is no link to list.)
  std::error_code linkError;
  // The error is kept rather than thrown. If the link exists, its record still yields no work,
  // because readWork refuses links.
  std::filesystem::create_symlink(dir_ / "done.srt", dir_ / "link.srt", linkError);
  ASSERT_TRUE(writeUploadForm(work(), "link.srt", {"srt", false, "naver", "500", "2"}));

  std::vector<std::pair<std::string, std::string>> got;
  for (const Work& w : listWorks(work())) got.emplace_back(w.name, w.state);
  // The times run 400, 300, 300, 200, 100, 50, 40. The two works at 300 go by name, restarted.srt
  // has no result and torn.srt's result does not parse, so both read interrupted, while
  // empty.srt's marker reads done.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"running.srt", "checking"},
                                                                   {"gaveup.srt", "done"},
                                                                   {"stopped.srt", "stopped"},
                                                                   {"restarted.srt", "interrupted"},
                                                                   {"done.srt", "done"},
                                                                   {"empty.srt", "done"},
                                                                   {"torn.srt", "interrupted"}}));
}

TEST_F(WorkListTest, AnEntryCarriesTheRecordTheLineCountAndAJobsProgress) {
  putWork("run.srt", "1797000000", "7");
  speller::JobTicket job("run.srt", 4, false);
  job.chunkDone(false);
  job.chunkDone(true);
  auto works = listWorks(work());
  ASSERT_EQ(works.size(), 1u);
  auto entry = workEntry(works[0]);
  // seconds depends on elapsed time and jobs on every ticket alive in the process, so neither can
  // be compared exactly.
  entry.erase("seconds");  // an estimate from the job's own time so far
  EXPECT_GE(std::stoi(entry.at("jobs")), 1);  // this one, and any other that runs
  entry.erase("jobs");
  EXPECT_EQ(entry, (std::map<std::string, std::string>{{"checker", "naver"},
                                                       {"done", "2"},
                                                       {"failed", "1"},
                                                       {"keep", "0"},
                                                       {"lines", "7"},
                                                       {"name", "run.srt"},
                                                       {"state", "checking"},
                                                       {"time", "1797000000"},
                                                       {"total", "4"},
                                                       {"workType", "srt"}}));
}

// A record of an earlier version has no line count: the result's pairs
// give it, else the upload's own texts.
TEST_F(WorkListTest, TheLineCountOfARecordWithoutOne) {
  // The record counts are left empty. result.srt takes its three result pairs, upload.srt has no
  // result so its two cues are counted, and blank.srt is overwritten with nothing and counts 0;
  // the list runs by times 2, 1, 0.
  putWork("result.srt", "2", "");
  put("result.srt.tmp",
      R"([{"origin_html":"a","html":"a"},{"origin_html":"b","html":"b"},{"origin_html":"c","html":"c"}])");
  putWork("upload.srt", "1", "");
  putWork("blank.srt", "0", "");
  put("blank.srt", "");
  std::vector<std::pair<std::string, std::string>> got;
  for (const Work& w : listWorks(work())) got.emplace_back(w.name, w.lines);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"result.srt", "3"}, {"upload.srt", "2"}, {"blank.srt", "0"}}));
}

TEST_F(WorkListTest, AJobThatCouldNotWriteItsResultSaysWhy) {
  putWork("full.srt", "1");
  {
    speller::JobTicket job("full.srt", 1);
    // The writer fails with kNoSpace, so no result file is written. Once the ticket is out of
    // scope no job runs, the work reads interrupted, and the Korean reason for kNoSpace appears
    // under "error".
    ASSERT_TRUE(job.finish(
        []() -> base::Result<void> { return base::fail(base::ErrorCode::kNoSpace, "disk full"); }));
  }
  auto works = listWorks(work());
  ASSERT_EQ(works.size(), 1u);
  EXPECT_EQ(works[0].state, "interrupted");
  EXPECT_EQ(workEntry(works[0]).at("error"), "디스크 공간 부족");
}

TEST_F(WorkListTest, RemovingAWorkTakesItsFilesAndStopsItsCheck) {
  putWork("movie.srt", "1");
  put("movie.srt.tmp", kTwoPairs);
  put("movie_checked.srt", kSrt);
  put("other.srt", kSrt);
  // A live ticket for the name makes removeWork report a running check and supersede it.
  speller::JobTicket job("movie.srt", 3);
  {
    const speller::NameGuard guard("movie.srt");
    auto removed = removeWork(work(), guard);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(*removed) << "a check was running";
  }
  EXPECT_TRUE(job.superseded()) << "the job writes no result after the delete";
  // The upload, result, record and checked copy all go, while other.srt, part of no work, stays.
  for (const char* name : {"movie.srt", "movie.srt.tmp", "movie.srt.form", "movie_checked.srt"}) {
    EXPECT_FALSE(exists(name)) << name;
  }
  EXPECT_TRUE(exists("other.srt"));
  EXPECT_TRUE(listWorks(work()).empty());
}

TEST_F(WorkListTest, RemovingLeavesWhatIsNoPartOfTheWork) {
  // The checked copy's name is itself an upload, with its own record.
  putWork("clip.srt", "1");
  // By name, clip_checked.srt is clip.srt's checked copy, but it has its own record. Removing
  // clip.srt therefore keeps it as the only work, and reports no stopped check since no ticket
  // runs.
  putWork("clip_checked.srt", "2");
  {
    const speller::NameGuard guard("clip.srt");
    auto removed = removeWork(work(), guard);
    ASSERT_TRUE(removed);
    EXPECT_FALSE(*removed);
  }
  EXPECT_TRUE(exists("clip_checked.srt"));
  ASSERT_EQ(listWorks(work()).size(), 1u);
  // A file without a record is no work, and stays.
  put("loose.srt", kSrt);
  const speller::NameGuard guard("loose.srt");
  auto none = removeWork(work(), guard);
  // loose.srt has no record, so removal fails with kNotFound before any file is touched.
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "no such work");
  EXPECT_TRUE(exists("loose.srt"));
}

}  // namespace
}  // namespace server
