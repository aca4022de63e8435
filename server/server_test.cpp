#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

#include "server/guard.h"
#include "server/test_server.h"
#include "speller/job_registry.h"
#include "speller/offline_dictionary.h"
#include "speller/service_settings.h"
#include "speller/stamps.h"
#include "speller/standin_fixture.h"

namespace server {
namespace {

void writeWorkFile(const TestServer& s, const std::string& name, const std::string& content) {
  std::ofstream(s.work() / name, std::ios::binary) << content;
}

struct Expected {
  std::string path;
  int status;
  std::string type;  // "" when no Content-Type is expected
  std::string body;  // checked when not "*"
};

void expectReply(httplib::Client& c, const Expected& e, const httplib::Headers& headers = {}) {
  SCOPED_TRACE(e.path);
  auto res = c.Get(e.path, headers);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, e.status);
  EXPECT_EQ(res->get_header_value("Content-Type"), e.type);
  EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
  if (e.body != "*") {
    EXPECT_EQ(res->body, e.body);
  }
}

// The upload then answers empty: no passport key can be fetched.
void useUnreachableService() {
  speller::ServiceSettings settings;
  settings.origin = "https://127.0.0.1:1";  // nothing listens there
  speller::setServiceSettings(settings);
  speller::initDice();
}

const httplib::MultipartFormDataItems kSrtUpload = {
    {"uploadFile", "1\n00:00:01,000 --> 00:00:02,000\nhi\n", "movie.srt", "application/octet-stream"},
    {"workType", "srt", "", ""},
};

TEST(RouterTest, ServesCompiledInFilesAndRefusesTheRest) {
  TestServer s;
  auto c = s.client();
  const std::string html = "text/html; charset=utf-8";
  const Expected cases[] = {
      {"/", 200, html, "*"},
      {"/index.html", 200, html, "*"},
      {"/jquery.js", 200, "text/javascript; charset=utf-8", "*"},
      {"/kavel.js", 200, "text/javascript; charset=utf-8", "*"},
      {"/kavel.css", 200, "text/css; charset=utf-8", "*"},
      {"/spectre.min.css", 200, "text/css; charset=utf-8", "*"},
      {"/purify.min.js", 200, "text/javascript; charset=utf-8", "*"},
      {"/JQUERY.JS", 404, "text/plain; charset=utf-8", "Not Found"},
      {"/css/", 404, "text/plain; charset=utf-8", "Not Found"},
      {"/getVer/", 404, "text/plain; charset=utf-8", "Not Found"},
      {"/getResFile", 404, "text/plain; charset=utf-8", "Not Found"},
      {"/%3Cscript%3E", 404, "text/plain; charset=utf-8", "Not Found"},
      {"/a..%5Cb", 404, "text/plain; charset=utf-8", "Not Found"},
      {"/getResFile/..%5Cx", 404, "text/plain; charset=utf-8", "Not Found"},
      {"/getVer", 200, "text/plain; charset=utf-8", R"({"ver":"1.6"})"},
      {"/checkAlive", 200, "", ""},
  };
  for (const auto& e : cases) expectReply(c, e);
}

TEST(RouterTest, PageFilesCarryAStrictContentSecurityPolicy) {
  TestServer s;
  auto c = s.client();
  for (const char* path : {"/", "/index.html", "/kavel.js", "/kavel.css", "/jquery.js", "/missing.js"}) {
    SCOPED_TRACE(path);
    auto res = c.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("Content-Security-Policy"),
              "default-src 'self'; script-src 'self'; style-src 'self'; object-src 'none'; "
              "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
  }
  // The page itself holds nothing that such a policy would block.
  const std::string page = c.Get("/")->body;
  for (const char* inline_ : {"<script>", "<style", "style=", "onclick=", "onsubmit=", "javascript:"}) {
    EXPECT_EQ(page.find(inline_), std::string::npos) << inline_;
  }
}

TEST(RouterTest, AnyMethodReachesTheSameHandler) {
  TestServer s;
  auto c = s.client();
  auto page = c.Post("/", "x=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<html"), std::string::npos);
  auto ver = c.Put("/getVer", "", "text/plain");
  ASSERT_TRUE(ver);
  EXPECT_EQ(ver->body, R"({"ver":"1.6"})");
}

