// The offline checker's quality and speed on the development set in
// bench/offline_devset/: wrong/right sentence pairs by kind (pairs.tsv),
// correct subtitle lines (correct.txt) and a film's subtitle (film.srt).
//
// Per kind: exact fixes (the text the edit field starts with equals the right
// sentence), partial (closer to it than the wrong one, not equal) and missed;
// false alarms per 100 correct lines (a line with any mark) and correct lines
// changed per 100 (a pre-filled text unlike the line). For Kavel's checker
// (`--rules`: the rules of offline_rules.h alone, with the dictionary's
// spell() for their checks) and for `hunspell -d ko -a` taking its first
// suggestion for every flagged word. Then the film: the check job's wall
// time, dictionary load included, against the portal's pace (chunks × 0.5 s)
// and the job's peak resident memory.
//
//   build/bench_offline_quality [--rules] [devset folder]
//   build/bench_offline_quality --show FILE.srt   (each rule fix on a subtitle's
//                                                   texts, for review)
//
// Budgets: exact ≥ 70 % of the pairs, false alarms ≤ 10 and changed ≤ 3 per
// 100 correct lines, the film in ≤ 1/10 of the portal's time, peak ≤ 128 MiB.
// Exits 1 when over a budget, 2 when the dictionary, hunspell or the set is
// missing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "speller/chunking.h"
#include "speller/job.h"
#include "speller/offline_checker.h"
#include "speller/offline_dictionary.h"
#include "speller/offline_rules.h"
#include "speller/spell_reply.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Pair {
  std::string kind;
  std::string wrong;
  std::string right;
  bool fromPublicList = false;  // its source is a web address
};

// What a checker made of a line: the text the edit field starts with, and
// whether the line had any mark.
struct Outcome {
  std::string fill;
  bool marked = false;
};

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

std::vector<Pair> readPairs(const std::string& path) {
  std::vector<Pair> pairs;
  std::vector<std::string> rows = lines(path);
  for (size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> fields;
    std::stringstream row(rows[i]);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    if (fields.size() >= 3) {
      bool web = fields.size() >= 4 && fields[3].starts_with("http");
      pairs.push_back({fields[0], fields[1], fields[2], web});
    }
  }
  return pairs;
}

// The texts of an SRT: each cue's text lines joined by the line-break mark.
std::vector<std::string> srtTexts(const std::string& path) {
  std::vector<std::string> texts;
  std::ifstream in(path);
  std::string line, text;
  int state = 0;  // 0 number, 1 time, 2 text
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      if (state == 2) texts.push_back(text);
      text.clear();
      state = 0;
    } else if (state < 2) {
      ++state;
    } else {
      if (!text.empty()) text += "↵";
      text += line;
    }
  }
  if (state == 2) texts.push_back(text);
  return texts;
}

// The page's edit field for a pair without a fill: html without its tags.
std::string withoutTags(const std::string& html) {
  std::string out;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

// Edit distance over code points.
size_t distance(const std::string& a, const std::string& b) {
  auto points = [](const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
      size_t n = 1;
      while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
      out.push_back(s.substr(i, n));
      i += n;
    }
    return out;
  };
  std::vector<std::string> x = points(a), y = points(b);
  std::vector<size_t> row(y.size() + 1);
  for (size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= x.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= y.size(); ++j) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[y.size()];
}

Outcome kavel(speller::OfflineChecker& checker, const std::string& text) {
  speller::spellResult pair = checker.checkText(text);
  std::string fill = pair.fill ? *pair.fill : withoutTags(pair.HTML);
  return {speller::unescapeHtml(fill), pair.HTML.find("<em") != std::string::npos};
}

Outcome rulesAlone(const speller::DictionaryLease& lease, const std::string& text) {
  auto fixes = speller::ruleFixes(text, [&](const std::string& w) { return lease.spell(w); });
  std::string out;
  size_t at = 0;
  for (const speller::RuleFix& fix : fixes) {
    out += text.substr(at, fix.begin - at) + fix.replacement;
    at = fix.end;
  }
  return {out + text.substr(at), !fixes.empty()};
}

// `hunspell -d dict -a` on every text at once; each flagged word replaced by
// the first suggestion.
std::optional<std::vector<Outcome>> hunspell(const std::string& dict, const std::vector<std::string>& texts) {
  std::string inputPath = "/tmp/kavel_quality_" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream input(inputPath, std::ios::binary);
    for (const std::string& text : texts) input << '^' << text << '\n';
  }
  std::string command = "hunspell -d " + dict + " -a < " + inputPath;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::vector<Outcome> outcomes;
  Outcome current{texts.empty() ? "" : texts[0], false};
  size_t searchFrom = 0;
  bool header = true;
  char buffer[65536];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr && outcomes.size() < texts.size()) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (header) {
      header = false;
      continue;
    }
    if (line.empty()) {
      outcomes.push_back(current);
      if (outcomes.size() < texts.size()) current = {texts[outcomes.size()], false};
      searchFrom = 0;
      continue;
    }
    if (line[0] != '&' && line[0] != '#') continue;
    current.marked = true;
    std::stringstream fields(line.substr(2));
    std::string word;
    fields >> word;
    size_t colon = line.find(": ");
    if (line[0] != '&' || colon == std::string::npos) continue;
    std::string first = line.substr(colon + 2);
    first = first.substr(0, first.find(", "));
    size_t at = current.fill.find(word, searchFrom);
    if (at == std::string::npos) continue;
    current.fill.replace(at, word.size(), first);
    searchFrom = at + first.size();
  }
  int status = pclose(pipe);
  std::remove(inputPath.c_str());
  if (status != 0 || outcomes.size() != texts.size()) return std::nullopt;
  return outcomes;
}

