#include "server/file_reply.h"

#include "base/file_io.h"
#include "server/http_date.h"
#include "server/mime.h"

namespace server {
void textReply(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "text/plain; charset=utf-8");
}

bool clampRanges(const httplib::Request& req, httplib::Response& res) {
  if (req.ranges.empty()) return true;
  // The library checks ranges against the body without clamping their ends.
  auto& ranges = req.ranges;
  const auto size = static_cast<ssize_t>(res.body.size());
  httplib::Ranges kept;
  for (auto [first, last] : ranges) {
    if (first == -1) {  // suffix: the last `last` bytes
      if (last <= 0) continue;
      // An empty body has no byte to name: it goes out whole, as a 200.
      if (size == 0) {
        ranges.clear();
        return true;
      }
      first = std::max<ssize_t>(0, size - last);
      last = size - 1;
    } else {
      if (first >= size) continue;
      if (last == -1 || last >= size) last = size - 1;
    }
    kept.emplace_back(first, last);
  }
  ranges = kept;
  if (!kept.empty()) {
    res.status = 206;
    return true;
  }
  res.status = 416;
  res.body.clear();
  res.set_header("Content-Range", "bytes */" + std::to_string(size));
  return false;
}

void serveFile(const httplib::Request& req, httplib::Response& res, const std::string& path, base::Links links) {
  // Only regular files; with Links::kRefuse a link is as good as missing.
  if (auto regular = base::checkRegularFile(path, links); !regular) {
    if (regular.error().code == base::ErrorCode::kPermission) return textReply(res, 403, "403 Forbidden\n");
    return textReply(res, 404, "404 page not found\n");
  }
  auto content = base::readFileData(path, links);
  if (!content) {
    switch (content.error().code) {
      case base::ErrorCode::kPermission: return textReply(res, 403, "403 Forbidden\n");
      case base::ErrorCode::kNotFound: return textReply(res, 404, "404 page not found\n");
      default: return textReply(res, 500, "500 Internal Server Error\n");
    }
  }
  const time_t modified = static_cast<time_t>(content->modified);
  res.set_header("Last-Modified", httpDate(modified));
  if (req.method == "GET" || req.method == "HEAD") {
    auto since = parseHttpDate(req.get_header_value("If-Modified-Since"));
    if (since && modified <= *since) {
      res.status = 304;
      req.ranges.clear();
      return;
    }
  }
  if (req.has_header("If-Range")) {
    auto date = parseHttpDate(req.get_header_value("If-Range"));
    if (!date || *date != modified) req.ranges.clear();
  }
  const std::string type(fileContentType(path, content->bytes));
  res.status = 200;
  res.set_content(std::move(content->bytes), type);
  clampRanges(req, res);
}

}  // namespace server