TEST(RouterTest, RedirectsUncleanPathsKeepingTheQuery) {
  TestServer s;
  auto c = s.client();
  const std::pair<std::string, std::string> cases[] = {
      {"//getVer", "/getVer"},
      {"/a/./b/", "/a/b/"},
      {"/a/../getVer?x=1&y", "/getVer?x=1&y"},
      {"/%2e%2e/x", "/x"},
  };
  for (const auto& [path, location] : cases) {
    SCOPED_TRACE(path);
    auto res = c.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 301);
    EXPECT_EQ(res->get_header_value("Location"), location);
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
  }
}

TEST(GuardTest, RefusesForeignHostsOriginsAndCrossSiteFetches) {
  std::atomic<bool> shutdownCalled = false;
  Settings settings;
  settings.shutdown = [&] { shutdownCalled = true; };
  TestServer s(settings);
  auto c = s.client();
  const std::string own = "http://127.0.0.1:" + std::to_string(s.port());
  // The Host check covers every path, the page included.
  expectReply(c, {"/", 403, "text/plain; charset=utf-8", "Bad Request"}, {{"Host", "evil.example:" + std::to_string(s.port())}});
  expectReply(c, {"/", 403, "text/plain; charset=utf-8", "Bad Request"}, {{"Host", "127.0.0.1:1"}});
  expectReply(c, {"/getVer", 200, "text/plain; charset=utf-8", R"({"ver":"1.6"})"},
              {{"Host", "localhost:" + std::to_string(s.port())}, {"Origin", "http://evil.example"}});

  const httplib::Headers refused[] = {
      {{"Origin", "http://evil.example"}},
      {{"Origin", "http://127.0.0.1:1"}},
      {{"Origin", "null"}},
      {{"Sec-Fetch-Site", "cross-site"}},
      {{"Sec-Fetch-Site", "same-site"}},
  };
  for (const auto& headers : refused) {
    for (const char* path : {"/shutdown", "/getResult", "/getResFile/x", "/uploadXML", "/saveData",
                             "/getProgress", "/listWork", "/deleteWork"}) {
      expectReply(c, {path, 403, "text/plain; charset=utf-8", "Bad Request"}, headers);
    }
  }
  EXPECT_FALSE(shutdownCalled);

  expectReply(c, {"/shutdown", 200, "", ""},
              {{"Origin", own}, {"Sec-Fetch-Site", "same-origin"}, {"X-Requested-With", "XMLHttpRequest"}});
  for (int i = 0; i < 100 && !shutdownCalled; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(shutdownCalled);
}

TEST(GuardTest, ActingEndpointsAnswerOnlyScriptRequests) {
  std::atomic<int> shutdowns = 0;
  Settings settings;
  settings.shutdown = [&] { ++shutdowns; };
  TestServer s(settings);
  auto c = s.client();
  const std::string own = "http://127.0.0.1:" + std::to_string(s.port());
  // What an old browser sends for a link or a form of another site: nothing
  // that shows where the request comes from, and no script's header.
  const httplib::Headers refused[] = {
      {},
      {{"Origin", own}, {"Sec-Fetch-Site", "same-origin"}},
      {{"X-Requested-With", "fetch"}},
      {{"X-Requested-With", ""}},
      {{"X-Requested-With", "XMLHttpRequest"}, {"X-Requested-With", "XMLHttpRequest"}},
      {{"X-Requested-With", "XMLHttpRequest"}, {"Origin", "http://evil.example"}},
  };
  for (std::string_view path : kActingPaths) {
    for (const auto& headers : refused) {
      expectReply(c, {std::string(path), 403, "text/plain; charset=utf-8", "Bad Request"}, headers);
      auto posted = c.Post(std::string(path), headers, "x=1", "application/x-www-form-urlencoded");
      ASSERT_TRUE(posted);
      EXPECT_EQ(posted->status, 403);
    }
  }
  EXPECT_EQ(shutdowns, 0);

  // The endpoints that only read or upload do not ask for it: the page's
  // download link is no script request.
  writeWorkFile(s, "a.srt", "x");
  expectReply(c, {"/getResFile/a.srt", 200, "text/plain; charset=utf-8", "x"});
  expectReply(c, {"/getResult?resfile=a.srt", 200, "text/plain; charset=utf-8", "x"});
  expectReply(c, {"/getVer", 200, "text/plain; charset=utf-8", R"({"ver":"1.6"})"});

  // With the header a cancel answers whether it found a job.
  auto cancelled = c.Post("/cancelCheck?resfile=a.srt.tmp", {{"X-Requested-With", "XMLHttpRequest"}}, "", "text/plain");
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->body, R"({"cancelled":"0"})");
  expectReply(c, {"/shutdown", 200, "", ""}, {{"X-Requested-With", "XMLHttpRequest"}});
  for (int i = 0; i < 100 && shutdowns == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(shutdowns, 1);
}

// The newer acting endpoints act on POST alone; any other method, even with
// the page's header, gets 405 and starts nothing. The specified endpoints
// keep answering any method.
TEST(GuardTest, NewerActingEndpointsTakePostOnly) {
  useUnreachableService();
  TestServer s;
  auto c = s.client();
  const httplib::Headers script = {{"X-Requested-With", "XMLHttpRequest"}};
  for (const char* path : {"/recheck?resfile=a.srt.tmp", "/cancelCheck?resfile=a.srt.tmp", "/listWork",
                           "/deleteWork?fname=a.srt"}) {
    const std::pair<const char*, httplib::Result> replies[] = {
        {"GET", c.Get(path, script)},
        {"PUT", c.Put(path, script, "", "text/plain")},
        {"DELETE", c.Delete(path, script)},
        {"PATCH", c.Patch(path, script, "", "text/plain")},
        {"OPTIONS", c.Options(path, script)},
    };
    for (const auto& [method, res] : replies) {
      SCOPED_TRACE(std::string(method) + " " + path);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 405);
      EXPECT_EQ(res->get_header_value("Allow"), "POST");
    }
    auto posted = c.Post(path, script, "", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200) << path;
  }
  auto ver = c.Delete("/getVer");
  ASSERT_TRUE(ver);
  EXPECT_EQ(ver->status, 200);
}

