// File names that come with requests and on the command line.
//
// reduceName keeps only the last path element of a name: trailing '/' and '\'
// go, then everything up to the last '/' or '\', then a drive prefix such as
// "C:". A name that is then empty, "." or "..", or holds a NUL byte, names no
// file: the result is empty, and every operation on it fails like one on a
// missing file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace documents {

std::optional<std::string> reduceName(std::string_view name);

struct SplitName {
  std::string base;
  std::string extension;
};

// Base and extension around the last '.'; "bad file name" when there is none.
[[nodiscard]] base::Result<SplitName> splitFilename(std::string_view name);

}  // namespace documents
