#include "app/data_folder.h"

namespace app {
namespace {

std::string_view withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  return path;
}

char folded(char c) {
  if (c == '\\') return '/';
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace

bool isSystemBinFolder(std::string_view folder) {
  folder = withoutTrailingSlashes(folder);
  for (std::string_view end : {"/usr/bin", "/usr/local/bin"}) {
    if (folder.ends_with(end) || folder == end.substr(1)) return true;
  }
  return false;
}

bool isUnderFolder(std::string_view path, std::string_view root) {
  root = withoutTrailingSlashes(root);
  if (root.empty() || path.size() < root.size()) return false;
  for (size_t i = 0; i < root.size(); ++i) {
    if (folded(path[i]) != folded(root[i])) return false;
  }
  return path.size() == root.size() || folded(path[root.size()]) == '/' || folded(root.back()) == '/';
}

std::vector<std::string> dataFolderCandidates(const std::string& programFolder,
                                              bool programFolderIsSystem,
                                              const std::string& userFolder) {
  std::vector<std::string> candidates;
  if (!programFolderIsSystem) candidates.push_back(programFolder);
  if (!userFolder.empty() && (candidates.empty() || candidates.front() != userFolder)) {
    candidates.push_back(userFolder);
  }
  return candidates;
}

}  // namespace app