TEST(GetResultTest, ReadsTheReducedNameOrAnswersEmpty) {
  TestServer s;
  writeWorkFile(s, "c.tmp", "[{\"origin_html\":\"a\",\"html\":\"b\"}]");
  auto c = s.client();
  const Expected cases[] = {
      {"/getResult", 200, "", ""},
      {"/getResult?resfile=missing.tmp", 200, "", ""},
      {"/getResult?resfile=..", 200, "", ""},
      {"/getResult?resfile=c.tmp%00", 200, "", ""},
      {"/getResult?resfile=a/b/c.tmp", 200, "text/plain; charset=utf-8", "[{\"origin_html\":\"a\",\"html\":\"b\"}]"},
      {"/getResult?resfile=C:c.tmp", 200, "text/plain; charset=utf-8", "*"},
      {"/getResult?resfile=x%5Cc.tmp", 200, "text/plain; charset=utf-8", "*"},
      {"/getProgress?resfile=c", 200, "", ""},
  };
  for (const auto& e : cases) expectReply(c, e);

  auto posted = c.Post("/getResult", "resfile=c.tmp", "application/x-www-form-urlencoded");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->body.size(), 32u);
}

TEST(GetProgressTest, AnswersOnlyWhileAJobOfTheNameRuns) {
  TestServer s;
  auto c = s.client();
  const std::string text = "text/plain; charset=utf-8";
  {
    speller::JobTicket job("movie.srt", 5);
    job.chunkDone(false);
    job.chunkDone(true);
    // 3 turns left at half a second each, rounded up.
    expectReply(c, {"/getProgress?resfile=movie.srt.tmp", 200, text,
                    R"({"done":"2","failed":"1","jobs":"1","seconds":"2","total":"5"})"});
    {
      // Another job shares the turns: 3 of its own plus 3 of the other's. An
      // offline job takes no turns, but counts among the jobs.
      speller::JobTicket other("other.srt", 5);
      speller::JobTicket offline("offline.srt", 5, false);
      expectReply(c, {"/getProgress?resfile=dir/movie.srt.tmp", 200, text,
                      R"({"done":"2","failed":"1","jobs":"3","seconds":"3","total":"5"})"});
    }
    expectReply(c, {"/getProgress?resfile=movie.srt", 200, "", ""});
    expectReply(c, {"/getProgress?resfile=other.srt.tmp", 200, "", ""});
    speller::supersedeJobs("movie.srt", [] {});
    expectReply(c, {"/getProgress?resfile=movie.srt.tmp", 200, "", ""});
  }
  expectReply(c, {"/getProgress?resfile=movie.srt.tmp", 200, "", ""});
}

