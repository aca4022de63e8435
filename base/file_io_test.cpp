#include "base/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace base {
namespace {

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kavel-io-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(FileIoTest, WritesReadsAndReplacesWholeFiles) {
  const mode_t old = ::umask(077);  // a strict umask still gives 0644
  ASSERT_TRUE(writeFile(path("a"), std::string("x\0y", 3)));
  EXPECT_EQ(readFile(path("a")).value(), std::string("x\0y", 3));
  ASSERT_TRUE(writeFileAtomic(path("a"), "new"));
  EXPECT_EQ(readFile(path("a")).value(), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path("a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ::umask(old);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(FileIoTest, ReportsMissingFilesAndFolders) {
  auto missing = readFile(path("none"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ErrorCode::kNotFound);
  auto folder = readFile(dir_.string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().code, ErrorCode::kIo);
  EXPECT_FALSE(writeFileAtomic(path("no/such/folder"), "x"));
  removeFile(path("none"));  // no error for a missing file
  EXPECT_EQ(workPath("/tmp/k/work", "movie.srt"), "/tmp/k/work/movie.srt");
}

TEST_F(FileIoTest, TellsAFileThatMayNotBeReadFromOtherFailures) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may read every file";
  ASSERT_TRUE(writeFile(path("locked"), "x"));
  ::chmod(path("locked").c_str(), 0);
  auto locked = readFile(path("locked"));
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error().code, ErrorCode::kPermissionDenied);
}

}  // namespace
}  // namespace base