struct Tally {
  int exact = 0, partial = 0, missed = 0;
};

struct Report {
  std::map<std::string, Tally> kinds;
  Tally all;
  Tally publicLists;               // the pairs from public lists alone
  double alarms = 0, changed = 0;  // per 100 correct lines
};

Report score(const std::vector<Pair>& pairs, const std::vector<Outcome>& fixed,
             const std::vector<std::string>& correct, const std::vector<Outcome>& kept) {
  Report report;
  for (size_t i = 0; i < pairs.size(); ++i) {
    Tally& kind = report.kinds[pairs[i].kind];
    const std::string& fill = fixed[i].fill;
    int* slot = &report.all.missed;
    if (fill == pairs[i].right) {
      ++kind.exact;
      slot = &report.all.exact;
    } else if (fill != pairs[i].wrong &&
               distance(fill, pairs[i].right) < distance(pairs[i].wrong, pairs[i].right)) {
      ++kind.partial;
      slot = &report.all.partial;
    } else {
      ++kind.missed;
    }
    ++*slot;
    if (pairs[i].fromPublicList) {
      Tally& t = report.publicLists;
      ++(slot == &report.all.exact ? t.exact : slot == &report.all.partial ? t.partial : t.missed);
    }
  }
  int alarms = 0, changed = 0;
  for (size_t i = 0; i < correct.size(); ++i) {
    alarms += kept[i].marked;
    changed += kept[i].fill != correct[i];
  }
  report.alarms = 100.0 * alarms / correct.size();
  report.changed = 100.0 * changed / correct.size();
  return report;
}

void print(const Report& ours, const std::string& oursName, const Report* theirs, size_t pairs) {
  std::printf("%-12s | %-28s | %s\n", "kind", (oursName + " exact/partial/missed").c_str(),
              theirs ? "hunspell -a exact/partial/missed" : "");
  for (const auto& [kind, tally] : ours.kinds) {
    std::printf("%-12s | %8d %8d %8d    |", kind.c_str(), tally.exact, tally.partial, tally.missed);
    if (theirs) {
      const Tally& t = theirs->kinds.at(kind);
      std::printf(" %8d %8d %8d", t.exact, t.partial, t.missed);
    }
    std::printf("\n");
  }
  auto line = [&](const char* name, const Report& r) {
    std::printf(
        "%s: exact %d/%zu (%.1f %%), partial %d, missed %d; false alarms %.1f per 100 correct lines, "
        "correct lines changed %.1f per 100\n",
        name, r.all.exact, pairs, 100.0 * r.all.exact / pairs, r.all.partial, r.all.missed, r.alarms,
        r.changed);
  };
  line(oursName.c_str(), ours);
  if (theirs) line("hunspell -a", *theirs);
  auto publicLine = [](const char* name, const Tally& t) {
    std::printf("%s on the pairs from public lists: exact %d, partial %d, missed %d\n", name, t.exact,
                t.partial, t.missed);
  };
  publicLine(oursName.c_str(), ours.publicLists);
  if (theirs) publicLine("hunspell -a", theirs->publicLists);
}

struct Film {
  double ms = 0;
  long peakKb = 0;
  bool ok = false;
};