TEST(GetResFileTest, ServesCheckedFilesByTheirRawName) {
  TestServer s;
  writeWorkFile(s, "movie_checked.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n안녕\r\n");
  writeWorkFile(s, "a+b c.xml", "<x/>");
  writeWorkFile(s, "blob", std::string("\x00\x01\x02", 3));
  writeWorkFile(s, "notes", "plain words\n");
  auto c = s.client();
  const std::string text = "text/plain; charset=utf-8";
  const Expected cases[] = {
      {"/getResFile/movie_checked.srt", 200, text, "*"},
      {"/getResFile/a+b%20c.xml", 200, "text/xml; charset=utf-8", "<x/>"},
      {"/getResFile/blob", 200, "application/octet-stream", "*"},
      {"/getResFile/notes", 200, text, "plain words\n"},
      {"/getResFile/", 404, text, "404 page not found\n"},
      {"/getResFile/missing.srt", 404, text, "404 page not found\n"},
      {"/getResFile/movie_checked.srt?v=1", 404, text, "404 page not found\n"},
      {"/getResFile/notes%00", 404, text, "404 page not found\n"},
      {"/getResFile/a/b", 404, text, "bad request\n"},
      {"/getResFile/a%2Fb", 404, text, "bad request\n"},
      {"/getResFile/%zz", 404, text, "bad request\n"},
  };
  for (const auto& e : cases) expectReply(c, e);
  auto res = c.Get("/getResFile/a%2Fb");
  EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
}

TEST(GetResFileTest, AnswersRangesAndConditionalRequests) {
  TestServer s;
  writeWorkFile(s, "data.json", std::string(100, 'x'));
  auto c = s.client();

  auto clamped = c.Get("/getResFile/data.json", {{"Range", "bytes=90-200"}});
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->status, 206);
  EXPECT_EQ(clamped->get_header_value("Content-Range"), "bytes 90-99/100");
  EXPECT_EQ(clamped->body.size(), 10u);

  auto suffix = c.Get("/getResFile/data.json", {{"Range", "bytes=-5"}});
  EXPECT_EQ(suffix->get_header_value("Content-Range"), "bytes 95-99/100");

  auto past = c.Get("/getResFile/data.json", {{"Range", "bytes=200-"}});
  EXPECT_EQ(past->status, 416);
  EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */100");

  auto full = c.Get("/getResFile/data.json");
  const std::string modified = full->get_header_value("Last-Modified");
  ASSERT_FALSE(modified.empty());
  EXPECT_EQ(c.Get("/getResFile/data.json", {{"If-Modified-Since", modified}})->status, 304);
  EXPECT_EQ(c.Get("/getResFile/data.json", {{"If-Modified-Since", "Mon, 01 Jan 2001 00:00:00 GMT"}})->status, 200);

  auto stale = c.Get("/getResFile/data.json", {{"Range", "bytes=0-9"}, {"If-Range", "Mon, 01 Jan 2001 00:00:00 GMT"}});
  EXPECT_EQ(stale->status, 200);
  EXPECT_EQ(stale->body.size(), 100u);
  auto fresh = c.Get("/getResFile/data.json", {{"Range", "bytes=0-9"}, {"If-Range", modified}});
  EXPECT_EQ(fresh->status, 206);
}

// A suffix range of an empty file named the byte before the first one:
// 206 with "Content-Range: bytes 0--1/0".
TEST(GetResFileTest, SuffixRangeOfEmptyFileGetsTheWholeFile) {
  TestServer s;
  writeWorkFile(s, "empty.json", "");
  auto c = s.client();
  auto suffix = c.Get("/getResFile/empty.json", {{"Range", "bytes=-5"}});
  ASSERT_TRUE(suffix);
  EXPECT_EQ(suffix->status, 200);
  EXPECT_FALSE(suffix->has_header("Content-Range"));
  EXPECT_TRUE(suffix->body.empty());
  auto past = c.Get("/getResFile/empty.json", {{"Range", "bytes=0-"}});
  EXPECT_EQ(past->status, 416);
  EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */0");
}

