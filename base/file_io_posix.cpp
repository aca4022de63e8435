#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_io.h"

namespace base {
namespace {

Error errnoError(const std::string& what) {
  const int code = errno;
  ErrorCode kind = code == ENOENT    ? ErrorCode::kNotFound
                   : code == EACCES ? ErrorCode::kPermissionDenied
                                     : ErrorCode::kIo;
  return Error{kind, what + ": " + std::strerror(code)};
}

}  // namespace

std::string workPath(std::string_view workDir, std::string_view name) {
  std::string path(workDir);
  path += '/';
  path += name;
  return path;
}

Result<std::string> readFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errnoError(path));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ErrorCode::kIo, path + ": not a regular file");
  }
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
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
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

Result<void> writeFile(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(errnoError(path));
  ::fchmod(fd, 0644);  // whatever the umask says
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Error e = errnoError(path);
      ::close(fd);
      return std::unexpected(e);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return std::unexpected(errnoError(path));
  return {};
}

Result<void> writeFileAtomic(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::string temp = path + "." + std::to_string(::getpid()) + "." +
                     std::to_string(counter.fetch_add(1)) + ".part";
  if (auto r = writeFile(temp, bytes); !r) {
    ::unlink(temp.c_str());
    return r;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    Error e = errnoError(path);
    ::unlink(temp.c_str());
    return std::unexpected(e);
  }
  return {};
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace base
