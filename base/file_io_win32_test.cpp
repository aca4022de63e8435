// The Windows side of the file calls: UTF-8 paths with Korean names reach
// the file system as the same names, whole files replace each other in one
// step, and temporary files follow the shape that a later start recognises.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "base/file_io.h"
#include "base/wide_text.h"

namespace base {
namespace {

class FileIoWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // A Korean folder name too: the whole path goes through the wide calls.
    dir_ = std::filesystem::temp_directory_path() /
           std::filesystem::path(widen("카벨-" + std::to_string(::GetCurrentProcessId())));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return narrow(dir_.wstring()) + "/" + name; }
  bool existsWide(const std::string& name) const { return std::filesystem::exists(dir_ / widen(name)); }
  std::filesystem::path dir_;
};

TEST_F(FileIoWin32Test, KoreanNamesWriteReadReplaceAndMoveAsTheyAre) {
  const std::string name = "드라마 1화.srt";
  const std::string bytes("1\r\n\xEC\x95\x88\0\n", 8);  // CR LF stays: files are binary
  ASSERT_TRUE(writeFile(path(name), bytes));
  EXPECT_TRUE(existsWide(name)) << "the name reaches the system as UTF-16 of the same text";
  EXPECT_EQ(readFile(path(name)).value(), bytes);
  ASSERT_TRUE(writeFileAtomic(path(name), "새 내용"));
  EXPECT_EQ(readFile(path(name)).value(), "새 내용");
  EXPECT_TRUE(checkRegularFile(path(name), Links::kRefuse));

  ASSERT_TRUE(writeFile(path("다른.srt"), "other"));
  ASSERT_TRUE(moveFile(path("다른.srt"), path(name))) << "the move replaces the file there";
  EXPECT_EQ(readFile(path(name)).value(), "other");
  EXPECT_FALSE(existsWide("다른.srt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file is left";

  auto data = readFileData(path(name), Links::kFollow);
  ASSERT_TRUE(data);
  EXPECT_NEAR(static_cast<double>(data->modified), static_cast<double>(std::time(nullptr)), 600.0);
  removeFile(path(name));
  EXPECT_FALSE(existsWide(name));
}

TEST_F(FileIoWin32Test, MissingFilesAndFoldersAreToldApart) {
  auto missing = readFile(path("없음.srt"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, ErrorCode::kNotFound);
  auto folder = readFile(narrow(dir_.wstring()));
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().code, ErrorCode::kIo);
  EXPECT_EQ(checkRegularFile(path("없음.srt"), Links::kFollow).error().code, ErrorCode::kNotFound);
  EXPECT_EQ(checkRegularFile(narrow(dir_.wstring()), Links::kFollow).error().code, ErrorCode::kNotFound);
  EXPECT_FALSE(writeFileAtomic(path("no/such/folder"), "x"));
  removeFile(path("없음.srt"));  // no error for a missing file
}

TEST_F(FileIoWin32Test, TemporaryFilesAreNewAndTheStaleOnesGo) {
  auto temp = createTempFile(path(kSpoolPrefix));
  ASSERT_TRUE(temp);
  const std::string name = temp->path.substr(temp->path.rfind('/') + 1);
  EXPECT_EQ(tempFileOwner(name), static_cast<long>(::GetCurrentProcessId())) << name;
  EXPECT_EQ(::_write(temp->fd, "a\nb", 3), 3);
  EXPECT_EQ(::_close(temp->fd), 0);
  EXPECT_EQ(readFile(temp->path).value(), "a\nb") << "binary: no CR added";

  // A process id that no process has (ids are multiples of 4), and this one's.
  ASSERT_TRUE(writeFile(path("영화.srt.4294967.abcdef.part"), "left over"));
  ASSERT_TRUE(writeFile(path("영화.srt"), "kept"));
  EXPECT_EQ(removeStaleTempFiles(narrow(dir_.wstring())), 2);
  EXPECT_TRUE(existsWide("영화.srt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST(WidePath, PathsTakeTheLongFormAndDevicesStayAsTheyAre) {
  struct Case {
    const char* path;
    const wchar_t* wide;
  };
  const Case cases[] = {
      {"C:/카벨/work/a.srt", L"\\\\?\\C:\\카벨\\work\\a.srt"},
      {"C:/카벨/./dict/../work/a.srt", L"\\\\?\\C:\\카벨\\work\\a.srt"},
      {"//server/share/a.srt", L"\\\\?\\UNC\\server\\share\\a.srt"},
      {"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\a\\..\\b"},
      {"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
      {"C:/x/NUL", L"\\\\.\\NUL"},
  };
  for (const Case& c : cases) EXPECT_EQ(widePath(c.path), c.wide) << c.path;
  // A relative path from the current folder.
  wchar_t current[4096];
  const DWORD n = ::GetCurrentDirectoryW(4096, current);
  ASSERT_GT(n, 0u);
  std::wstring here(current, n);
  if (!here.ends_with(L'\\')) here += L'\\';
  EXPECT_EQ(widePath("work/a.srt"), L"\\\\?\\" + here + L"work\\a.srt");
  EXPECT_EQ(longPath("C:/카벨/dict/ko.aff"), "\\\\?\\C:\\카벨\\dict\\ko.aff");
}

TEST_F(FileIoWin32Test, PathsLongerThan260CharactersWork) {
  std::string folder = path("");
  folder.pop_back();
  while (folder.size() < 400) {
    folder += "/" + std::string(60, 'a') + "폴더";
    ASSERT_TRUE(::CreateDirectoryW(widePath(folder).c_str(), nullptr)) << folder.size();
  }
  const std::string file = folder + "/드라마.srt";
  ASSERT_TRUE(writeFile(file, "1\r\n"));
  ASSERT_TRUE(writeFileAtomic(file, "2\r\n"));
  EXPECT_EQ(readFile(file).value(), "2\r\n");
  EXPECT_TRUE(checkRegularFile(file, Links::kRefuse));
  ASSERT_TRUE(moveFile(file, folder + "/옮김.srt"));
  EXPECT_EQ(readFile(folder + "/옮김.srt").value(), "2\r\n");
  removeFile(folder + "/옮김.srt");
  EXPECT_EQ(checkRegularFile(folder + "/옮김.srt", Links::kFollow).error().code, ErrorCode::kNotFound);
  // The folders go from the innermost out: the long form removes them too.
  while (folder.size() > path("").size()) {
    EXPECT_TRUE(::RemoveDirectoryW(widePath(folder).c_str())) << folder.size();
    folder.erase(folder.rfind('/'));
  }
}

}  // namespace
}  // namespace base
