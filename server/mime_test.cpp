#include "server/mime.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(MimeTest, TypesByExtensionThenBySniffing) {
  struct Case {
    std::string name, content, type;
  } cases[] = {
      {"www/index.html", "", "text/html; charset=utf-8"},
      {"a.CSS", "", "text/css; charset=utf-8"},
      {"a.tar.json", "", "application/json"},
      {"dir.d/file", "hello\tworld\r\n", "text/plain; charset=utf-8"},
      {"a.srt", "1\n안녕\n", "text/plain; charset=utf-8"},
      {"a.srt",
       "\xff\xfe"
       "1\0",
       "application/octet-stream"},
      {"a.smi", "\x1b[0m", "application/octet-stream"},
      {"x", std::string(511, 'a') + "\xea\xb0", "text/plain; charset=utf-8"},  // cut at 512
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fileContentType(c.name, c.content), c.type);
  }
  EXPECT_EQ(extensionOf("www/a.b/c"), "");
  EXPECT_EQ(extensionOf("www/jquery.js"), ".js");
  EXPECT_FALSE(mimeTypeFor(".exe"));
}

TEST(MimeTest, GzipIsTakenWhenListedOrCoveredByAStarWithoutQZero) {
  const std::pair<const char*, bool> cases[] = {
      {"gzip, deflate, br", true},
      {"deflate, GZIP;q=0.5", true},
      {"x-gzip", true},
      {"gzip;q=0", false},
      {"gzip ; q=0.000, *", false},
      {"br, *;q=0.1", true},
      {"*;q=0", false},
      {"identity", false},
      {"gzipped, deflate", false},
      {"", false},
  };
  for (const auto& [header, takes] : cases) EXPECT_EQ(acceptsGzip(header), takes) << header;
}

}  // namespace
}  // namespace server
