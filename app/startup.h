// Start-up and lifetime of the program, in their fixed order: the request
// stamps' generator, the working folder and the work folder (in the data
// folder of data_folder.h; none that can be written ends the start with 1),
// the single instance (a second start says that Kavel already runs, opens
// the running one's work page and ends with 0), the clean-up of temporary
// files that a killed run left, the first stamps, the server (a taken port
// ends the start with 1), and then waiting for the end (a tray that cannot be
// shown ends it with 2). The command line is read before all of it. A start
// that fails says why (showStartFailure of platform.h) and keeps the line in
// kavel.log in the data folder.
#pragma once

#include <string>
#include <vector>

namespace app {

struct Options {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  bool devWeb = false;
  std::string unknown;  // kUsageError: the first word not understood
};

// "--dev-web" turns on serving the page from disk; "--help" (or "-h") and
// "--version" ask for their answers and win over everything else; any other
// word after the program name is a usage error.
Options readCommandLine(const std::vector<std::string>& args);

// Answers --help and --version, or a usage error, on the console: the
// program's exit code (0, or 2 for a usage error). REQUIRES: options.action
// is not kRun.
int answerCommandLine(const Options& options);

// Runs the program; the command line has been read as kRun. Returns the exit
// code.
int run(const Options& options);

}  // namespace app
