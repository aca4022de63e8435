#include "documents/file_names.h"

namespace documents {

std::optional<std::string> reduceName(std::string_view name) {
  while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    name.remove_prefix(2);
  }
  if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(name);
}

base::Result<SplitName> splitFilename(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return base::fail(base::ErrorCode::kInvalidInput, "bad file name");
  return SplitName{std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

}  // namespace documents
