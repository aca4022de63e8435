// Whole-file reads and writes, and the names of files in the work folder.
// The work folder's path is a setting that start-up hands down; nothing here
// relies on the working directory.
//
// writeFileAtomic writes to a temporary file in the same folder and renames it
// into place, so readers see either the old content or the new, never a part.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace base {

// The work folder's name below the program's folder.
inline constexpr char kWorkDir[] = "work";

// "<workDir>/<name>". REQUIRES: name is already reduced to a plain file name.
std::string workPath(std::string_view workDir, std::string_view name);

// The whole file. kNotFound when it does not exist, kPermissionDenied when
// it may not be read, kIo on other failures (a folder).
[[nodiscard]] Result<std::string> readFile(const std::string& path);

// Creates or truncates the file, sets mode 0644 and writes all bytes.
[[nodiscard]] Result<void> writeFile(const std::string& path, std::string_view bytes);

// As writeFile, but through "<path>.<random>.part" and a rename.
[[nodiscard]] Result<void> writeFileAtomic(const std::string& path, std::string_view bytes);

// Removes the file; a missing file is not an error.
void removeFile(const std::string& path);

}  // namespace base
