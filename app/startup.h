// Start-up and lifetime of the program, in their fixed order: the request
// stamps' generator, the working folder, the single instance (a second start
// says that Kavel already runs and ends with 0), the clean-up of temporary
// files that a killed run left, the console, the command line, the first
// stamps, the server (a taken port ends the start with 1), and then waiting
// for the end. Returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace app {

struct Options {
  bool devWeb = false;
};

// "--dev-web" anywhere after the program name, exactly; all else is ignored.
Options readCommandLine(const std::vector<std::string>& args);

// The folder part of a path ("/a/b/kavel" -> "/a/b").
std::string folderOf(const std::string& path);

// The user's word list (speller/user_words.h) in Kavel's data folder: the
// folder that holds the work folder, beside the program, and outside work/,
// which users may empty. Empty when the program's path is unknown.
std::string defaultUserWordsFile();

int run(int argc, char** argv);

}  // namespace app
