#include "speller/job.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "base/file_io.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "speller/chunking.h"
#include "speller/job_registry.h"
#include "speller/spell_reply.h"

namespace speller {
namespace {

// The upload's name in a line may carry any bytes a request sent.
void printLine(const std::string& line) {
  std::string out = base::printableText(line) + "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

// A chunk the checker did not answer: worth one more try, and counted
// toward the job's stop.
bool unanswered(const base::Error& error) {
  return error.code == base::ErrorCode::kTimeout || error.code == base::ErrorCode::kUnavailable;
}

// Whether the checker's chunks go at the process-wide pace.
bool paced(const Checker& checker) { return checker.pauseAfterChunk().count() > 0; }

// One chunk through the checker: in the job's turn of the pace and followed
// by the pause when the checker has one. nullopt when the job was superseded
// before or after it.
// A job cancelled while it waited for its turn sends nothing: cancelled is
// set and the result is empty.
std::optional<base::Result<std::vector<spellResult>>> checkInTurn(const Chunk& chunk,
                                                                  Checker& checker,
                                                                  JobTicket& ticket,
                                                                  bool& cancelled) {
  const bool inTurns = paced(checker);
  if (inTurns ? !ticket.takeTurn() : ticket.superseded()) return std::nullopt;
  if (ticket.cancelled()) {
    cancelled = true;
    return std::vector<spellResult>{};
  }
  auto pairs = checker.checkChunk(chunk);
  if (inTurns && !ticket.pause(checker.pauseAfterChunk())) return std::nullopt;
  return pairs;
}

// The texts of a chunk are numbered from 1 in the document; first is the
// number of texts before the chunk.
std::string textRange(size_t first, size_t count) {
  if (count == 1) return "text " + std::to_string(first + 1);
  return "texts " + std::to_string(first + 1) + " to " + std::to_string(first + count);
}

// A correction that would blank its text is not taken; the text keeps itself.
void refuseBlankCorrections(std::vector<spellResult>& pairs, const std::vector<std::string>& texts,
                            size_t first, const std::string& uploadName) {
  for (size_t j = 0; j < pairs.size() && j < texts.size(); ++j) {
    if (!blanksOriginal(texts[j], pairs[j].HTML)) continue;
    pairs[j] = fallbackPair(texts[j]);
    printLine(uploadName + ": " + textRange(first + j, 1) +
              " not checked: the service's correction is empty, the text is kept");
  }
}

int64_t chunksToSend(const ChunkPlan& plan) {
  int64_t count = 0;
  for (size_t number = 0; number < plan.chunks(); ++number) count += plan.textsIn(number) > 0 ? 1 : 0;
  return count;
}

// Where a re-check puts its pairs: the unchecked positions of the earlier
// result, in order. Empty for a whole check.
struct Earlier {
  std::vector<spellResult> pairs;
  std::vector<size_t> positions;
};

// Texts the job gives up on: unchecked, and marked with why (stopped: the
// service stopped answering; cancelled: the user stopped the check).
void appendGivenUp(std::vector<spellResult>& pairs, const std::vector<std::string>& texts,
                   bool spellResult::*why) {
  for (const std::string& text : texts) {
    spellResult pair = fallbackPair(text);
    pair.*why = pair.unchecked;
    pairs.push_back(std::move(pair));
  }
}

// What checking a plan's chunks gave.
struct Checked {
  std::vector<spellResult> pairs;
  bool anyChecked = false;
  bool superseded = false;
  bool cancelled = false;
};

// Every chunk of the plan through the checker, in order; afterChunk (when
// given) runs after each chunk that was sent or given up.
Checked checkPlan(ChunkPlan& plan, Checker& checker, JobTicket& ticket, const std::string& uploadName,
                  const std::function<void()>& afterChunk) {
  Checked result;
  std::vector<spellResult>& pairs = result.pairs;
  bool& anyChecked = result.anyChecked;
  bool& superseded = result.superseded;
  bool& cancelled = result.cancelled;
  int networkFailures = 0;  // chunks in a row
  size_t reported = 0;      // pairs when afterChunk last ran
  for (size_t number = 0; number < plan.chunks(); ++number) {
    if (afterChunk && pairs.size() != reported) {
      reported = pairs.size();
      afterChunk();
    }
    if (plan.textsIn(number) == 0) continue;
    const Chunk chunk = plan.take(number);
    const size_t first = pairs.size();
    if (!cancelled && ticket.cancelled()) cancelled = true;
    if (cancelled) {
      appendGivenUp(pairs, chunk.texts, &spellResult::cancelled);
      continue;
    }
    if (networkFailures >= kMaxNetworkFailures) {
      appendGivenUp(pairs, chunk.texts, &spellResult::stopped);
      ticket.chunkDone(true);
      continue;
    }
    auto attempt = checkInTurn(chunk, checker, ticket, cancelled);
    if (attempt && !cancelled && !*attempt && unanswered(attempt->error())) {
      attempt = checkInTurn(chunk, checker, ticket, cancelled);
    }
    if (!attempt) {
      superseded = true;
      break;
    }
    if (cancelled) {
      appendGivenUp(pairs, chunk.texts, &spellResult::cancelled);
      printLine(uploadName + ": cancelled; " + textRange(first, pairs.size() - first) + " and after are not checked");
      continue;
    }
    base::Result<std::vector<spellResult>>& checked = *attempt;
    ticket.chunkDone(!checked);
    if (checked) {
      anyChecked = true;
      networkFailures = 0;
      refuseBlankCorrections(*checked, chunk.texts, first, uploadName);
      pairs.insert(pairs.end(), checked->begin(), checked->end());
      continue;
    }
    networkFailures = unanswered(checked.error()) ? networkFailures + 1 : 0;
    printLine(uploadName + ": " + textRange(first, chunk.texts.size()) +
              " not checked: " + checked.error().message);
    std::vector<spellResult> fallback = fallbackPairs(chunk.texts);
    pairs.insert(pairs.end(), fallback.begin(), fallback.end());
    if (networkFailures == kMaxNetworkFailures) {
      printLine(uploadName + ": the service stopped answering; the texts after " +
                textRange(pairs.size() - 1, 1) + " are not checked");
    }
  }
  if (afterChunk && pairs.size() != reported) afterChunk();
  return result;
}

void spellCheckProc(ChunkPlan plan, std::string workDir, std::string uploadName,
                    std::unique_ptr<Checker> checker, std::unique_ptr<JobTicket> ticket,
                    Earlier earlier) {
  if (earlier.positions.empty()) checker->readDocument(plan.texts());
  Checked checked = checkPlan(plan, *checker, *ticket, uploadName, {});
  std::vector<spellResult>& pairs = checked.pairs;
  bool anyChecked = checked.anyChecked;
  const bool superseded = checked.superseded;
  const bool cancelled = checked.cancelled;
  if (!superseded && !earlier.positions.empty()) {
    for (size_t i = 0; i < earlier.positions.size() && i < pairs.size(); ++i) {
      earlier.pairs[earlier.positions[i]] = std::move(pairs[i]);
    }
    pairs = std::move(earlier.pairs);
    anyChecked = true;  // the earlier result had pairs, and keeps them
  }
  if (!superseded) {
    // A cancelled check keeps its pairs whatever they are, so that the table
    // and saving still work.
    std::string bytes = anyChecked || cancelled ? resultJson(pairs) : std::string(kEmptyResultMarker);
    pairs = {};
    ticket->finish([&]() -> base::Result<void> {
      // A failed write leaves no result file, not even part of one; the job
      // then ends as failed (jobFailure) with its reason.
      auto written = base::writeFileAtomic(base::workPath(workDir, uploadName + ".tmp"), bytes);
      if (!written) printLine(uploadName + ": the result could not be written: " + written.error().message);
      return written;
    });
  }
  ticket.reset();
  checker.reset();
  plan = ChunkPlan({});
  base::releaseFreeMemory();
}

base::Result<void> startThread(ChunkPlan plan, std::string workDir, std::string uploadName,
                               std::unique_ptr<Checker> checker, std::unique_ptr<JobTicket> ticket,
                               Earlier earlier) {
  try {
    std::thread(spellCheckProc, std::move(plan), std::move(workDir), std::move(uploadName),
                std::move(checker), std::move(ticket), std::move(earlier))
        .detach();
  } catch (const std::system_error& e) {
    // The ticket went with the thread's arguments, so the job is unregistered;
    // without a result file the page gives up at its own limit.
    printLine(std::string("cannot start the check job: ") + e.what());
    return base::fail(base::ErrorCode::kInternal, std::string("cannot start the check job: ") + e.what());
  }
  return {};
}

}  // namespace

std::vector<spellResult> checkTexts(const base::TextList& texts, Checker& checker,
                                    const std::function<void(const Progress&)>& progress,
                                    const std::string& label) {
  checker.readDocument(texts);
  ChunkPlan plan(texts);
  JobTicket ticket(label, chunksToSend(plan), paced(checker));
  Checked checked = checkPlan(plan, checker, ticket, label, [&] {
    if (progress) progress(ticket.progress());
  });
  (void)ticket.finish([]() -> base::Result<void> { return {}; });
  return std::move(checked.pairs);
}

void startSpellCheck(base::TextList texts, std::string workDir, std::string uploadName,
                     std::unique_ptr<Checker> checker) {
  ChunkPlan plan(std::move(texts));
  auto ticket = std::make_unique<JobTicket>(uploadName, chunksToSend(plan), paced(*checker));
  (void)startThread(std::move(plan), std::move(workDir), std::move(uploadName), std::move(checker),
                    std::move(ticket), {});
}

base::Result<size_t> startRecheck(const std::string& workDir, const std::string& uploadName,
                                  std::unique_ptr<Checker> checker) {
  // Read and registered under the name's guard, so that no upload of the
  // name comes between the reading and the job's start unseen.
  NameGuard guard(uploadName);
  if (jobProgress(uploadName)) {
    return base::fail(base::ErrorCode::kInvalidInput, "a check of this name is still running");
  }
  auto bytes = base::readFile(base::workPath(workDir, uploadName + ".tmp"), base::Links::kRefuse);
  if (!bytes) {
    if (bytes.error().code == base::ErrorCode::kNotFound) return 0;
    return std::unexpected(bytes.error());
  }
  auto pairs = readResultPairs(*bytes);
  if (!pairs) return 0;
  Earlier earlier;
  std::vector<std::string> texts;
  for (size_t i = 0; i < pairs->size(); ++i) {
    if (!(*pairs)[i].unchecked) continue;
    earlier.positions.push_back(i);
    texts.push_back(unescapeHtml((*pairs)[i].OriginHTML));
  }
  if (texts.empty()) return 0;
  earlier.pairs = std::move(*pairs);
  ChunkPlan plan(std::move(texts));
  auto ticket = std::make_unique<JobTicket>(uploadName, chunksToSend(plan), paced(*checker));
  // The names rule reads the whole document, not the unchecked texts alone.
  base::TextList document;
  for (const spellResult& pair : earlier.pairs) document.push_back(unescapeHtml(pair.OriginHTML));
  checker->readDocument(document);
  const size_t count = earlier.positions.size();
  auto started = startThread(std::move(plan), workDir, uploadName, std::move(checker),
                             std::move(ticket), std::move(earlier));
  if (!started) return std::unexpected(started.error());
  return count;
}

void runSpellCheck(base::TextList texts, std::string workDir, std::string uploadName,
                   std::unique_ptr<Checker> checker) {
  ChunkPlan plan(std::move(texts));
  auto ticket = std::make_unique<JobTicket>(uploadName, chunksToSend(plan), paced(*checker));
  spellCheckProc(std::move(plan), std::move(workDir), std::move(uploadName), std::move(checker),
                 std::move(ticket), {});
}

}  // namespace speller
