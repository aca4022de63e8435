#include "app/check_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "app/check_options.h"
#include "app/check_report.h"
#include "app/data_folder.h"
#include "app/platform.h"
#include "app/progress_bar.h"
#include "base/file_io.h"
#include "documents/file_names.h"
#include "documents/kind_detect.h"
#include "documents/kinds.h"
#include "documents/reading_error.h"
#include "kavel/config.h"
#include "speller/checker_choice.h"
#include "speller/job.h"
#include "speller/job_registry.h"
#include "speller/offline_dictionary.h"
#include "speller/service_settings.h"
#include "speller/stamps.h"
#include "speller/user_words.h"

namespace app {
namespace {

// The folder part of a path as the caller wrote it, with its separator;
// empty for a bare name.
std::string folderPart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

class CheckSession {
 public:
  explicit CheckSession(const CheckOptions& options)
      : options_(options), showProgress_(standardErrorIsTerminal()) {}

  FileReport check(const std::string& file);

 private:
  // The checker every file shares, chosen at the first file that needs one.
  base::Result<speller::Checker*> checker();
  std::vector<speller::spellResult> runCheck(const base::TextList& texts, const std::string& name,
                                             speller::Checker& checker);
  std::string writeCopy(const std::string& file, const std::string& name, const documents::DocumentKind& kind,
                        std::string_view upload, const std::vector<speller::spellResult>& pairs,
                        std::string& error);

