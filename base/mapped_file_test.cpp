#include "base/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "base/file_io.h"

namespace base {
namespace {

class MappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kavel-map-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// The bytes are the file's, also once moved, and stay the old ones when the
// file is replaced by a rename meanwhile; an empty file has none.
TEST_F(MappedFileTest, GivesTheBytesOfTheFileAsItWasOpened) {
  const std::string bytes = std::string("안녕\0\r\n", 9) + std::string(100000, 'x');
  ASSERT_TRUE(writeFile(path("a"), bytes));
  auto file = MappedFile::open(path("a"));
  ASSERT_TRUE(file.has_value()) << file.error().message;
  MappedFile moved = std::move(*file);
  EXPECT_EQ(moved.bytes(), bytes);
  EXPECT_TRUE(file->bytes().empty());
  ASSERT_TRUE(writeFileAtomic(path("a"), "new"));
  EXPECT_EQ(moved.bytes(), bytes);
  EXPECT_EQ(MappedFile::open(path("a"))->bytes(), "new");

  ASSERT_TRUE(writeFile(path("empty"), ""));
  auto empty = MappedFile::open(path("empty"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->bytes().empty());
}

TEST_F(MappedFileTest, ErrorsAreThoseOfAPlainRead) {
  for (const std::string& name : {std::string("missing"), std::string()}) {
    auto mapped = MappedFile::open(path(name));
    auto read = readFile(path(name));
    ASSERT_FALSE(mapped.has_value());
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(mapped.error().code, read.error().code);
    EXPECT_EQ(mapped.error().message, read.error().message);
  }
}

}  // namespace
}  // namespace base
