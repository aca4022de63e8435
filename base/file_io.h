// Whole-file reads and writes. Paths are relative to the working directory,
// which start-up sets to the program's folder.
//
// writeFileAtomic writes to a temporary file in the same folder and renames it
// into place, so readers see either the old content or the new, never a part.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace base {

// The work folder, relative to the working directory.
inline constexpr char kWorkDir[] = "work";

// "work/<name>". REQUIRES: name is already reduced to a plain file name.
std::string workPath(std::string_view name);

// The whole file. kNotFound when it does not exist, kIo on other failures
// (a folder, no permission).
[[nodiscard]] Result<std::string> readFile(const std::string& path);

// Creates or truncates the file, sets mode 0644 and writes all bytes.
[[nodiscard]] Result<void> writeFile(const std::string& path, std::string_view bytes);

// As writeFile, but through "<path>.<random>.part" and a rename.
[[nodiscard]] Result<void> writeFileAtomic(const std::string& path, std::string_view bytes);

// Removes the file; a missing file is not an error.
void removeFile(const std::string& path);

}  // namespace base
