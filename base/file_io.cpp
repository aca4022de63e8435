#include "base/file_io.h"

#include <cstdlib>

namespace base {
namespace {

bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string workPath(std::string_view workDir, std::string_view name) {
  std::string path(workDir);
  path += '/';
  path += name;
  return path;
}

Result<std::string> readFile(const std::string& path, Links links) {
  auto file = readFileData(path, links);
  if (!file) return std::unexpected(file.error());
  return std::move(file->bytes);
}

std::optional<long> tempFileOwner(std::string_view name) {
  if (!name.ends_with(".part")) return std::nullopt;
  name.remove_suffix(5);
  // The tag: letters and digits after the last separator.
  size_t sep = name.find_last_of(".-");
  if (sep == std::string_view::npos || sep + 1 == name.size()) return std::nullopt;
  for (char c : name.substr(sep + 1)) {
    if (!isAlnum(c)) return std::nullopt;
  }
  // The process id: the digits before it.
  const std::string_view head = name.substr(0, sep);
  size_t first = head.find_last_not_of("0123456789");
  first = first == std::string_view::npos ? 0 : first + 1;
  if (first == head.size() || head.size() - first > 9) return std::nullopt;
  const std::string_view stem = head.substr(0, first);
  const bool spool = stem == kSpoolPrefix;
  const bool replacing = name[sep] == '.' && stem.size() > 1 && stem.back() == '.';
  if (!spool && !replacing) return std::nullopt;
  return std::strtol(std::string(head.substr(first)).c_str(), nullptr, 10);
}

int removeStaleTempFiles(const std::string& folder) {
  int removed = 0;
  for (const std::string& name : regularFileNames(folder)) {
    auto owner = tempFileOwner(name);
    if (owner && processIsGone(*owner) && removeFile(folder + "/" + name)) ++removed;
  }
  return removed;
}

}  // namespace base
