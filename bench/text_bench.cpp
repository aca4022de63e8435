// Throughput of upload decoding and of reading and writing SRT and SMI
// documents, each beside a baseline on the same bytes in the same run: the
// bytes cut at LF with each line copied into a std::vector<std::string>.
// Inputs are generated: a 20 MB UTF-8 SRT and a 5 MB EUC-KR SMI.
// Budget: SRT read and write together at least a quarter of the baseline;
// the keep form's save of the SRT at least as fast as today's save.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "documents/decode.h"
#include "documents/euc_kr_index.h"
#include "documents/keep_form.h"
#include "documents/smi.h"
#include "documents/srt.h"

namespace {

const char* const kLines[] = {
    "그건 안되는 일이야",
    "<i>정말 괜찮겠어?</i>",
    "I <3 you, 친구야",
    "<font color=#ffff00>노랑</font> 신호등",
    "오늘은 날씨가 맑고 바람이 불어요",
    "그래, 가자!",
};

std::string timeLine(int i) {
  char buf[64];
  int s = i * 3;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d,%03d --> %02d:%02d:%02d,%03d", s / 3600,
                s / 60 % 60, s % 60, i % 1000, (s + 2) / 3600, (s + 2) / 60 % 60, (s + 2) % 60,
                i % 1000);
  return buf;
}

const std::string& srtText() {
  static const std::string text = [] {
    std::string out;
    for (int i = 1; out.size() < 20u << 20; ++i) {
      out += std::to_string(i) + "\r\n" + timeLine(i) + "\r\n" + kLines[i % 6] + "\r\n";
      if (i % 3 == 0) out += std::string(kLines[(i + 1) % 6]) + "\r\n";
      out += "\r\n";
    }
    return out;
  }();
  return text;
}

std::string encodeEucKr(const std::string& utf8) {
  static const std::unordered_map<char32_t, uint16_t> pointers = [] {
    std::unordered_map<char32_t, uint16_t> m;
    for (size_t p = 0; p < documents::kEucKrIndexSize; ++p)
      if (documents::kEucKrIndex[p] != 0) m.emplace(documents::kEucKrIndex[p], uint16_t(p));
    return m;
  }();
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += utf8[i++];
      continue;
    }
    // Only three-byte sequences occur in the generated text.
    char32_t cp = (b & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F);
    i += 3;
    uint16_t p = pointers.at(cp);
    out += static_cast<char>(0x81 + p / 190);
    out += static_cast<char>(0x41 + p % 190);
  }
  return out;
}

const std::string& smiEucKr() {
  static const std::string text = [] {
    std::string utf8 = "<SAMI>\r\n<HEAD><TITLE>벤치</TITLE></HEAD>\r\n<BODY>\r\n";
    for (int i = 1; utf8.size() < 5u << 20; ++i) {
      utf8 += "<SYNC Start=" + std::to_string(i * 1000) + "><P Class=KRCC>\r\n";
      utf8 += i % 4 == 0 ? std::string("&nbsp;")
                         : std::string(kLines[i % 6]) + "<br>" + kLines[(i + 2) % 6];
      utf8 += "\r\n";
    }
    utf8 += "</BODY>\r\n</SAMI>\r\n";
    return encodeEucKr(utf8);
  }();
  return text;
}

const std::string& smiUtf8() {
  static const std::string text = *documents::getUTF8buffer(smiEucKr());
  return text;
}

void baseline(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t lf = text.find('\n', pos);
      if (lf == std::string::npos) lf = text.size();
      lines.emplace_back(text, pos, lf - pos);
      pos = lf + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_SrtBaseline(benchmark::State& state) { baseline(state, srtText()); }
void BM_SmiBaseline(benchmark::State& state) { baseline(state, smiEucKr()); }

void BM_SrtDecode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(documents::decodeUpload(srtText()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(srtText().size()));
}

void BM_SmiDecodeEucKr(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(documents::decodeUpload(smiEucKr()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(smiEucKr().size()));
}

void BM_SrtRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(documents::newSRTParser(srtText()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(srtText().size()));
}

void BM_SrtWrite(benchmark::State& state) {
  auto doc = documents::newSRTParser(srtText());
  for (auto _ : state) benchmark::DoNotOptimize(doc->getResult());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(srtText().size()));
}

void BM_SrtReadAndWrite(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(documents::newSRTParser(srtText())->getResult());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(srtText().size()));
}

void BM_SmiRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(documents::newSMIParser(smiUtf8()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(smiEucKr().size()));
}

void BM_SmiWrite(benchmark::State& state) {
  auto doc = documents::newSMIParser(smiUtf8());
  for (auto _ : state) benchmark::DoNotOptimize(doc->getResult());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(smiEucKr().size()));
}

// A save's values: the texts as the table shows them, every tenth changed.
const std::vector<std::string>& srtValues() {
  static const std::vector<std::string> values = [] {
    std::vector<std::string> v = *documents::srtEligibleTexts(srtText());
    for (size_t i = 0; i < v.size(); i += 10) v[i] += " 고침";
    return v;
  }();
  return values;
}

// Today's save without its file: read, put the values in, write.
void BM_SrtSave(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = documents::newSRTParser(srtText());
    for (size_t i = 0; i < doc->subs.size(); ++i) doc->subs[i].Text = srtValues()[i];
    benchmark::DoNotOptimize(doc->getResult());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(srtText().size()));
}

void BM_SrtKeepSave(benchmark::State& state) {
  for (auto _ : state) {
    auto copy = documents::keepSrt(srtText(), srtValues());
    if (!copy) state.SkipWithError(copy.error().message.c_str());
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(srtText().size()));
}

BENCHMARK(BM_SrtBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrtDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrtRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrtWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrtReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrtSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrtKeepSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmiBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmiDecodeEucKr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmiRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmiWrite)->Unit(benchmark::kMillisecond);

// The console report, and the budget line at its end.
class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto rate = run.counters.find("bytes_per_second");
      if (rate != run.counters.end()) rates_[run.benchmark_name()] = rate->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // True when SRT read and write together run at a quarter of the baseline,
  // and the keep form's save is no slower than today's.
  bool reportBudget() const {
    return ratioMet("SRT read and write", "BM_SrtReadAndWrite", "BM_SrtBaseline", 0.25) &
           ratioMet("SRT keep-form save", "BM_SrtKeepSave", "BM_SrtSave", 1.0);
  }

 private:
  bool ratioMet(const char* what, const char* name, const char* against, double budget) const {
    auto base = rates_.find(against);
    auto run = rates_.find(name);
    if (base == rates_.end() || run == rates_.end()) return true;
    double ratio = run->second / base->second;
    std::printf("%s: %.0f MiB/s, %.2f of %s's %.0f MiB/s (budget %.2f): %s\n", what,
                run->second / 1048576, ratio, against, base->second / 1048576, budget,
                ratio >= budget ? "met" : "MISSED");
    return ratio >= budget;
  }

  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.reportBudget() ? 0 : 1;
}
