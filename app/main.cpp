#include <cstring>
#include <string>
#include <vector>

#include "app/check_command.h"
#include "app/platform.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "check") == 0) {
    app::exitProcess(app::runCheckCommand(std::vector<std::string>(argv + 2, argv + argc)));
  }
  return app::run(argc, argv);
}