TEST(WorkFolderLinksTest, LinksAndPipesAreServedAsMissing) {
  TestServer s;
  const auto outside = s.work().parent_path() / "outside.srt";
  std::ofstream(outside) << "not for the page";
  std::filesystem::create_symlink(outside, s.work() / "movie_checked.srt");
  std::filesystem::create_symlink(outside, s.work() / "c.tmp");
  ASSERT_EQ(::mkfifo((s.work() / "pipe.srt").c_str(), 0644), 0);
  std::filesystem::create_directory(s.work() / "folder.srt");
  auto c = s.client();
  const std::string text = "text/plain; charset=utf-8";
  const Expected cases[] = {
      {"/getResFile/movie_checked.srt", 404, text, "404 page not found\n"},
      {"/getResFile/pipe.srt", 404, text, "404 page not found\n"},
      {"/getResFile/folder.srt", 404, text, "404 page not found\n"},
      {"/getResult?resfile=c.tmp", 200, "", ""},
      {"/getResult?resfile=pipe.srt", 200, "", ""},
  };
  for (const auto& e : cases) expectReply(c, e);
}

// /getCues reads the stored upload as /getResult reads a result: a link to
// a document outside the work folder, or a pipe, names no upload.
TEST(WorkFolderLinksTest, CuesAreNotReadThroughALinkOrFromAPipe) {
  TestServer s;
  const auto outside = s.work().parent_path() / "outside.srt";
  std::ofstream(outside) << "1\r\n00:00:01,000 --> 00:00:02,000\r\nsecret\r\n";
  std::filesystem::create_symlink(outside, s.work() / "movie.srt");
  ASSERT_EQ(::mkfifo((s.work() / "pipe.srt").c_str(), 0644), 0);
  auto c = s.client();
  const Expected cases[] = {
      {"/getCues?resfile=movie.srt.tmp&workType=srt", 200, "", ""},
      {"/getCues?resfile=pipe.srt.tmp&workType=srt", 200, "", ""},
  };
  for (const auto& e : cases) expectReply(c, e);
}