  const CheckOptions& options_;
  bool showProgress_;
  std::unique_ptr<speller::Checker> checker_;
  std::set<std::string> written_;  // the checked copies of this run so far
  std::optional<base::Error> checkerError_;
};

base::Result<speller::Checker*> CheckSession::checker() {
  if (checkerError_) return std::unexpected(*checkerError_);
  if (!checker_) {
    auto choice = speller::chooseChecker(options_.checker);
    if (!choice) {
      checkerError_ = choice.error();
      return std::unexpected(choice.error());
    }
    if (choice->portalError) {
      std::fprintf(stderr,
                   "kavel check: the portal's spell checker cannot be reached (%s); checking offline\n",
                   choice->portalError->message.c_str());
    }
    checker_ = std::move(choice->checker);
  }
  return checker_.get();
}

std::vector<speller::spellResult> CheckSession::runCheck(const base::TextList& texts, const std::string& name,
                                                         speller::Checker& checker) {
  std::string shown;
  auto progress = [&](const speller::Progress& now) {
    if (!showProgress_) return;
    std::string line = progressLine(name, now);
    if (line == shown) return;
    std::fputs(redrawn(line).c_str(), stderr);
    std::fflush(stderr);
    shown = std::move(line);
  };
  auto pairs = speller::checkTexts(texts, checker, progress, name);
  if (showProgress_ && !shown.empty()) std::fputs(redrawn("").c_str(), stderr);
  return pairs;
}

std::string CheckSession::writeCopy(const std::string& file, const std::string& name,
                                    const documents::DocumentKind& kind, std::string_view upload,
                                    const std::vector<speller::spellResult>& pairs, std::string& error) {
  auto split = documents::splitFilename(name);
  const std::string base = split ? split->base : name;
  const std::string folder = options_.outDir.empty() ? folderPart(file) : options_.outDir + "/";
  const std::string output = folder + documents::outputName(kind, base);
  if (written_.count(output) != 0) {
    error = "its checked copy " + output + " would replace one written for another file";
    return {};
  }
  auto copy = kind.keepCopy(upload, correctedValues(pairs));
  if (!copy) {
    error = "cannot write the checked copy: " + copy.error().message;
    return {};
  }
  if (auto written = base::writeFileAtomic(output, copy->bytes); !written) {
    error = "cannot write " + output + ": " + written.error().message;
    return {};
  }
  written_.insert(output);
  if (copy->encodingChanged) {
    std::fprintf(stderr, "kavel check: %s holds characters its encoding cannot; written as UTF-8\n",
                 output.c_str());
  }
  return output;
}

// How a report names a kind that the detector found.
std::string_view kindName(std::string_view type) {
  if (type == "app") return "a Premiere XML document";
  if (type == "fcp") return "a Final Cut XML document";
  if (type == "smi") return "an SMI document";
  return "an SRT document";
}

FileReport CheckSession::check(const std::string& file) {
  FileReport report;
  report.file = file;
  auto bytes = base::readFile(file);
  if (!bytes) {
    report.error = "cannot read: " + bytes.error().message;
    return report;
  }
  const std::string name = documents::reduceName(file).value_or("");
  const std::string_view found = documents::detectKind(*bytes);
  report.type = options_.type.empty() ? std::string(found) : options_.type;
  // --type decides only where the contents give no verdict: a document of
  // another kind would be read wrongly and its copy damaged.
  if (!found.empty() && found != report.type) {
    report.error = "its contents are " + std::string(kindName(found)) + ", not " + report.type +
                   "; nothing checked or written";
    return report;
  }
  const documents::DocumentKind* kind = documents::findDocumentKind(report.type);
  if (name.empty() || kind == nullptr) {
    report.error =
        "not a subtitle document that Kavel reads (SRT, SMI, Premiere or Final Cut XML; see --type)";
    return report;
  }
  // The keep form's one reading gives the texts and their labels.
  auto texts = documents::keepCheckableTexts(*kind, *bytes);
  if (!texts && documents::readingErrorOf(texts.error()) != documents::ReadingError::kNoEligibleTexts) {
    report.error = "cannot read as " + report.type + ": " + texts.error().message;
    return report;
  }
  std::vector<speller::spellResult> pairs;
  if (texts && !texts->texts.empty()) {
    auto shared = checker();
    if (!shared) {
      report.error = "cannot check: " + shared.error().message;
      return report;
    }
    report.checker = std::string(speller::checkerName((*shared)->kind()));
    pairs = runCheck(texts->texts, name, **shared);
    if (pairs.size() != texts->texts.size()) {
      report.error = "the check ended without its result";
      return report;
    }
  }
  const std::vector<std::string> checked = texts ? texts->texts.toVector() : std::vector<std::string>();
  report.lines = checked.size();
  const std::vector<documents::Cue> cues = texts ? std::move(texts->cues) : std::vector<documents::Cue>();
  report.changes = linesToReview(checked, pairs, cues);
  report.unchecked = static_cast<size_t>(
      std::count_if(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.unchecked; }));
  if (options_.apply) report.output = writeCopy(file, name, *kind, *bytes, pairs, report.error);
  return report;
}

}  // namespace

int runCheckCommand(const std::vector<std::string>& args) {
  auto options = readCheckOptions(args);
  if (!options) {
    std::fprintf(stderr, "kavel check: %s\nTry 'kavel check --help'.\n", options.error().message.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(checkUsage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("kavel %s\n", kavel::config::kVersion);
    return 0;
  }
  speller::initDice();
  speller::loadServiceSettings();
  speller::loadDictionarySettings(programFolder());
  speller::setUserWordsFile(options->wordsFile.empty() ? dataFile(speller::kUserWordsFileName)
                                                       : options->wordsFile);
  int status = 0;
  {
    CheckSession session(*options);
    for (const auto& file : options->files) {
      const FileReport report = session.check(file);
      const std::string text =
          options->format == ReportFormat::kJson ? jsonReport(report) : textReport(report);
      std::fputs(text.c_str(), stdout);
      std::fflush(stdout);
      // The text report names the error itself; beside JSON, people see it here.
      if (!report.error.empty() && options->format == ReportFormat::kJson)
        std::fprintf(stderr, "kavel check: %s: %s\n", file.c_str(), report.error.c_str());
      status = std::max(status, fileStatus(report));
    }
  }
  return status;
}

}  // namespace app
