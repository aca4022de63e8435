/*
 * Checks the POSIX file calls in a fresh folder per test: writes and atomic replacement with mode
 * 0644 under a strict umask, the error kinds for missing files, folders, unreadable files, links
 * and pipes, and MappedFile's bytes after a rename. It also checks that temporary names give back
 * their owner's id through tempFileOwner, that removeStaleTempFiles deletes only regular temporary
 * files of gone processes, and that regularFileNames lists only regular files. SetUp makes the
 * folder and TearDown removes it with all its contents.
 */
#include "base/file_io.h"
#include "base/mapped_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <vector>

namespace base {
namespace {

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps concurrent runs of the test binary apart.
    dir_ = std::filesystem::temp_directory_path() / ("kavel-io-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(FileIoTest, WritesReadsAndReplacesWholeFiles) {
  // Under umask 077 a plain create would give 0600; the mode check below expects 0644 because the
  // writers call fchmod.
  const mode_t old = ::umask(077);  // a strict umask still gives 0644
  // The embedded zero byte proves the bytes are taken by length, not up to a NUL.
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
  // A folder opens for reading but fails the regular-file check, so it gives kIo rather than
  // kNotFound.
  auto folder = readFile(dir_.string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().code, ErrorCode::kIo);
  // The missing folder makes createTempFile fail, so nothing is written.
  EXPECT_FALSE(writeFileAtomic(path("no/such/folder"), "x"));
  removeFile(path("none"));  // no error for a missing file
  // workPath joins folder and name with one slash.
  EXPECT_EQ(workPath("/tmp/k/work", "movie.srt"), "/tmp/k/work/movie.srt");
}

TEST_F(FileIoTest, AMappedFileGivesTheBytesAndTheReadersErrors) {
  ASSERT_TRUE(writeFile(path("a"), std::string("x\0y", 3)));
  ASSERT_TRUE(writeFile(path("empty"), ""));
  auto mapped = MappedFile::open(path("a"));
  ASSERT_TRUE(mapped);
  // The moved-to object takes over the mapping; the bytes are read through it.
  MappedFile moved = std::move(*mapped);
  // Still the bytes read at the opening after the file is renamed, as an upload is.
  ASSERT_TRUE(moveFile(path("a"), path("b")));
  EXPECT_EQ(moved.bytes(), std::string("x\0y", 3));
  // A zero-length file is never mapped and goes through readFile instead.
  EXPECT_EQ(MappedFile::open(path("empty")).value().bytes(), "");
  EXPECT_EQ(MappedFile::open(path("none")).error().code, ErrorCode::kNotFound);
  EXPECT_EQ(MappedFile::open(dir_.string()).error().code, ErrorCode::kIo);
}

TEST_F(FileIoTest, TellsAFileThatMayNotBeReadFromOtherFailures) {
  // Root passes mode checks, so the open below would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root may read every file";
  ASSERT_TRUE(writeFile(path("locked"), "x"));
  ::chmod(path("locked").c_str(), 0);
  auto locked = readFile(path("locked"));
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error().code, ErrorCode::kPermission);
}

TEST_F(FileIoTest, ALinkAtAWouldBeTemporaryNameIsNotWrittenThrough) {
  // Links at every name the writer could once predict, to a file outside.
  const std::string outside = path("outside");
  ASSERT_TRUE(writeFile(outside, "keep"));
  // Links named "a.<pid>.<n>.part" for n from 0 to 63 all point at outside; because the temporary
  // name is random and opened exclusively without following links, outside keeps "keep".
  for (int n = 0; n < 64; ++n) {
    std::filesystem::create_symlink(outside, path("a." + std::to_string(::getpid()) + "." + std::to_string(n) + ".part"));
  }
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(writeFileAtomic(path("a"), "new"));
  EXPECT_EQ(readFile(outside).value(), "keep");
  EXPECT_EQ(readFile(path("a")).value(), "new");
  auto temp = createTempFile(path(kSpoolPrefix));
  ASSERT_TRUE(temp);
  ::close(temp->fd);
  const std::string name = std::filesystem::path(temp->path).filename().string();
  // tempFileOwner reads the process id back out of the generated name.
  EXPECT_EQ(tempFileOwner(name), ::getpid()) << name;
}

TEST_F(FileIoTest, ServedReadsRefuseLinksAndPipes) {
  ASSERT_TRUE(writeFile(path("real"), "x"));
  std::filesystem::create_symlink(path("real"), path("link"));
  // readFile follows links.
  EXPECT_EQ(readFile(path("link")).value(), "x");
  auto refused = readFileData(path("link"), Links::kRefuse);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::kNotFound);
  EXPECT_EQ(readFileData(path("real"), Links::kRefuse).value().bytes, "x");
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
  // A nonblocking open of a pipe with no writer returns at once; fstat then refuses it as not
  // regular.
  auto pipe = readFile(path("pipe"));  // answers at once, with no writer
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().code, ErrorCode::kIo);
}

