#include "app/data_folder.h"

#include <unistd.h>

#include "app/platform.h"
#include "base/file_io.h"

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

std::vector<std::string> dataFolderCandidates(const std::string& programFolder, bool programFolderIsSystem,
                                              const std::string& userFolder) {
  std::vector<std::string> candidates;
  if (!programFolderIsSystem) candidates.push_back(programFolder);
  if (!userFolder.empty() && (candidates.empty() || candidates.front() != userFolder)) {
    candidates.push_back(userFolder);
  }
  return candidates;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);  // a Windows drive's root: "C:/"
  return path.substr(0, slash);
}

std::vector<std::string> dataFolders(const std::string& programFolder) {
  return dataFolderCandidates(programFolder, isSystemProgramFolder(programFolder), userDataFolder());
}

namespace {

// Makes every missing folder of path, as far as it can.
void makeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!isExistFile(part)) makeFolder(part);
  }
  if (!isExistFile(path)) makeFolder(path);
}

// Whether a file can be made in the folder (and is removed again).
bool canWriteIn(const std::string& folder) {
  auto probe = base::createTempFile(folder + "/.kavel-probe.");
  if (!probe) return false;
  ::close(probe->fd);
  base::removeFile(probe->path);
  return true;
}

}  // namespace

base::Result<std::string> prepareWorkFolder(const std::string& programFolder) {
  std::string tried;
  for (const std::string& data : dataFolders(programFolder)) {
    const std::string work = data + "/" + base::kWorkDir;
    makeFolders(work);
    if (canWriteIn(work)) return work;
    tried += (tried.empty() ? "" : ", ") + work;
  }
  return base::fail(base::ErrorCode::kIo, "no work folder can be made or written (" +
                                              (tried.empty() ? std::string("no folder to try") : tried) +
                                              ")");
}

std::string programFolder() {
  auto exe = executablePath();
  return exe ? folderOf(*exe) : std::string();
}

std::string dataFile(std::string_view name) {
  const std::string program = programFolder();
  if (program.empty()) return {};
  const auto folders = dataFolders(program);
  if (folders.empty()) return {};
  for (const std::string& data : folders) {
    const std::string path = data + "/" + std::string(name);
    if (isExistFile(path)) return path;
  }
  return folders.front() + "/" + std::string(name);
}

}  // namespace app
