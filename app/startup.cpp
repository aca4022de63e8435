#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "app/data_folder.h"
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

// The data folder, once the work folder is made in it: where kavel.log goes.
std::string dataFolder;

// Keeps the line, after the time in UTC, at the end of kavel.log in the data
// folder; before there is one, in the first data folder where it can be
// written. The log keeps about its last 64 KiB. Nothing is said when no log
// can be written: the line has been shown already.
void keepInLog(const std::string& line) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  if (const std::tm* utc = std::gmtime(&now)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", utc);
  std::vector<std::string> folders;
  if (!dataFolder.empty()) {
    folders.push_back(dataFolder);
  } else if (const std::string program = programFolder(); !program.empty()) {
    folders = dataFolders(program);
  }
  for (const std::string& folder : folders) {
    const std::string log = folder + "/" + kLogFileName;
    std::string text = base::readFile(log).value_or(std::string());
    constexpr size_t kKept = 64 * 1024;
    if (text.size() > kKept) text.erase(0, text.find('\n', text.size() - kKept / 2) + 1);
    if (base::writeFileAtomic(log, text + stamp + line + "\n")) return;
  }
}

// Ends a start that cannot go on, saying why (platform.h) and keeping the
// reason in kavel.log.
[[noreturn]] void cannotStart(const std::string& reason, int code) {
  const std::string line = "Kavel cannot start: " + reason + ".";
  showStartFailure(line);
  keepInLog(line);
  exitProcess(code);
}

// Makes the executable's folder the working directory, and the work folder
// in the first data folder that can be written (data_folder.h); returns the
// work folder's path. Ends the process with 1, saying why, when either
// cannot be done.
std::string fixWorkingDirectory() {
  const std::string folder = programFolder();
  if (folder.empty()) cannotStart("the program's own path is unknown", 1);
  auto cwd = currentDirectory();
  if (!cwd || (*cwd != folder && !changeDirectory(folder))) {
    cannotStart("its folder " + folder + " cannot be made the current folder", 1);
  }
  auto work = prepareWorkFolder(folder);
  if (!work) cannotStart(work.error().message, 1);
  dataFolder = folderOf(*work);
  return *work;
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
  if (!http.bind()) cannotStart(portTrouble(port), 1);
  std::printf("Kavel is running: %s\nWork folder: %s\n", workPageAddress().c_str(), workDir.c_str());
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
    const std::string& word = args[i];
    if (word == "--dev-web") {
      options.devWeb = true;
    } else if (word == "--help" || word == "-h") {
      options.action = Options::Action::kHelp;
    } else if (word == "--version") {
      if (options.action != Options::Action::kHelp) options.action = Options::Action::kVersion;
    } else if (options.unknown.empty()) {
      options.unknown = word.empty() ? "''" : word;
    }
  }
  if (options.action == Options::Action::kRun && !options.unknown.empty()) {
    options.action = Options::Action::kUsageError;
  }
  return options;
}

int answerCommandLine(const Options& options) {
  static constexpr char kUsage[] =
      "Usage: kavel [--dev-web]      run Kavel and open its work page\n"
      "       kavel check FILE...    check documents without the page (kavel check --help)\n"
      "       kavel --help | --version\n";
  switch (options.action) {
    case Options::Action::kHelp:
      std::printf("Kavel checks the spelling of Korean subtitles through a page at %s.\n%s",
                  workPageAddress().c_str(), kUsage);
      return 0;
    case Options::Action::kVersion:
      std::printf("Kavel %s\n", kavel::config::kVersion);
      return 0;
    default:
      std::fprintf(stderr, "kavel: unknown argument '%s'\n%s", options.unknown.c_str(), kUsage);
      return 2;
  }
}

int run(const Options& options) {
  base::tuneMemory();
  prepareProcess();
  speller::initDice();
  const std::string workDir = fixWorkingDirectory();
  if (!checkMutex()) {
    // As a desktop program brings its window forward: the running one's page.
    std::printf("Kavel is already running: %s\n", workPageAddress().c_str());
    std::fflush(stdout);
    openWeb(workPageAddress());
    return 0;
  }
  // Only now is the work folder ours alone: what a killed run left is stale.
  base::removeStaleTempFiles(workDir);
  speller::loadServiceSettings();
  speller::loadDictionarySettings(programFolder());
  // The user's word list lives in the data folder, beside the work folder
  // and outside it, which users may empty.
  speller::setUserWordsFile(folderOf(workDir) + "/" + speller::kUserWordsFileName);
  speller::initJQuery();
  webserv("127.0.0.1", kavel::config::kPort, options.devWeb, workDir);
  TrayMenu menu;
  menu.blogAddress = kavel::config::kMakerBlogUrl;
  menu.workPageAddress = workPageAddress();
  menu.onExit = openUpdatePage;
  if (auto tray = waitForExitRequest(menu); !tray) cannotStart(tray.error().message, 2);
  exitProcess(0);
}

}  // namespace app
