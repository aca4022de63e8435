#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <thread>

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

// Makes the executable's folder the working directory (ends the process with
// code 0 when that cannot be done), and the work folder in the first data
// folder that can be written (data_folder.h); returns the work folder's
// path. Ends the process with 1, saying why, when there is none.
std::string fixWorkingDirectory() {
  auto exe = executablePath();
  if (!exe) exitProcess(0);
  const std::string folder = folderOf(*exe);
  auto cwd = currentDirectory();
  if (!cwd) exitProcess(0);
  if (*cwd != folder && !changeDirectory(folder)) exitProcess(0);
  auto work = prepareWorkFolder(folder);
  if (!work) {
    std::fprintf(stderr, "Kavel cannot start: %s.\n", work.error().message.c_str());
    exitProcess(1);
  }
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
  if (!http.bind()) {
    std::fprintf(stderr, "Kavel cannot start: %s.\n", portTrouble(port).c_str());
    exitProcess(1);
  }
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
    std::printf("Kavel is already running: %s\n", workPageAddress().c_str());
    return 0;
  }
  // Only now is the work folder ours alone: what a killed run left is stale.
  base::removeStaleTempFiles(workDir);
  hideConsole();
  speller::loadServiceSettings();
  speller::loadDictionarySettings();
  // The user's word list lives in the data folder, beside the work folder
  // and outside it, which users may empty.
  speller::setUserWordsFile(folderOf(workDir) + "/" + speller::kUserWordsFileName);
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
