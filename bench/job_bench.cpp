// The check job's wall time against its floor, with a stand-in service that
// answers at once. The floor is the pause after each request (0.5 s per
// chunk); the budget is the floor + 2 %.
//
//   build/bench_speller_job [chunks] [runs]     (defaults: 20 chunks, 3 runs)
//
// Prints one line per run and a closing verdict; exits 1 when a run is over
// budget.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "speller/chunking.h"
#include "speller/client.h"
#include "speller/job.h"
#include "speller/portal_checker.h"
#include "speller/stamps.h"
#include "speller/standin_fixture.h"

namespace {

int argOr(int argc, char** argv, int index, int fallback) {
  if (index >= argc) return fallback;
  int value = fallback;
  std::from_chars(argv[index], argv[index] + std::char_traits<char>::length(argv[index]), value);
  return value > 0 ? value : fallback;
}

// Subtitle-like texts that make exactly `chunks` chunks.
std::vector<std::string> textsFor(int chunks) {
  std::vector<std::string> texts;
  for (int i = 0;; ++i) {
    texts.push_back("그건 안되는 일이야, 정말로 " + std::to_string(i) + "번째 자막");
    speller::ChunkMap map = speller::makeChunkMap(texts);
    if (static_cast<int>(map.size()) > chunks) {
      texts.pop_back();
      return texts;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int chunks = argOr(argc, argv, 1, 20);
  const int runs = argOr(argc, argv, 2, 3);
  speller::initDice();
  speller::initJQuery();
  speller::testing::WorkFolder work;
  speller::testing::Standin standin;
  std::vector<std::string> texts = textsFor(chunks);

  const double floorMs = chunks * static_cast<double>(speller::kRequestPause.count());
  const double budgetMs = floorMs * 1.02;
  std::printf("job: %zu texts in %d chunks; floor %.0f ms, budget %.0f ms (floor + 2 %%)\n",
              texts.size(), chunks, floorMs, budgetMs);
  bool within = true;
  double worst = 0;
  for (int run = 1; run <= runs; ++run) {
    // As an upload does: the passport key first, then the job.
    auto key = speller::getPassportKey();
    if (!key) {
      std::fprintf(stderr, "no passport key: %s\n", key.error().message.c_str());
      return 2;
    }
    auto start = std::chrono::steady_clock::now();
    speller::runSpellCheck(texts, work.work(), "bench.srt", speller::makePortalChecker(*key));
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    double over = ms - floorMs;
    std::printf("run %d: %.1f ms, %.1f ms over the floor (%.2f %%, %.2f ms per chunk)\n", run, ms,
                over, 100.0 * over / floorMs, over / chunks);
    worst = std::max(worst, ms);
    within = within && ms <= budgetMs;
  }
  std::printf("worst %.1f ms against budget %.0f ms: %s\n", worst, budgetMs,
              within ? "within budget" : "OVER BUDGET");
  return within ? 0 : 1;
}
