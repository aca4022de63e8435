#include <string>
#include <vector>

#include "app/check_command.h"
#include "app/platform.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words = app::commandLineWords(argc, argv);
  if (words.size() > 1 && words[1] == "check") {
    app::useConsole();
    app::exitProcess(app::runCheckCommand(std::vector<std::string>(words.begin() + 2, words.end())));
  }
  const app::Options options = app::readCommandLine(words);
  if (options.action != app::Options::Action::kRun) {
    app::useConsole();
    return app::answerCommandLine(options);
  }
  return app::run(options);
}
