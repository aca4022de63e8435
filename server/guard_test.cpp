#include "server/guard.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(GuardTest, CleansPathsKeepingATrailingSlash) {
  const std::pair<std::string, std::string> cases[] = {
      {"/", "/"},         {"//", "/"},          {"/a//b", "/a/b"},   {"/a/./b", "/a/b"},
      {"/a/../b", "/b"},  {"/../..", "/"},      {"/a/b/", "/a/b/"},  {"/a/..", "/"},
      {"/a/b/..", "/a"},  {"/a/.", "/a"},       {"", "/"},
  };
  for (const auto& [path, clean] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(cleanPath(path), clean);
  }
}

TEST(GuardTest, EscapesPathsForLocation) {
  EXPECT_EQ(escapePath("/a b/가?#%"), "/a%20b/%EA%B0%80%3F%23%25");
  EXPECT_EQ(escapePath("/x-_.~+,;=@:"), "/x-_.~+,;=@:");
}

}  // namespace
}  // namespace server
