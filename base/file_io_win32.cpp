// Files through Windows' wide-character calls: every UTF-8 path is converted,
// so Korean file names work whatever the system's code page.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>

#include "base/file_io.h"
#include "base/wide_text.h"

namespace base {
namespace {

// The default GetLastError is taken at the call; a caller that has made other calls since passes
// the code it saved. A sharing violation, a file held open without sharing, counts as kPermission.
Error systemError(const std::string& what, DWORD code = ::GetLastError()) {
  ErrorCode kind = ErrorCode::kIo;
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME) {
    kind = ErrorCode::kNotFound;
  }
  if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) kind = ErrorCode::kPermission;
  if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) kind = ErrorCode::kNoSpace;
  return Error{kind, what + ": " + systemMessage(code)};
}

// Deleter for unique_ptr, so readFileData closes its handle on every return.
struct HandleCloser {
  void operator()(HANDLE h) const { ::CloseHandle(h); }
};

// Unix seconds of a FILETIME (100 ns steps since 1601).
int64_t unixSeconds(FILETIME t) {
  // Joins the two 32-bit halves into one count of 100 ns ticks.
  const uint64_t ticks = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  // Divides down to seconds and subtracts the seconds from 1601 to 1970; for example,
  // 116444736000000000 ticks gives 11644473600 minus 11644473600, which is 0.
  return static_cast<int64_t>(ticks / 10'000'000ULL) - 11'644'473'600LL;
}

// Any reparse point counts as a link, junctions included.
bool isLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// Writes all bytes and closes the descriptor, on every way out.
Result<void> writeAllAndClose(int fd, const std::string& path, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // _write takes an unsigned count and returns an int, so each call writes at most 1 << 30
    // bytes; 3 GiB takes three calls.
    const unsigned part = static_cast<unsigned>(std::min<size_t>(bytes.size() - done, 1u << 30));
    const int n = ::_write(fd, bytes.data() + done, part);
    // A zero return also counts as failure; otherwise the loop would never end.
    if (n <= 0) {
      // errno is read before _close can change it.
      const bool full = n < 0 && errno == ENOSPC;
      ::_close(fd);
      if (full) return fail(ErrorCode::kNoSpace, path + ": No space left on device");
      return fail(ErrorCode::kIo, path + ": write failed");
    }
    done += static_cast<size_t>(n);
  }
  if (::_close(fd) != 0) return fail(ErrorCode::kIo, path + ": write failed");
  return {};
}

std::string randomTag() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // thread_local gives each thread its own generator, seeded once.
  thread_local std::mt19937 dice{std::random_device{}()};
  // The array holds 62 letters and a terminating NUL, so the last index is 61 and the NUL is never
  // picked.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string tag;
  for (int i = 0; i < 6; ++i) tag += kLetters[pick(dice)];
  return tag;
}

}  // namespace

