// Fuzz target: /getResFile requests and the file replies behind them. Any
// request target, Range, If-Modified-Since and If-Range header gets one of
// the file server's answers; a 200 carries a file of the work folder (never
// one outside it through a link); every range of a 206 lies within the
// body; a 416 names the size; the Last-Modified date sent back gives 304,
// and as If-Range keeps the ranges.
#include <fuzzer/FuzzedDataProvider.h>
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <source_location>
#include <string>

#include "server/context.h"
#include "server/endpoints.h"
#include "server/file_reply.h"

namespace {

// Aborts, naming the line of the property that failed.
void check(bool ok, std::source_location at = std::source_location::current()) {
  if (ok) return;
  std::fprintf(stderr, "property at line %u does not hold\n", static_cast<unsigned>(at.line()));
  std::abort();
}

constexpr int kPort = 30999;

// A work folder with a few files, a folder, and a link to a file beside it.
const std::map<std::string, std::string>& workFiles() {
  static const std::map<std::string, std::string> files = {
      {"a.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n하나\r\n"},
      {"empty.txt", ""},
      {"b_checked.xml", "<?xml version=\"1.0\"?><x/>"},
      {"c d%.tmp", "[]"},
  };
  return files;
}

const server::Settings& settings() {
  static const server::Settings s = [] {
    static char name[] = "/tmp/kavel-fuzz-files-XXXXXX";
    check(mkdtemp(name) != nullptr);
    std::atexit([] { std::filesystem::remove_all(name); });
    const std::string root = name;
    std::filesystem::create_directory(root + "/work");
    std::filesystem::create_directory(root + "/work/sub.srt");
    std::ofstream(root + "/secret.srt") << "SECRET";
    std::filesystem::create_symlink(root + "/secret.srt", root + "/work/link.srt");
    for (const auto& [file, content] : workFiles()) std::ofstream(root + "/work/" + file) << content;
    server::Settings settings;
    settings.workDir = root + "/work";
    return settings;
  }();
  return s;
}

httplib::Response get(const httplib::Request& req) {
  const server::Form form;
  const server::Context ctx{settings(), kPort, form};
  httplib::Response res;
  server::getResFile(ctx, req, res);
  return res;
}

void checkReply(const httplib::Request& req, const httplib::Response& res) {
  switch (res.status) {
    case 200: {
      bool known = false;
      for (const auto& [file, content] : workFiles()) known = known || res.body == content;
      check(known && req.ranges.empty());
      break;
    }
    case 206:
      check(!req.ranges.empty());
      for (auto [first, last] : req.ranges)
        check(0 <= first && first <= last && last < static_cast<ssize_t>(res.body.size()));
      break;
    case 416: check(res.body.empty() && res.get_header_value("Content-Range").starts_with("bytes */")); break;
    case 304: check(res.body.empty()); break;
    case 404: check(res.body == "404 page not found\n" || res.body == "bad request\n"); break;
    default: check(false);
  }
  check(res.body.find("SECRET") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  static const char* const kMethods[] = {"GET", "HEAD", "POST"};
  static const char* const kTargets[] = {"/getResFile/a.srt", "/getResFile/empty.txt", "/getResFile/link.srt",
                                         "/getResFile/c%20d%25.tmp", "/getResFile/sub.srt"};
  httplib::Request req;
  req.method = kMethods[in.ConsumeIntegralInRange(0, 2)];
  req.remote_addr = "127.0.0.1";
  req.set_header("Host", "127.0.0.1:" + std::to_string(kPort));
  const bool known = in.ConsumeBool();
  req.target = known ? kTargets[in.ConsumeIntegralInRange(0, 4)] : in.ConsumeRandomLengthString(64);
  const std::string range = in.ConsumeRandomLengthString(48);
  // The library answers a Range it cannot parse with 416 before any handler.
  if (!range.empty() && !httplib::detail::parse_range_header(range, req.ranges)) return 0;
  if (!range.empty()) req.set_header("Range", range);
  const int dates = in.ConsumeIntegralInRange(0, 3);
  if (dates & 1) req.set_header("If-Modified-Since", in.ConsumeRandomLengthString(40));
  if (dates & 2) req.set_header("If-Range", in.ConsumeRandomLengthString(40));

  // The range rules on a body of any size.
  httplib::Request plain;
  plain.ranges = req.ranges;
  httplib::Response body;
  body.status = 200;
  body.body.assign(in.ConsumeIntegralInRange<size_t>(0, 64), 'x');
  const size_t bodySize = body.body.size();
  if (server::clampRanges(plain, body)) {
    check(body.status == (plain.ranges.empty() ? 200 : 206) && (bodySize > 0 || plain.ranges.empty()));
    for (auto [first, last] : plain.ranges) check(0 <= first && first <= last && last < static_cast<ssize_t>(bodySize));
  } else {
    check(body.status == 416 && body.get_header_value("Content-Range") == "bytes */" + std::to_string(bodySize));
  }

  httplib::Request first = req;
  const httplib::Response res = get(first);
  checkReply(first, res);
  if (res.status != 200 && res.status != 206) return 0;
  // Its own Last-Modified date: 304 as If-Modified-Since, the ranges kept as If-Range.
  const std::string modified = res.get_header_value("Last-Modified");
  httplib::Request since = req;
  since.headers.erase("If-Modified-Since");
  since.headers.erase("If-Range");
  since.set_header("If-Modified-Since", modified);
  const httplib::Response notModified = get(since);
  if (req.method != "POST") check(notModified.status == 304);
  httplib::Request ifRange = req;
  ifRange.headers.erase("If-Modified-Since");
  ifRange.headers.erase("If-Range");
  ifRange.set_header("If-Range", modified);
  const httplib::Response ranged = get(ifRange);
  checkReply(ifRange, ranged);
  // A matching If-Range drops no range of a file that has bytes.
  check(ranged.status != 200 || req.ranges.empty() || ranged.body.empty());

  return 0;
}
