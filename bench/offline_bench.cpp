// The offline checker's check job (job.h: the same job as the portal's, with
// its registry, progress and result file) on the texts of a 2,000-cue Korean
// SRT against
// `hunspell -d <dictionary> -a` (which suggests for every misspelled word) on
// the same texts, in the same run: wall time and peak memory of each, the
// memory before the first job and after the dictionary was freed. Budget: the
// checker's job, dictionary load included, is no slower than the command in
// wall time. CPU times are printed too, as the machine may be shared.
//
//   build/bench_offline_checker [texts] [seed]   (defaults: 2000 texts, seed 1)
//   KAVEL_BENCH_TEXTS=film.txt build/bench_offline_checker
//                         (a real text instead: one subtitle text a line)
//
// Exits 1 when over budget, 2 when the dictionary or hunspell is missing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "speller/chunking.h"
#include "speller/job.h"
#include "speller/offline_checker.h"
#include "speller/offline_dictionary.h"

namespace {

using Clock = std::chrono::steady_clock;

// Words of everyday subtitles: mostly right, some misspelled, some in need
// of spacing, a few numbers and Latin words.
// clang-format off
const std::vector<std::string> kWords = {
    "나는", "너는", "우리", "그래서", "그런데", "하지만", "정말", "진짜", "지금", "오늘", "내일", "어제", "여기", "거기", "저기",
    "왜", "뭐", "누가", "어디", "언제", "어떻게", "사람", "친구", "엄마", "아빠", "선생님", "회사", "학교", "집에", "밥을", "먹었어",
    "갔어", "왔어", "했어", "봤어", "알아", "몰라", "좋아", "싫어", "괜찮아", "미안해", "고마워", "사랑해", "잠깐만", "빨리", "천천히",
    "다시", "처음", "마지막", "같이", "혼자", "모두", "아무도", "시간이", "없어", "있어", "있잖아", "그러니까", "말이야", "생각해",
    "기다려", "들어와", "나가", "조심해", "이제", "벌써", "아직", "계속", "자꾸", "너무", "많이", "조금", "얘기", "문제", "대답해",
    "이거", "그거", "저거", "무슨", "일이야", "괜히", "어쩌면", "아마", "분명히", "당연하지", "그럼", "네", "아니", "응", "그래",
    "제발", "경찰", "병원", "전화", "문자", "돈을", "차를", "길이", "비가", "눈이", "오는", "가는", "하는", "먹는", "보는", "마음이",
    "아파", "기분이", "이상해", "무서워", "재밌어", "배고파", "졸려", "피곤해", "행복해",
    // misspellings
    "안되요", "몇일", "됬다", "금새", "왠만하면", "설겆이", "어떻해", "할께", "되서", "않되", "웬지", "어의없다", "희안하네", "오랫만에",
    "바램", "문안하게", "일일히", "곰곰히", "역활", "댓가",
    // spacing
    "할수", "할수있어", "갈데가", "할줄", "먹을수없다", "그럴수도", "볼수있는", "할뿐이야", "할때",
    // numbers and Latin
    "3시에", "100원", "OK", "TV", "2024년",
};
// clang-format on

const std::vector<std::string> kEnds = {"", "", "", ".", "?", "!", "...", ","};

// A deterministic generator (no <random>, so the texts are the same on
// every platform).
struct Lcg {
  uint64_t state;
  uint32_t next(uint32_t bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>((state >> 33) % bound);
  }
  // Skewed toward the front of the list, as word use is.
  uint32_t skewed(uint32_t bound) { return std::min(next(bound), next(bound)); }
};

std::vector<std::string> subtitleTexts(int count, uint64_t seed) {
  Lcg rng{seed};
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text;
    int lines = rng.next(3) == 0 ? 2 : 1;
    for (int line = 0; line < lines; ++line) {
      if (line > 0) text += "↵";
      int words = 2 + static_cast<int>(rng.next(5));
      for (int w = 0; w < words; ++w) {
        if (w > 0) text += ' ';
        // One word in six from the whole list (misspellings and spacing at its end).
        text += kWords[rng.next(6) == 0 ? rng.next(kWords.size()) : rng.skewed(kWords.size())];
      }
      text += kEnds[rng.next(kEnds.size())];
    }
    if (rng.next(10) == 0) text = "- " + text;
    texts.push_back(text);
  }
  return texts;
}

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field)) return std::strtol(line.c_str() + std::string(field).size(), nullptr, 10);
  }
  return -1;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Measured {
  double ms = 0;
  double cpuMs = 0;
  long peakKb = 0;
};

