// Diagnostic lines on standard error, one per failed request, so that a
// reply such as {"TXTCNT":"0"} or {"result":"ERR"} can be traced to its
// cause. Standard output is kept free of them. Safe from any thread: each
// line goes out in one write.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace server {

// "YYYY-MM-DD hh:mm:ss <endpoint> <upload name>: <error text>" in local
// time; "-" stands for an empty upload name. Bytes of the name and the text
// that are not valid UTF-8, and control characters, are escaped
// (base::printableText).
std::string diagnosticLine(std::string_view time, std::string_view endpoint,
                           std::string_view uploadName, const base::Error& error);

// Prints diagnosticLine for the current time.
void printDiagnostic(std::string_view endpoint, std::string_view uploadName,
                     const base::Error& error);

}  // namespace server
