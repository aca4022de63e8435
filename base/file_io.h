// Whole-file reads and writes, and the names of files in the work folder.
// The work folder's path is a setting that start-up hands down; nothing here
// relies on the working directory.
//
// writeFileAtomic writes to a temporary file in the same folder and renames it
// into place, so readers see either the old content or the new, never a part.
// Temporary files get unpredictable names of one recognisable shape,
// "<prefix><pid>.<random>.part", and are created anew (never through a link),
// so that a later start can tell which are left over from a process that died.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace base {

// The work folder's name below the program's folder.
inline constexpr char kWorkDir[] = "work";

// "<workDir>/<name>". REQUIRES: name is already reduced to a plain file name.
std::string workPath(std::string_view workDir, std::string_view name);

// What a read does when the path's last part is a symbolic link.
enum class Links { kFollow, kRefuse };

struct FileData {
  std::string bytes;
  int64_t modified = 0;  // Unix seconds
};

// The whole file with its modification time. kNotFound when it does not
// exist (or, with Links::kRefuse, is a link), kPermission when it may not be
// read, kIo on other failures (a folder, a pipe, a read error).
[[nodiscard]] Result<FileData> readFileData(const std::string& path, Links links);

// readFileData's bytes alone.
[[nodiscard]] Result<std::string> readFile(const std::string& path, Links links = Links::kFollow);

// Ok when the path names a regular file (with Links::kRefuse, not through a
// link); kNotFound when nothing or something else is there, kPermission
// when the system refuses to tell.
[[nodiscard]] Result<void> checkRegularFile(const std::string& path, Links links);

// Creates or truncates the file, sets mode 0644 and writes all bytes.
[[nodiscard]] Result<void> writeFile(const std::string& path, std::string_view bytes);

// As writeFile, but through a temporary file beside it and a rename.
[[nodiscard]] Result<void> writeFileAtomic(const std::string& path, std::string_view bytes);

// Gives the file the new name in one step, replacing a file of that name.
[[nodiscard]] Result<void> moveFile(const std::string& from, const std::string& to);

// A new, empty file "<prefix><pid>.<random>.part" with mode 0644, open for
// writing (a C runtime descriptor in binary mode: write() and close() take
// it on both platforms). Never opens an existing file or follows a link.
// The caller owns both the descriptor and the file.
struct TempFile {
  int fd = -1;
  std::string path;
};
[[nodiscard]] Result<TempFile> createTempFile(const std::string& prefix);

// The prefix of the upload spool files, which createTempFile puts in the
// work folder: ".upload-<pid>.<random>.part".
inline constexpr char kSpoolPrefix[] = ".upload-";

// The id of the process that made a temporary file of the name: a spool file
// ".upload-<pid>[-.]<tag>.part" or a file being replaced "<name>.<pid>.<tag>.part".
// Nothing for any other name.
std::optional<long> tempFileOwner(std::string_view name);

// The names of the regular files in the folder (no links, folders or
// anything else), in no particular order; none when it cannot be read.
std::vector<std::string> regularFileNames(const std::string& folder);

// Removes the temporary files in the folder whose process is gone (or is
// this one, which has made none yet): regular files only, nothing else.
// Returns how many were removed. REQUIRES: no other instance uses the folder.
int removeStaleTempFiles(const std::string& folder);

// Removes the file; a missing file is not an error. Whether one was removed.
bool removeFile(const std::string& path);

// Whether the process of that id has ended (this process counts as ended:
// it has made no temporary file before it started).
bool processIsGone(long pid);

}  // namespace base
