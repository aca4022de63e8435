#include "app/check_command.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "app/check_options.h"
#include "app/check_report.h"
#include "app/platform.h"
#include "app/progress_bar.h"
#include "app/startup.h"
#include "base/file_io.h"
#include "documents/decode.h"
#include "documents/kind_detect.h"
#include "kavel/config.h"
#include "server/dispatch.h"
#include "server/names.h"
#include "speller/checker_choice.h"
#include "speller/job.h"
#include "speller/job_registry.h"
#include "speller/offline_dictionary.h"
#include "speller/service_settings.h"
#include "speller/stamps.h"
#include "speller/user_words.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Paths in UTF-8 both ways, whatever the system's narrow code page.
std::string utf8Path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// A new folder of our own under the system's temporary folder.
std::optional<std::string> makePrivateFolder() {
  std::error_code ec;
  const fs::path parent = fs::temp_directory_path(ec);
  if (ec) return std::nullopt;
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "kavel-check-%08x", static_cast<unsigned>(random()));
    const fs::path folder = parent / name;
    if (fs::create_directory(folder, ec) && !ec) {
      fs::permissions(folder, fs::perms::owner_all, ec);
      return utf8Path(folder);
    }
  }
  return std::nullopt;
}

// The folder part of a path as the caller wrote it, with its separator;
// empty for a bare name.
std::string folderPart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

class CheckSession {
 public:
  CheckSession(const CheckOptions& options, std::string workDir)
      : options_(options), workDir_(std::move(workDir)), showProgress_(standardErrorIsTerminal()) {}

  FileReport check(const std::string& file);

 private:
  // The checker every file shares, chosen at the first file that needs one.
  base::Result<speller::Checker*> checker();
  std::vector<speller::spellResult> runJob(const base::TextList& texts,
                                          const std::string& name, speller::Checker& checker);
  std::string writeCopy(const std::string& file, const std::string& name,
                        const server::DocumentKind& kind, std::string_view upload,
                        const std::vector<speller::spellResult>& pairs, std::string& error);

  const CheckOptions& options_;
  std::string workDir_;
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
      std::fprintf(stderr, "kavel check: the portal's spell checker cannot be reached (%s); checking offline\n",
                   choice->portalError->message.c_str());
    }
    checker_ = std::move(choice->checker);
  }
  return checker_.get();
}

std::vector<speller::spellResult> CheckSession::runJob(const base::TextList& texts,
                                                       const std::string& name, speller::Checker& checker) {
  std::atomic<bool> ended{false};
  std::thread job([&] {
    speller::runSpellCheck(texts, workDir_, name, speller::borrowChecker(checker));
    ended = true;
  });
  std::string shown;
  while (!ended) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!showProgress_) continue;
    auto progress = speller::jobProgress(name);
    if (!progress) continue;
    std::string line = progressLine(name, *progress);
    if (line == shown) continue;
    std::fputs(redrawn(line).c_str(), stderr);
    std::fflush(stderr);
    shown = std::move(line);
  }
  job.join();
  if (showProgress_) std::fputs(redrawn("").c_str(), stderr);
  const std::string result = base::workPath(workDir_, name + ".tmp");
  auto bytes = base::readFile(result);
  base::removeFile(result);
  if (!bytes) return {};
  auto pairs = speller::readResultPairs(*bytes);
  return pairs ? std::move(*pairs) : std::vector<speller::spellResult>{};
}

std::string CheckSession::writeCopy(const std::string& file, const std::string& name,
                                    const server::DocumentKind& kind, std::string_view upload,
                                    const std::vector<speller::spellResult>& pairs, std::string& error) {
  auto split = server::splitFilename(name);
  const std::string base = split ? split->base : name;
  const std::string folder = options_.outDir.empty() ? folderPart(file) : options_.outDir + "/";
  const std::string output = folder + server::outputName(kind, base);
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

FileReport CheckSession::check(const std::string& file) {
  FileReport report;
  report.file = file;
  auto bytes = base::readFile(file);
  if (!bytes) {
    report.error = "cannot read: " + bytes.error().message;
    return report;
  }
  const std::string name = server::reduceName(file).value_or("");
  report.type = options_.type.empty() ? std::string(documents::detectKind(*bytes)) : options_.type;
  const server::DocumentKind* kind = server::findDocumentKind(report.type);
  if (name.empty() || kind == nullptr) {
    report.error = "not a subtitle document that Kavel reads (SRT, SMI, Premiere or Final Cut XML; see --type)";
    return report;
  }
  auto texts = server::keepCheckableTexts(*kind, *bytes);
  if (!texts && texts.error().code != base::ErrorCode::kNotFound) {
    report.error = "cannot read as " + report.type + ": " + texts.error().message;
    return report;
  }
  std::vector<speller::spellResult> pairs;
  if (texts && !texts->empty()) {
    auto shared = checker();
    if (!shared) {
      report.error = "cannot check: " + shared.error().message;
      return report;
    }
    report.checker = std::string(speller::checkerName((*shared)->kind()));
    pairs = runJob(*texts, name, **shared);
    if (pairs.size() != texts->size()) {
      report.error = "the check ended without its result";
      return report;
    }
  }
  const std::vector<std::string> checked = texts ? texts->toVector() : std::vector<std::string>();
  report.lines = checked.size();
  std::vector<documents::Cue> cues;
  if (auto utf8 = documents::getUTF8buffer(*bytes)) {
    if (auto read = kind->cues(*utf8)) cues = std::move(*read);
  }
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
  auto workDir = makePrivateFolder();
  if (!workDir) {
    std::fprintf(stderr, "kavel check: cannot make a temporary folder\n");
    return 3;
  }
  speller::initDice();
  speller::loadServiceSettings();
  speller::loadDictionarySettings();
  speller::setUserWordsFile(options->wordsFile.empty() ? defaultUserWordsFile() : options->wordsFile);
  int status = 0;
  {
    CheckSession session(*options, *workDir);
    for (const auto& file : options->files) {
      const FileReport report = session.check(file);
      const std::string text = options->format == ReportFormat::kJson ? jsonReport(report) : textReport(report);
      std::fputs(text.c_str(), stdout);
      std::fflush(stdout);
      // The text report names the error itself; beside JSON, people see it here.
      if (!report.error.empty() && options->format == ReportFormat::kJson) std::fprintf(stderr, "kavel check: %s: %s\n", file.c_str(), report.error.c_str());
      status = std::max(status, fileStatus(report));
    }
  }
  std::error_code ec;
  fs::remove_all(pathOf(*workDir), ec);
  return status;
}

}  // namespace app
