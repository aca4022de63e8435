/*
 * Implements the POSIX file calls: whole-file reads with the modification time, regular-file
 * checks, plain and atomic writes, temporary files named with the process id, renames, folder
 * listings and removal. errnoError turns errno into an ErrorCode and keeps strerror's text. Every
 * writer ends in writeAllAndClose, which loops until all bytes are written and closes the
 * descriptor on each way out. writeFileAtomic writes to a fresh name from createTempFile beside
 * the target, renames it over the target, and unlinks it on any failure.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/file_io.h"

namespace base {
namespace {

// Reads errno, so it must run before any other call can change it. Codes it does not list stay
// kIo; for example, EISDIR gives kIo with the path and strerror's text.
Error errnoError(const std::string& what) {
  ErrorCode code = ErrorCode::kIo;
  if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) code = ErrorCode::kNotFound;
  if (errno == EACCES || errno == EPERM) code = ErrorCode::kPermission;
  if (errno == ENOSPC || errno == EDQUOT) code = ErrorCode::kNoSpace;
  return Error{code, what + ": " + std::strerror(errno)};
}

// Writes all bytes and closes the descriptor, on every way out.
Result<void> writeAllAndClose(int fd, const std::string& path, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted call wrote nothing, so it is retried at the same offset.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Built before close, which may change errno.
      Error e = errnoError(path);
      ::close(fd);
      return std::unexpected(e);
    }
    done += static_cast<size_t>(n);
  }
  // A failing close can still report a lost write, so it counts as a failure.
  if (::close(fd) != 0) return std::unexpected(errnoError(path));
  return {};
}

}  // namespace

bool processIsGone(long pid) {
  // This process's own id counts as gone. kill with signal 0 only probes: ESRCH means no such
  // process, while EPERM means it exists, so it is not gone.
  return pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

Result<FileData> readFileData(const std::string& path, Links links) {
  // O_NONBLOCK: a pipe planted under the name must not hold the reader.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  // With O_NOFOLLOW a link as the last part fails with ELOOP, which errnoError reports as
  // kNotFound.
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return std::unexpected(errnoError(path));
  struct stat st {};
  // fstat checks the file actually opened; folders, pipes and devices are refused as kIo.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ErrorCode::kIo, path + ": not a regular file");
  }
  FileData file;
  file.modified = st.st_mtim.tv_sec;
  // The size is only a hint: the loop reads to end of file whatever the file holds by then.
  file.bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Error e = errnoError(path);
      ::close(fd);
      return std::unexpected(e);
    }
    if (n == 0) break;
    file.bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return file;
}

Result<void> checkRegularFile(const std::string& path, Links links) {
  struct stat st {};
  // lstat looks at a link itself, which is never a regular file.
  const int found = links == Links::kRefuse ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  // Only a refused permission keeps its own kind; every other failure reports kNotFound.
  if (found != 0 && errno == EACCES) return std::unexpected(errnoError(path));
  if (found != 0 || !S_ISREG(st.st_mode)) return fail(ErrorCode::kNotFound, path + ": not a regular file");
  return {};
}

Result<void> moveFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(errnoError(to));
  return {};
}

Result<void> writeFile(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(errnoError(path));
  ::fchmod(fd, 0644);  // whatever the umask says
  return writeAllAndClose(fd, path, bytes);
}

Result<TempFile> createTempFile(const std::string& prefix) {
  static constexpr char kSuffix[] = ".part";
  // For prefix "d/a." and pid 4321 this gives "d/a.4321.XXXXXX.part"; mkostemps fills in the six X
  // and keeps the five suffix characters.
  std::string name = prefix + std::to_string(::getpid()) + ".XXXXXX" + kSuffix;
  // mkostemps: a random name, O_CREAT|O_EXCL, tried again on a clash.
  int fd = ::mkostemps(name.data(), sizeof kSuffix - 1, O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::unexpected(errnoError(prefix));
  ::fchmod(fd, 0644);  // whatever the umask says
  return TempFile{fd, std::move(name)};
}

Result<void> writeFileAtomic(const std::string& path, std::string_view bytes) {
  // A temporary beside the target keeps the rename inside one file system.
  auto temp = createTempFile(path + ".");
  if (!temp) return std::unexpected(temp.error());
  if (auto r = writeAllAndClose(temp->fd, temp->path, bytes); !r) {
    ::unlink(temp->path.c_str());
    return r;
  }
  if (::rename(temp->path.c_str(), path.c_str()) != 0) {
    Error e = errnoError(path);
    ::unlink(temp->path.c_str());
    return std::unexpected(e);
  }
  return {};
}

std::vector<std::string> regularFileNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    // fstatat does not follow links, so links, folders (".", ".." too) and vanished entries are
    // skipped.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace base
