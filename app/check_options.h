// The options of "kavel check", read in the usual GNU form: long options with
// "=" or a separate value, options and files in any order, "--" ending the
// options. Pure; not thread-safe (getopt_long keeps global state).
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "speller/checker.h"

namespace app {

enum class ReportFormat { kText, kJson };

struct CheckOptions {
  std::vector<std::string> files;
  std::string type;  // "srt", "smi", "app" or "fcp"; empty: told by the contents
  speller::CheckerKind checker = speller::CheckerKind::kPortal;
  bool apply = false;
  std::string outDir;  // empty: each checked copy goes beside its input
  ReportFormat format = ReportFormat::kText;
  std::string wordsFile;  // empty: words.txt in Kavel's data folder
  bool help = false;
  bool version = false;
};

// args are the words after "check". Error (kInvalidInput): what is wrong,
// such as "unknown option '--x'" or "no file to check".
[[nodiscard]] base::Result<CheckOptions> readCheckOptions(const std::vector<std::string>& args);

// The text of --help.
std::string checkUsage();

}  // namespace app
