#include "documents/checked_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/checked_file_test_fixture.h"
#include "documents/reading_error.h"

namespace documents {
namespace {

using CheckedFileTest = WorkDirTest;

TEST_F(CheckedFileTest, ReadsTheStoredUploadDecodedAndTellsWhetherItNeedsAMark) {
  struct Case {
    std::string bytes;
    std::string text;
    bool needsMark;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "가",
       "\xEF\xBB\xBF"
       "가",
       false},
      {"가", "가", false},
      {"ab", "ab", false},
      {"\xB0\xA1", "가", true},
      {std::string("\xFF\xFE\x00\xAC", 4),
       "\xEF\xBB\xBF"
       "가",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    putWorkFile("up.srt", c.bytes);
    auto got = readStoredUpload(work(), "up.srt");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->text, c.text);
    EXPECT_EQ(got->needsMark, c.needsMark);
  }
  EXPECT_EQ(readStoredUpload(work(), "missing.srt").error().code, base::ErrorCode::kNotFound);
  putWorkFile("short.srt", "a");
  EXPECT_EQ(readingErrorOf(readStoredUpload(work(), "short.srt").error()), ReadingError::kEmptyFile);
}

TEST_F(CheckedFileTest, WritesTheCheckedFileWithOrWithoutMark) {
  ASSERT_TRUE(writeCheckedFile(work(), "a_checked.srt", "가", true).has_value());
  EXPECT_EQ(workFile("a_checked.srt"),
            "\xEF\xBB\xBF"
            "가");
  ASSERT_TRUE(writeCheckedFile(work(), "a_checked.srt", "x", false).has_value());
  EXPECT_EQ(workFile("a_checked.srt"), "x");
#ifndef _WIN32  // Windows files have no POSIX mode
  EXPECT_EQ(
      std::filesystem::status(work() + "/a_checked.srt").permissions() & std::filesystem::perms::all,
      std::filesystem::perms(0644));
#endif
  EXPECT_FALSE(writeCheckedFile(work(), "no/such/dir.srt", "x", false).has_value());
}

}  // namespace
}  // namespace documents
