#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/platform.h"
#include "base/file_io.h"
#include "base/memory.h"
#include "kavel/config.h"
#include "server/server.h"
#include "speller/offline_dictionary.h"
#include "speller/service_settings.h"
#include "speller/stamps.h"
#include "speller/user_words.h"

namespace app {
namespace {

std::string workPageAddress() { return "http://127.0.0.1:" + std::to_string(kavel::config::kPort); }

void openUpdatePage() {
  const std::string update = kavel::config::kMakerUpdateUrl;
  if (!update.empty()) openWeb(update);
}

// Makes the executable's folder the working directory, with "work" in it,
// and returns the work folder's path. Ends the process with code 0 when
// that cannot be done.
std::string fixWorkingDirectory() {
  auto exe = executablePath();
  if (!exe) exitProcess(0);
  const std::string folder = folderOf(*exe);
  const std::string work = folder + "/" + base::kWorkDir;
  if (!isExistFile(work)) makeFolder(work);
  auto cwd = currentDirectory();
  if (!cwd) exitProcess(0);
  if (*cwd != folder && !changeDirectory(folder)) exitProcess(0);
  return work;
}

// Binds the listener before anything says that Kavel runs, so that a taken
// port ends the start with exit code 1; then the delayed first opening of the
// page and the listener run on tasks of their own.
void webserv(const std::string& host, int port, bool devWeb, const std::string& workDir) {
  server::Settings settings;
  settings.host = host;
  settings.port = port;
  settings.devWeb = devWeb;
  settings.workDir = workDir;
  settings.shutdown = [] {
    openUpdatePage();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    exitProcess(0);
  };
  static server::Server http(std::move(settings));
  if (!http.bind()) {
    std::fprintf(stderr, "Kavel cannot start: %s.\n", portTrouble(port).c_str());
    exitProcess(1);
  }
  std::printf("Kavel is running: %s\n", workPageAddress().c_str());
  std::fflush(stdout);
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    openWeb(workPageAddress());
  }).detach();
  std::thread([] { http.listen(); }).detach();
}

}  // namespace

Options readCommandLine(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--dev-web") options.devWeb = true;
  }
  return options;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);  // a Windows drive's root: "C:/"
  return path.substr(0, slash);
}

std::string defaultUserWordsFile() {
  auto exe = executablePath();
  if (!exe) return {};
  return folderOf(*exe) + "/" + speller::kUserWordsFileName;
}

int run(int argc, char** argv) {
  base::tuneMemory();
  prepareProcess();
  speller::initDice();
  const std::string workDir = fixWorkingDirectory();
  if (!checkMutex()) {
    std::printf("Kavel is already running: %s\n", workPageAddress().c_str());
    return 0;
  }
  // Only now is the work folder ours alone: what a killed run left is stale.
  base::removeStaleTempFiles(workDir);
  hideConsole();
  const Options options = readCommandLine(std::vector<std::string>(argv, argv + argc));
  speller::loadServiceSettings();
  speller::loadDictionarySettings();
  speller::setUserWordsFile(defaultUserWordsFile());
  speller::initJQuery();
  webserv("127.0.0.1", kavel::config::kPort, options.devWeb, workDir);
  TrayMenu menu;
  menu.blogAddress = kavel::config::kMakerBlogUrl;
  menu.workPageAddress = workPageAddress();
  menu.onExit = openUpdatePage;
  waitForExitRequest(menu);
  exitProcess(0);
}

}  // namespace app