TEST(TempFileOwnerTest, KnowsOnlyItsOwnNames) {
  // Accepted shapes are ".upload-<id>.<tag>.part", ".upload-<id>-<n>.part" and
  // "<name>.<id>.<tag>.part"; rejected ones lack digits, have a letter in the id, a dash before
  // the id, no name, an empty tag, a dash in the tag, an 11-digit id, or a further suffix.
  const std::pair<std::string, std::optional<long>> cases[] = {
      {".upload-123.aZ9xQ1.part", 123},
      {".upload-123-7.part", 123},  // the spool name of earlier versions
      {"movie.srt.4567.aZ9xQ1.part", 4567},
      {"movie.srt.4567.0.part", 4567},
      {"movie.srt.tmp", std::nullopt},
      {"movie.part", std::nullopt},
      {".upload-.x.part", std::nullopt},
      {".upload-12a.x.part", std::nullopt},
      {"movie.srt-4567.x.part", std::nullopt},
      {".4567.x.part", std::nullopt},
      {"movie.srt.4567..part", std::nullopt},
      {"movie.srt.4567.a-b.part", std::nullopt},
      {"movie.srt.12345678901.x.part", std::nullopt},
      {".upload-123.aZ9xQ1.part.tmp", std::nullopt},
  };
  for (const auto& [name, owner] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(tempFileOwner(name), owner);
  }
}

TEST_F(FileIoTest, StartRemovesOnlyRegularTemporaryFilesOfGoneProcesses) {
  // The child exits at once and is reaped, so its id names no running process.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  // The parent is still running, so its names stay.
  const std::string live = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());  // a run before this one had the same id
  const std::vector<std::string> names = {".upload-" + dead + ".aaaaaa.part", ".upload-" + dead + "-3.part",
                                  "movie.srt." + dead + ".bbbbbb.part", ".upload-" + self + ".cccccc.part",
                                  ".upload-" + live + ".dddddd.part", "movie.srt." + live + ".eeeeee.part",
                                  "movie.srt.tmp", "notes.part", "movie.srt"};
  for (const auto& name : names) ASSERT_TRUE(writeFile(path(name), "x"));
  std::filesystem::create_symlink(path("movie.srt"), path(".upload-" + dead + ".link00.part"));
  std::filesystem::create_directory(path("movie.srt." + dead + ".folder.part"));

  // Four go: the three with the dead child's id and the one with this process's id. The link and
  // the folder with the dead id stay because only regular files are removed.
  EXPECT_EQ(removeStaleTempFiles(dir_.string()), 4);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) left.insert(entry.path().filename().string());
  const std::set<std::string> kept = {".upload-" + live + ".dddddd.part", "movie.srt." + live + ".eeeeee.part",
                                      "movie.srt.tmp", "notes.part", "movie.srt",
                                      ".upload-" + dead + ".link00.part", "movie.srt." + dead + ".folder.part"};
  EXPECT_EQ(left, kept);
  // A missing folder removes nothing.
  EXPECT_EQ(removeStaleTempFiles(path("missing")), 0);
}

TEST_F(FileIoTest, ListsTheRegularFilesOfAFolderOnly) {
  // The Korean name checks that UTF-8 bytes pass through as they are; dot files are listed too.
  for (const char* name : {"영화.srt", "a.srt.form", ".hidden"}) ASSERT_TRUE(writeFile(path(name), "x"));
  std::filesystem::create_symlink(path("영화.srt"), path("link.srt"));
  std::filesystem::create_directory(path("folder.srt"));
  auto names = regularFileNames(dir_.string());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"영화.srt", "a.srt.form", ".hidden"}));
  EXPECT_TRUE(regularFileNames(path("missing")).empty());
}

}  // namespace
}  // namespace base