bool processIsGone(long pid) {
  // As on POSIX, this process's own id counts as gone.
  if (static_cast<DWORD>(pid) == ::GetCurrentProcessId()) return true;
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // Only an invalid parameter means no such process; access denied means one exists that may not
  // be opened, so it is not gone.
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  // With a zero timeout, a signalled handle means the process has already ended.
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

Result<FileData> readFileData(const std::string& path, Links links) {
  const std::wstring wide = widePath(path);
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  // Opens the link itself instead of its target, so the reparse bit can be seen below.
  if (links == Links::kRefuse) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  // The share flags let others read, write, rename or delete the file while it is being read.
  HANDLE raw =
      ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, flags, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    // Saved because GetFileAttributesW overwrites the last error.
    const DWORD code = ::GetLastError();
    // A folder cannot be opened as a file at all: it is no regular file.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return fail(ErrorCode::kIo, path + ": not a regular file");
    }
    return std::unexpected(systemError(path, code));
  }
  std::unique_ptr<void, HandleCloser> file(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  // GetFileType refuses pipes and devices.
  if (::GetFileType(raw) != FILE_TYPE_DISK || !::GetFileInformationByHandle(raw, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return fail(ErrorCode::kIo, path + ": not a regular file");
  }
  if (links == Links::kRefuse && isLink(info.dwFileAttributes)) {
    return fail(ErrorCode::kNotFound, path + ": a link");
  }
  FileData data;
  data.modified = unixSeconds(info.ftLastWriteTime);
  // A file of 4 GiB or more gets no reservation; the loop still reads it all.
  data.bytes.reserve(info.nFileSizeHigh != 0 ? 0 : info.nFileSizeLow);
  char buf[1 << 16];
  for (;;) {
    DWORD n = 0;
    // The unique_ptr closes the handle on this return too.
    if (!::ReadFile(raw, buf, sizeof buf, &n, nullptr)) return std::unexpected(systemError(path));
    if (n == 0) break;
    data.bytes.append(buf, n);
  }
  return data;
}

Result<void> checkRegularFile(const std::string& path, Links links) {
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!::GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &info)) {
    const DWORD code = ::GetLastError();
    // Only access denied keeps its kind; every other failure is kNotFound.
    if (code == ERROR_ACCESS_DENIED) return std::unexpected(systemError(path, code));
    return fail(ErrorCode::kNotFound, path + ": not found");
  }
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder || (links == Links::kRefuse && isLink(info.dwFileAttributes))) {
    return fail(ErrorCode::kNotFound, path + ": not a regular file");
  }
  return {};
}

Result<void> writeFile(const std::string& path, std::string_view bytes) {
  // _O_BINARY keeps CR LF and every other byte unchanged; _O_NOINHERIT keeps the descriptor out of
  // child processes.
  const int fd = ::_wopen(widePath(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
  // After a failed _wopen, _doserrno holds the system code that systemError sorts.
  if (fd < 0) return std::unexpected(systemError(path, static_cast<DWORD>(_doserrno)));
  return writeAllAndClose(fd, path, bytes);
}

Result<void> moveFile(const std::string& from, const std::string& to) {
  if (!::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return std::unexpected(systemError(to));
  }
  return {};
}

Result<TempFile> createTempFile(const std::string& prefix) {
  // For "d/a.srt." and process 5120 the names look like "d/a.srt.5120.<six letters>.part".
  const std::string head = prefix + std::to_string(::GetCurrentProcessId()) + ".";
  // A name clash (EEXIST) tries a new tag, up to 100 times; any other error stops at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = head + randomTag() + ".part";
    // _O_EXCL: a new file or none; a link is never followed into.
    const int fd = ::_wopen(widePath(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0) return TempFile{fd, std::move(name)};
    if (errno != EEXIST) return std::unexpected(systemError(prefix, static_cast<DWORD>(_doserrno)));
  }
  return fail(ErrorCode::kIo, prefix + ": no free temporary name");
}

Result<void> writeFileAtomic(const std::string& path, std::string_view bytes) {
  // A temporary beside the target keeps the move inside one folder.
  auto temp = createTempFile(path + ".");
  if (!temp) return std::unexpected(temp.error());
  if (auto r = writeAllAndClose(temp->fd, temp->path, bytes); !r) {
    // The temporary is deleted so that a failed write leaves nothing behind.
    removeFile(temp->path);
    return r;
  }
  if (auto moved = moveFile(temp->path, path); !moved) {
    removeFile(temp->path);
    return moved;
  }
  return {};
}

std::vector<std::string> regularFileNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry{};
  HANDLE find = ::FindFirstFileW(widePath(folder + "/*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // Reparse points are skipped along with folders, so links and junctions are never listed.
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    names.push_back(narrow(entry.cFileName));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return names;
}

// Returns false when nothing was deleted, for example when the file is missing.
bool removeFile(const std::string& path) { return ::DeleteFileW(widePath(path).c_str()) != 0; }

}  // namespace base