TEST(WorkFolderLinksTest, ALinkAtAWouldBeSpoolNameIsNotWrittenThrough) {
  useUnreachableService();
  TestServer s;
  const auto outside = s.work().parent_path() / "outside.srt";
  std::ofstream(outside) << "keep";
  for (int n = 0; n < 64; ++n) {
    const std::string name = ".upload-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".part";
    std::filesystem::create_symlink(outside, s.work() / name);
  }
  auto c = s.client();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(c.Post("/uploadXML", kSrtUpload));
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  // The uploads are checked offline; their jobs end before the folder goes.
  for (int i = 0; i < 3000 && speller::jobProgress("movie.srt"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Without a key the offline checker runs (tests/e2e/offline.test.mjs); without
// its dictionary either, nothing can check.
TEST(UploadTest, WithoutAPassportKeyOrADictionaryAnswersEmptyAndStoresNothing) {
  useUnreachableService();
  speller::DictionarySettings missing;
  missing.folder = "/nonexistent";
  missing.idleTime = std::chrono::milliseconds(0);
  speller::setDictionarySettings(missing);
  for (int i = 0; i < 3000 && speller::dictionaryLoaded(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  TestServer s;
  auto c = s.client();
  auto res = c.Post("/uploadXML", kSrtUpload);
  speller::setDictionarySettings({});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "");
  EXPECT_TRUE(std::filesystem::is_empty(s.work()));
}

TEST(UploadTest, AFileCutShortCountsZeroAndStoresNothing) {
  speller::initDice();
  speller::testing::Standin standin;
  TestServer s;
  auto c = s.client();
  const std::string head =
      "--XyZ\r\nContent-Disposition: form-data; name=\"workType\"\r\n\r\nsrt\r\n"
      "--XyZ\r\nContent-Disposition: form-data; name=\"uploadFile\"; filename=\"movie.srt\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n1\r\n00:00:01,000 --> 00:00:02,000\r\nhi\r\n";
  auto res = c.Post("/uploadXML", head, "multipart/form-data; boundary=XyZ");  // no closing boundary
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"TXTCNT":"0"})");
  EXPECT_TRUE(std::filesystem::is_empty(s.work()));
}

TEST(UploadTest, RefusesBodiesOverTheCapAndKeepsServing) {
  TestServer s;
  auto c = s.client();
  const size_t size = (size_t{256} << 20) + 1;
  const std::string block(1 << 20, 'a');
  auto res = c.Post(
      "/uploadXML", size,
      [&](size_t offset, size_t length, httplib::DataSink& sink) {
        sink.write(block.data(), std::min({length, block.size(), size - offset}));
        return true;
      },
      "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_EQ(res->body, "Request Entity Too Large");
  EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
  EXPECT_TRUE(std::filesystem::is_empty(s.work()));
  EXPECT_EQ(s.client().Get("/getVer")->status, 200);
}

TEST(SaveDataTest, UnknownWorkTypeAndOversizedFormsAnswerNull) {
  TestServer s;
  auto c = s.client();
  auto unknown = c.Post("/saveData", "fname=movie.srt&saveData=%5B%5D&workType=SRT", "application/x-www-form-urlencoded");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->body, "null");
  // Over the field limit the form arrives empty: no work type, so null.
  std::string big = "workType=srt&fname=movie.srt&saveData=" + std::string((size_t{10} << 20), 'a');
  auto oversized = c.Post("/saveData", big, "application/x-www-form-urlencoded");
  ASSERT_TRUE(oversized);
  EXPECT_EQ(oversized->body, "null");
  EXPECT_TRUE(std::filesystem::is_empty(s.work()));
}

TEST(ServerTest, IdleKeepAliveConnectionsDoNotBlockOthers) {
  TestServer s;
  std::vector<std::unique_ptr<httplib::Client>> idle;
  for (int i = 0; i < 12; ++i) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", s.port());
    c->set_keep_alive(true);
    ASSERT_TRUE(c->Get("/checkAlive"));
    idle.push_back(std::move(c));
  }
  auto c = s.client();
  c.set_read_timeout(2, 0);
  auto res = c.Get("/getVer");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

// Idle connections, before their first request or kept alive after one,
// give their threads up to a new connection: far more of them than threads
// do not hold it off. The time limit is one only a connection left waiting
// for the idle ones to time out would reach.
TEST(ServerTest, SixtyFourIdleConnectionsDoNotStarveANewOne) {
  TestServer s;
  std::vector<std::unique_ptr<httplib::Client>> kept;
  for (int i = 0; i < 64; ++i) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", s.port());
    c->set_keep_alive(true);
    c->set_read_timeout(120, 0);
    ASSERT_TRUE(c->Get("/checkAlive"));
    kept.push_back(std::move(c));
  }
  std::vector<int> silent;
  for (int i = 0; i < 64; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(s.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    silent.push_back(fd);
  }
  auto c = s.client();
  c.set_read_timeout(40, 0);
  auto res = c.Get("/getVer");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  for (int fd : silent) ::close(fd);
}

// A page loads many files over a few kept-alive connections: the server keeps
// each open for hundreds of requests rather than closing it after a handful.
TEST(ServerTest, KeepsAConnectionOpenForManyRequests) {
  TestServer s;
  httplib::Client c("127.0.0.1", s.port());
  c.set_keep_alive(true);
  int connections = 0;
  c.set_socket_options([&](socket_t sock) {
    ++connections;
    httplib::default_socket_options(sock);
  });
  for (int i = 0; i < 50; ++i) {
    auto res = c.Get("/spectre-icons.min.css");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Connection"), "");
  }
  EXPECT_EQ(connections, 1);
}

// A client may pause between requests for longer than a moment; its idle
// connection is still open when it comes back, and stopping the server does
// not wait for that connection to time out.
TEST(ServerTest, AnIdleConnectionOutlastsAPauseAndDoesNotDelayStopping) {
  std::optional<TestServer> s(std::in_place);
  httplib::Client c("127.0.0.1", s->port());
  c.set_keep_alive(true);
  int connections = 0;
  c.set_socket_options([&](socket_t sock) {
    ++connections;
    httplib::default_socket_options(sock);
  });
  ASSERT_TRUE(c.Get("/checkAlive"));
  std::this_thread::sleep_for(std::chrono::seconds(7));
  ASSERT_TRUE(c.Get("/checkAlive"));
  EXPECT_EQ(connections, 1);
  const auto start = std::chrono::steady_clock::now();
  s.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// None of these needs the service: each answers (the service is unreachable)
// and nothing is stored.
TEST(UploadTest, ADocumentThatCannotBeCheckedFetchesNoKeyAndSaysWhy) {
  useUnreachableService();
  TestServer s;
  auto c = s.client();
  struct Case {
    const char* what;
    std::string content;
    const char* workType;
    std::string reply;
  };
  const Case cases[] = {
      {"an SMI sent as SRT", "<SAMI><BODY><SYNC Start=0><P>hi\r\n</BODY></SAMI>", "srt",
       R"({"KIND":"smi","TXTCNT":"0"})"},
      {"an SRT sent as Premiere", "1\n00:00:01,000 --> 00:00:02,000\nhi\n", "app", R"({"KIND":"srt","TXTCNT":"0"})"},
      {"an SRT cut short before its time line", "7\r\n", "srt",
       R"({"ERROR":"SRT 자막의 번호 다음 줄에서 시간 정보를 읽을 수 없습니다.","TXTCNT":"0"})"},
      {"an empty file", "", "srt", R"({"TXTCNT":"0"})"},
      {"an SRT of blank lines", "\r\n\r\n", "srt", R"({"TXTCNT":"0"})"},
      {"an SMI without texts", "<SAMI><BODY><SYNC Start=0><P>&nbsp;\r\n</BODY></SAMI>", "smi", R"({"TXTCNT":"0"})"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    const httplib::MultipartFormDataItems form = {
        {"uploadFile", t.content, "movie.x", "application/octet-stream"},
        {"workType", t.workType, "", ""},
    };
    auto res = c.Post("/uploadXML", form);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, t.reply);
    EXPECT_TRUE(std::filesystem::is_empty(s.work()));
  }
}

TEST(CuesTest, NameEachResultLineOfTheStoredUpload) {
  TestServer s;
  std::ofstream(s.work() / "movie.srt") << "3\r\n00:00:01,500 --> 00:00:02,000\r\nhi\r\n\r\n4\r\n00:01:00,000 --> 00:01:01,000\r\nho\r\n";
  std::ofstream(s.work() / "movie.smi") << "<SAMI><BODY><SYNC Start=1500><P>hi\r\n</BODY></SAMI>";
  auto c = s.client();
  const Expected cases[] = {
      {"/getCues?resfile=movie.srt.tmp", 200, "text/plain; charset=utf-8",
       R"([{"no":"3","start":"00:00:01,500"},{"no":"4","start":"00:01:00,000"}])"},
      {"/getCues?resfile=movie.srt.tmp&workType=srt", 200, "text/plain; charset=utf-8",
       R"([{"no":"3","start":"00:00:01,500"},{"no":"4","start":"00:01:00,000"}])"},
      {"/getCues?resfile=movie.smi.tmp", 200, "text/plain; charset=utf-8",
       R"([{"no":"1","start":"0:00:01.500"}])"},
      {"/getCues?resfile=movie.srt.tmp&workType=smi", 200, "", ""},
      {"/getCues?resfile=movie.srt", 200, "", ""},
      {"/getCues?resfile=other.srt.tmp", 200, "", ""},
  };
  for (const auto& e : cases) expectReply(c, e);
}

// The list of recent work and its delete, as the page asks for them.
TEST(WorkEndpointsTest, ListsAndDeletesWorksByTheReducedName) {
  TestServer s;
  writeWorkFile(s, "movie.srt", "1\n00:00:01,000 --> 00:00:02,000\nhi\n");
  writeWorkFile(s, "movie.srt.form",
                R"({"checker":"naver","keep":"1","lines":"1","time":"1797000000","workType":"srt"})");
  writeWorkFile(s, "movie.srt.tmp", R"([{"origin_html":"hi","html":"hi"}])");
  writeWorkFile(s, "movie_checked.srt", "x");
  auto c = s.client();
  const httplib::Headers script = {{"X-Requested-With", "XMLHttpRequest"}};
  auto post = [&](const std::string& path, const std::string& body = "") {
    auto res = c.Post(path, script, body, "application/x-www-form-urlencoded");
    EXPECT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    return res ? res->body : std::string();
  };
  const std::string listed =
      R"([{"checker":"naver","keep":"1","lines":"1","name":"movie.srt","state":"done","time":"1797000000","workType":"srt"}])";
  EXPECT_EQ(post("/listWork"), listed);
  // Names that name no work, or no file at all, delete nothing.
  for (const char* body : {"", "fname=", "fname=..", "fname=movie.srt.form", "fname=movie.srt.tmp",
                           "fname=movie_checked.srt", "fname=a%2F..%2F"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(post("/deleteWork", body), R"({"deleted":"0"})");
  }
  EXPECT_EQ(post("/listWork"), listed);
  // A path keeps only its last element.
  EXPECT_EQ(post("/deleteWork", "fname=C%3A%5Cwork%5Cmovie.srt"), R"({"cancelled":"0","deleted":"1"})");
  EXPECT_EQ(post("/listWork"), "[]");
  EXPECT_TRUE(std::filesystem::is_empty(s.work()));
}

}  // namespace
}  // namespace server
