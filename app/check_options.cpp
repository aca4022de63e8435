#include "app/check_options.h"

#include <getopt.h>

namespace app {
namespace {

enum : int { kType = 't', kChecker = 'c', kApply = 'a', kOut = 'o', kFormat = 'f', kHelp = 'h',
             kVersion = 'V', kWords = 'w' };

const option kLongOptions[] = {
    {"type", required_argument, nullptr, kType},     {"checker", required_argument, nullptr, kChecker},
    {"apply", no_argument, nullptr, kApply},         {"out", required_argument, nullptr, kOut},
    {"format", required_argument, nullptr, kFormat}, {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},     {"words", required_argument, nullptr, kWords},
    {nullptr, 0, nullptr, 0}};

base::Error usageError(std::string text) {
  return base::Error{base::ErrorCode::kInvalidInput, std::move(text)};
}

}  // namespace

base::Result<CheckOptions> readCheckOptions(const std::vector<std::string>& args) {
  // getopt_long permutes argv and reads argv[0] as the program: give it
  // copies, behind a name of its own.
  std::vector<std::string> words{"kavel check"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  CheckOptions options;
  optind = 0;  // start afresh
  opterr = 0;  // the caller prints what is wrong
  for (;;) {
    const int c = getopt_long(static_cast<int>(words.size()), argv.data(), ":h", kLongOptions, nullptr);
    if (c == -1) break;
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case kType:
        if (value != "srt" && value != "smi" && value != "app" && value != "fcp") {
          return std::unexpected(usageError("unknown type '" + value + "' (srt, smi, app or fcp)"));
        }
        options.type = value;
        break;
      case kChecker:
        if (value != "naver" && value != "offline") {
          return std::unexpected(usageError("unknown checker '" + value + "' (naver or offline)"));
        }
        options.checker = value == "offline" ? speller::CheckerKind::kOffline : speller::CheckerKind::kPortal;
        break;
      case kApply: options.apply = true; break;
      case kOut:
        if (value.empty()) return std::unexpected(usageError("--out needs a folder"));
        options.outDir = value;
        break;
      case kFormat:
        if (value != "text" && value != "json") {
          return std::unexpected(usageError("unknown format '" + value + "' (text or json)"));
        }
        options.format = value == "json" ? ReportFormat::kJson : ReportFormat::kText;
        break;
      case kWords:
        if (value.empty()) return std::unexpected(usageError("--words needs a file"));
        options.wordsFile = value;
        break;
      case kHelp: options.help = true; break;
      case kVersion: options.version = true; break;
      case ':': return std::unexpected(usageError("option '" + std::string(argv[optind - 1]) + "' needs a value"));
      default: return std::unexpected(usageError("unknown option '" + std::string(argv[optind - 1]) + "'"));
    }
  }
  for (int i = optind; i < static_cast<int>(words.size()); ++i) options.files.push_back(argv[i]);
  if (options.help || options.version) return options;
  if (options.files.empty()) return std::unexpected(usageError("no file to check"));
  if (!options.outDir.empty() && !options.apply) return std::unexpected(usageError("--out needs --apply"));
  return options;
}

std::string checkUsage() {
  return "Usage: kavel check [OPTION]... FILE...\n"
         "Checks the spelling of Korean subtitles (SRT, SMI, Premiere XML, Final Cut XML)\n"
         "and reports each line with a suggested correction.\n"
         "\n"
         "  --type=srt|smi|app|fcp   the kind of every FILE (default: told by its contents)\n"
         "  --checker=naver|offline  the portal's spell checker (default; the offline one\n"
         "                           when the portal cannot be reached) or the offline one\n"
         "  --apply                  write a checked copy with every correction taken,\n"
         "                           beside each FILE under the page's output name\n"
         "  --out=DIR                with --apply, write the copies into DIR instead\n"
         "  --words=FILE             the word list the offline checker never flags, one\n"
         "                           word a line (default: words.txt beside the program)\n"
         "  --format=text|json       the report on standard output: blocks of text, or one\n"
         "                           JSON object per file, one per line (default: text)\n"
         "  -h, --help               show this help and exit\n"
         "      --version            show the version and exit\n"
         "\n"
         "Exit status: 0 every line checked and nothing suggested; 1 some correction\n"
         "suggested; 2 a usage error; 3 a file could not be read or fully checked.\n";
}

}  // namespace app
