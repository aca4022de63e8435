#include "server/form_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/file_io.h"

namespace server {
namespace {

class FormRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kavel-form-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string work() const { return dir_.string(); }
  std::filesystem::path dir_;
};

TEST_F(FormRecordTest, AWrittenRecordReadsBackAndSitsBesideItsUpload) {
  ASSERT_TRUE(writeUploadForm(work(), "movie.fcpxml", {"fcp", true, "offline", "1797000000", "42"}));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "movie.fcpxml.form"));
  auto form = readUploadForm(work(), "movie.fcpxml");
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(form->workType, "fcp");
  EXPECT_TRUE(form->keep);
  EXPECT_EQ(form->checker, "offline");
  EXPECT_EQ(form->time, "1797000000");
  EXPECT_EQ(form->lines, "42");
  // Without a time the record takes the present one.
  ASSERT_TRUE(writeUploadForm(work(), "movie.srt", {"srt", false, "naver", "", ""}));
  auto now = readUploadForm(work(), "movie.srt");
  ASSERT_TRUE(now.has_value());
  EXPECT_FALSE(now->keep);
  EXPECT_GT(now->time.size(), 9u);
  EXPECT_EQ(now->lines, "");
}

// Records of an earlier version have no line count; one that is not a
// count is none, and the record still reads.
TEST_F(FormRecordTest, TheLineCountIsOptional) {
  const std::pair<const char*, std::string> cases[] = {
      {R"({"checker":"naver","keep":"1","time":"1","workType":"srt"})", ""},
      {R"({"checker":"naver","keep":"1","lines":"7","time":"1","workType":"srt"})", "7"},
      {R"({"checker":"naver","keep":"1","lines":"-7","time":"1","workType":"srt"})", ""},
      {R"({"checker":"naver","keep":"1","lines":7,"time":"1","workType":"srt"})", ""},
  };
  for (const auto& [bytes, lines] : cases) {
    SCOPED_TRACE(bytes);
    std::ofstream(dir_ / "a.srt.form", std::ios::binary) << bytes;
    auto form = readUploadForm(work(), "a.srt");
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->lines, lines);
  }
}

TEST_F(FormRecordTest, WhatDoesNotReadAsARecordIsNone) {
  EXPECT_FALSE(readUploadForm(work(), "missing.srt").has_value());
  const std::pair<const char*, std::string> cases[] = {
      {"subtitle", "1\n00:00:01,000 --> 00:00:02,000\n안녕\n"},
      {"list", "[1,2]"},
      {"keep not a flag", R"({"checker":"naver","keep":"yes","time":"1","workType":"srt"})"},
      {"no work type", R"({"checker":"naver","keep":"1","time":"1"})"},
      {"too large", std::string(5000, ' ') + R"({"checker":"naver","keep":"1","time":"1","workType":"srt"})"},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    std::ofstream(dir_ / "a.srt.form", std::ios::binary) << bytes;
    EXPECT_FALSE(readUploadForm(work(), "a.srt").has_value());
  }
}

TEST_F(FormRecordTest, RecordNamesAreTold) {
  EXPECT_TRUE(isFormRecordName("movie.srt.form"));
  EXPECT_TRUE(isFormRecordName(".form"));
  EXPECT_FALSE(isFormRecordName("movie.srt"));
  EXPECT_FALSE(isFormRecordName("movie.form.srt"));
}

}  // namespace
}  // namespace server