double cpuMs(const rusage& usage) {
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double selfCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return cpuMs(usage);
}

// Runs `hunspell -d dict -a` with input as its standard input; nullopt when
// it cannot run.
std::optional<Measured> runHunspell(const std::string& dict, const std::string& inputPath) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    int in = open(inputPath.c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    execlp("hunspell", "hunspell", "-d", dict.c_str(), "-a", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return Measured{msSince(start), cpuMs(usage), usage.ru_maxrss};
}

int argOr(int argc, char** argv, int index, int fallback) {
  if (index >= argc) return fallback;
  int value = fallback;
  std::from_chars(argv[index], argv[index] + std::char_traits<char>::length(argv[index]), value);
  return value > 0 ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argOr(argc, argv, 1, 2000);
  const uint64_t seed = static_cast<uint64_t>(argOr(argc, argv, 2, 1));
  speller::loadDictionarySettings();
  speller::DictionarySettings settings = speller::dictionarySettings();
  settings.idleTime = std::chrono::seconds(1);
  speller::setDictionarySettings(settings);
  if (!speller::dictionaryPresent()) {
    std::fprintf(stderr, "no dictionary %s/%s.{aff,dic}\n", settings.folder.c_str(), settings.name.c_str());
    return 2;
  }
  std::vector<std::string> texts = subtitleTexts(count, seed);
  if (const char* file = std::getenv("KAVEL_BENCH_TEXTS"); file != nullptr && *file != '\0') {
    texts.clear();
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) texts.push_back(line);
  }
  size_t bytes = 0;
  for (const std::string& t : texts) bytes += t.size();

  // The command reads one text a line; "^" makes it check a line as it is.
  // The line-break mark becomes a blank, since the command does not know it.
  std::string inputPath = "/tmp/kavel_offline_bench_" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream input(inputPath, std::ios::binary);
    for (std::string text : texts) {
      for (size_t at; (at = text.find("↵")) != std::string::npos;) text.replace(at, 3, " ");
      input << '^' << text << '\n';
    }
  }
  const std::string dict = settings.folder + "/" + settings.name;
  std::printf("%zu texts, %zu bytes, %zu chunks\n", texts.size(), bytes, speller::makeChunkMap(texts).size());

  long idleKb = statusKb("VmRSS:");

  auto start = Clock::now();
  double startCpu = selfCpuMs();
  size_t marks = 0;
  double loadMs = 0;
  {
    auto checker = speller::OfflineChecker::make();
    if (!checker) {
      std::fprintf(stderr, "%s\n", checker.error().message.c_str());
      return 2;
    }
    loadMs = msSince(start);
    char folder[] = "/tmp/kavel_offline_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) return 2;
    speller::runSpellCheck(texts, folder, "bench.srt", std::move(*checker));
    const std::string resultPath = base::workPath(folder, "bench.srt.tmp");
    auto result = base::readFile(resultPath);
    if (!result) {
      std::fprintf(stderr, "no result file\n");
      return 2;
    }
    // The marks' class attributes; the result file escapes the brackets.
    for (size_t at = 0; (at = result->find("class='", at)) != std::string::npos; ++at) ++marks;
    std::remove(resultPath.c_str());
    rmdir(folder);
  }
  Measured ours{msSince(start), selfCpuMs() - startCpu, statusKb("VmHWM:")};
  auto command = runHunspell(dict, inputPath);
  std::remove(inputPath.c_str());

  for (int i = 0; i < 3000 && speller::dictionaryLoaded(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  long freedKb = statusKb("VmRSS:");

  std::printf("job: %.0f ms wall, %.0f ms CPU (dictionary load %.0f ms wall), %zu marks, peak RSS %.1f MB\n",
              ours.ms, ours.cpuMs, loadMs, marks, ours.peakKb / 1024.0);
  std::printf("memory: %.1f MB before the first job, %.1f MB after the dictionary was freed%s\n",
              idleKb / 1024.0, freedKb / 1024.0, speller::dictionaryLoaded() ? " (NOT FREED)" : "");
  if (!command) {
    std::fprintf(stderr, "hunspell -d %s -a did not run\n", dict.c_str());
    return 2;
  }
  std::printf("hunspell -a: %.0f ms wall, %.0f ms CPU, peak RSS %.1f MB\n", command->ms, command->cpuMs,
              command->peakKb / 1024.0);
  double budget = command->ms;
  bool within = ours.ms <= budget;
  std::printf("job %.0f ms against %.0f ms: %s\n", ours.ms, budget, within ? "within budget" : "OVER BUDGET");
  return within ? 0 : 1;
}