// The check job on the film's texts (or, with rulesOnly, the dictionary's
// load and the rules on every text) in a child process of its own, so that
// its peak memory is the job's.
Film checkFilm(const std::vector<std::string>& texts, bool rulesOnly) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0 && rulesOnly) {
    auto lease = speller::DictionaryLease::acquire();
    if (!lease) _exit(2);
    for (const std::string& text : texts) rulesAlone(*lease, text);
    _exit(0);
  }
  if (pid == 0) {
    auto checker = speller::OfflineChecker::make();
    if (!checker) _exit(2);
    char folder[] = "/tmp/kavel_quality_film_XXXXXX";
    if (mkdtemp(folder) == nullptr) _exit(2);
    speller::runSpellCheck(texts, folder, "film.srt", std::move(*checker));
    std::string result = base::workPath(folder, "film.srt.tmp");
    bool ok = base::readFile(result).has_value();
    std::remove(result.c_str());
    rmdir(folder);
    _exit(ok ? 0 : 2);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {};
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return {ms, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Prints every rule fix on the texts of an SRT, one a line: the text, then
// "  wrong -> right  [rule]".
int show(const std::string& path) {
  auto lease = speller::DictionaryLease::acquire();
  if (!lease) return 2;
  size_t texts = 0, fixes = 0;
  for (const std::string& text : srtTexts(path)) {
    ++texts;
    auto found = speller::ruleFixes(text, [&](const std::string& w) { return lease->spell(w); });
    if (found.empty()) continue;
    std::printf("%s\n", text.c_str());
    for (const speller::RuleFix& fix : found) {
      ++fixes;
      std::printf("  %s -> %s  [%.*s]\n", text.substr(fix.begin, fix.end - fix.begin).c_str(),
                  fix.replacement.c_str(), static_cast<int>(fix.rule.size()), fix.rule.data());
    }
  }
  std::printf("%zu fixes in %zu texts\n", fixes, texts);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool rulesOnly = false;
  std::string folder = std::string(KAVEL_SOURCE_DIR) + "/bench/offline_devset";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--show" && i + 1 < argc) {
      speller::loadDictionarySettings();
      return show(argv[i + 1]);
    } else if (arg == "--rules") {
      rulesOnly = true;
    } else {
      folder = arg;
    }
  }
  speller::loadDictionarySettings();
  speller::DictionarySettings settings = speller::dictionarySettings();
  if (!speller::dictionaryPresent()) {
    std::fprintf(stderr, "no dictionary %s/%s.{aff,dic}\n", settings.folder.c_str(), settings.name.c_str());
    return 2;
  }
  std::vector<Pair> pairs = readPairs(folder + "/pairs.tsv");
  std::vector<std::string> correct = lines(folder + "/correct.txt");
  std::vector<std::string> film = srtTexts(folder + "/film.srt");
  if (pairs.empty() || correct.empty() || film.empty()) {
    std::fprintf(stderr, "the development set in %s is missing or empty\n", folder.c_str());
    return 2;
  }

  // The film first, while this process is small.
  Film filmRun = checkFilm(film, rulesOnly);
  size_t chunks = speller::ChunkPlan(base::TextList(film)).chunks();

  std::vector<Outcome> fixed, kept;
  if (rulesOnly) {
    auto lease = speller::DictionaryLease::acquire();
    if (!lease) return 2;
    for (const Pair& p : pairs) fixed.push_back(rulesAlone(*lease, p.wrong));
    for (const std::string& c : correct) kept.push_back(rulesAlone(*lease, c));
  } else {
    auto checker = speller::OfflineChecker::make();
    if (!checker) return 2;
    for (const Pair& p : pairs) fixed.push_back(kavel(**checker, p.wrong));
    for (const std::string& c : correct) kept.push_back(kavel(**checker, c));
  }
  Report ours = score(pairs, fixed, correct, kept);

  std::vector<std::string> wrongs;
  for (const Pair& p : pairs) wrongs.push_back(p.wrong);
  auto theirFixed = hunspell(settings.folder + "/" + settings.name, wrongs);
  auto theirKept = hunspell(settings.folder + "/" + settings.name, correct);
  std::optional<Report> theirs;
  if (theirFixed && theirKept) theirs = score(pairs, *theirFixed, correct, *theirKept);

  std::printf("%zu pairs, %zu correct lines, film %zu texts in %zu chunks\n", pairs.size(), correct.size(),
              film.size(), chunks);
  print(ours, rulesOnly ? "rules alone" : "Kavel", theirs ? &*theirs : nullptr, pairs.size());

  double portalMs = chunks * 500.0;
  std::printf(
      "film (%s): %.0f ms wall (dictionary load included) against the portal's %.0f ms: 1/%.0f; "
      "peak RSS %.1f MiB%s\n",
      rulesOnly ? "rules alone" : "check job", filmRun.ms, portalMs, portalMs / std::max(filmRun.ms, 1.0),
      filmRun.peakKb / 1024.0, filmRun.ok ? "" : " (JOB FAILED)");

  bool within = true;
  auto judge = [&](const char* what, bool ok) {
    std::printf("  %-40s %s\n", what, ok ? "within budget" : "OVER BUDGET");
    within = within && ok;
  };
  judge("exact fixes >= 70 % of the pairs", ours.all.exact * 10 >= static_cast<int>(pairs.size()) * 7);
  judge("false alarms <= 10 per 100 correct lines", ours.alarms <= 10.0);
  judge("correct lines changed <= 3 per 100", ours.changed <= 3.0);
  judge("film <= 1/10 of the portal's time", filmRun.ok && filmRun.ms * 10 <= portalMs);
  judge("peak resident memory <= 128 MiB", filmRun.ok && filmRun.peakKb <= 128 * 1024);
  if (!theirs) {
    std::fprintf(stderr, "hunspell -d %s/%s -a did not run\n", settings.folder.c_str(),
                 settings.name.c_str());
    return 2;
  }
  return within ? 0 : 1;
}
