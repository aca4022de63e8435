#include "documents/file_names.h"

#include <gtest/gtest.h>

namespace documents {
namespace {

TEST(FileNamesTest, ReducesToTheLastPathElement) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"movie.srt", "movie.srt"},
      {"a/b/c.tmp", "c.tmp"},
      {"a\\b\\c.tmp", "c.tmp"},
      {"dir/", "dir"},
      {"dir\\//", "dir"},
      {"C:movie.srt", "movie.srt"},
      {"C:\\Users\\me\\movie.srt", "movie.srt"},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
      {"/", std::nullopt},
      {"C:", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
  };
  for (const auto& [name, reduced] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(reduceName(name), reduced);
  }
}

TEST(FileNamesTest, SplitsAtTheLastDot) {
  auto split = splitFilename("movie.final.srt");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->base, "movie.final");
  EXPECT_EQ(split->extension, "srt");
  auto dotOnly = splitFilename(".srt");
  ASSERT_TRUE(dotOnly);
  EXPECT_EQ(dotOnly->base, "");
  auto none = splitFilename("movie");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "bad file name");
}

}  // namespace
}  // namespace documents
