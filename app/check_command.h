// "kavel check FILE...": checks subtitle documents from the command line with
// the page's keep-form readings, checkers and keep-form savers, without a
// server, a port, the single-instance lock or a browser. Files are read from
// the caller's working directory, which stays as it is; the texts are checked
// on the calling thread and no work file is written. Files are checked one
// after another with one checker (one passport key, one dictionary load).
//
// Standard output carries the report (check_report.h); standard error the
// diagnostics, and a progress line while standard error is a terminal.
#pragma once

#include <string>
#include <vector>

namespace app {

// args are the words after "check". The exit status: 0 every line checked
// and nothing suggested, 1 a suggestion, 2 a usage error, 3 a file that could
// not be read, decoded or fully checked (3 wins over 1).
int runCheckCommand(const std::vector<std::string>& args);

}  // namespace app
