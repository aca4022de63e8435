#include "server/diagnostics.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace server {

std::string diagnosticLine(std::string_view time, std::string_view endpoint,
                           std::string_view uploadName, const base::Error& error) {
  std::string line(time);
  line += ' ';
  line += endpoint;
  line += ' ';
  line += uploadName.empty() ? std::string_view("-") : uploadName;
  line += ": ";
  line += error.message;
  line += '\n';
  return line;
}

void printDiagnostic(std::string_view endpoint, std::string_view uploadName,
                     const base::Error& error) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  const std::string line = diagnosticLine(time, endpoint, uploadName, error);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace server
