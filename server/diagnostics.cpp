#include "server/diagnostics.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "base/utf8.h"

namespace server {

std::string diagnosticLine(std::string_view time, std::string_view endpoint,
                           std::string_view uploadName, const base::Error& error) {
  std::string line(time);
  line += ' ';
  line += endpoint;
  line += ' ';
  // Names and messages may carry any bytes a request sent.
  line += uploadName.empty() ? std::string("-") : base::printableText(uploadName);
  line += ": ";
  line += base::printableText(error.message);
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
