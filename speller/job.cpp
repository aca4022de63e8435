#include "speller/job.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "base/file_io.h"
#include "base/memory.h"
#include "speller/chunking.h"
#include "speller/client.h"
#include "speller/job_registry.h"
#include "speller/spell_reply.h"

namespace speller {
namespace {

void printLine(const std::string& line) {
  std::string out = line + "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

// What one request for a chunk came to.
struct Attempt {
  std::optional<std::vector<spellResult>> pairs;  // set when the chunk was checked
  std::string reason;    // otherwise why not, in a word or two
  std::string detail;    // and the error's own text
  bool network = false;  // a time-out or a lost connection: worth one more try
  bool cancelled = false;  // the job was cancelled before the request left
};

Attempt askService(const Chunk& chunk, const std::string& passportKey) {
  Attempt attempt;
  auto reply = getSpellCheck(chunk.text, passportKey);
  if (!reply) {
    const base::ErrorCode code = reply.error().code;
    attempt.network = code == base::ErrorCode::kTimeout || code == base::ErrorCode::kUnavailable;
    attempt.reason = code == base::ErrorCode::kTimeout        ? "time-out"
                     : code == base::ErrorCode::kInvalidInput ? "unreadable reply"
                                                              : "connection";
    attempt.detail = reply.error().message;
    return attempt;
  }
  // A reply is used whatever its status; a bad status explains one that is not.
  const bool badStatus = reply->status < 200 || reply->status > 299;
  auto fail = [&](const char* reason, std::string detail) {
    attempt.reason = badStatus ? "status " + std::to_string(reply->status) : reason;
    attempt.detail = std::move(detail);
    return attempt;
  };
  auto json = unwrapReply(reply->body, reply->callbackName);
  if (!json) return fail("unreadable reply", json.error().message);
  auto msg = decodeSpellCheckMsg(*json);
  if (!msg) return fail("unreadable reply", msg.error().message);
  const spellCheckResult& result = msg->Message.Result;
  attempt.pairs = pairChunk(result.OriginHTML, result.HTML, chunk.texts.size());
  if (!attempt.pairs) return fail("mismatch", kPieceMismatch);
  return attempt;
}

// One request in the job's turn, followed by the pause; nullopt when the job
// was superseded before or after it, and no request when it was cancelled.
std::optional<Attempt> sendInTurn(const Chunk& chunk, const std::string& passportKey,
                                  JobTicket& ticket) {
  if (!ticket.takeTurn()) return std::nullopt;
  if (ticket.cancelled()) {
    Attempt none;
    none.cancelled = true;
    return none;
  }
  Attempt attempt = askService(chunk, passportKey);
  if (!ticket.pause(kRequestPause)) return std::nullopt;
  return attempt;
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

int64_t chunksToSend(const ChunkMap& chunks) {
  int64_t count = 0;
  for (const auto& [number, chunk] : chunks) count += chunk.texts.empty() ? 0 : 1;
  return count;
}

// Where a re-check puts its pairs: the unchecked positions of the earlier
// result, in order. Empty for a whole check.
struct Earlier {
  std::vector<spellResult> pairs;
  std::vector<size_t> positions;
};

void spellCheckProc(ChunkMap chunks, std::string workDir, std::string uploadName,
                    std::string passportKey, std::unique_ptr<JobTicket> ticket, Earlier earlier) {
  std::vector<spellResult> pairs;
  bool anyChecked = false;
  bool superseded = false;
  bool cancelled = false;
  int networkFailures = 0;  // chunks in a row
  for (const auto& [number, chunk] : chunks) {
    if (chunk.texts.empty()) continue;
    const size_t first = pairs.size();
    if (!cancelled && ticket->cancelled()) cancelled = true;
    if (cancelled) {
      std::vector<spellResult> rest = fallbackPairs(chunk.texts);
      pairs.insert(pairs.end(), rest.begin(), rest.end());
      continue;
    }
    if (networkFailures >= kMaxNetworkFailures) {
      for (const std::string& text : chunk.texts) {
        spellResult pair = fallbackPair(text);
        pair.stopped = pair.unchecked;
        pairs.push_back(std::move(pair));
      }
      ticket->chunkDone(true);
      continue;
    }
    std::optional<Attempt> attempt = sendInTurn(chunk, passportKey, *ticket);
    if (attempt && attempt->network) attempt = sendInTurn(chunk, passportKey, *ticket);
    if (!attempt) {
      superseded = true;
      break;
    }
    if (attempt->cancelled) {
      cancelled = true;
      std::vector<spellResult> rest = fallbackPairs(chunk.texts);
      pairs.insert(pairs.end(), rest.begin(), rest.end());
      printLine(uploadName + ": cancelled; " + textRange(first, pairs.size() - first) + " and after are not checked");
      continue;
    }
    ticket->chunkDone(!attempt->pairs);
    if (attempt->pairs) {
      anyChecked = true;
      networkFailures = 0;
      refuseBlankCorrections(*attempt->pairs, chunk.texts, first, uploadName);
      pairs.insert(pairs.end(), attempt->pairs->begin(), attempt->pairs->end());
      continue;
    }
    networkFailures = attempt->network ? networkFailures + 1 : 0;
    printLine(uploadName + ": " + textRange(first, chunk.texts.size()) +
              " not checked: " + attempt->reason + ": " + attempt->detail);
    std::vector<spellResult> fallback = fallbackPairs(chunk.texts);
    pairs.insert(pairs.end(), fallback.begin(), fallback.end());
    if (networkFailures == kMaxNetworkFailures) {
      printLine(uploadName + ": the service stopped answering; the texts after " +
                textRange(pairs.size() - 1, 1) + " are not checked");
    }
  }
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
    ticket->finish([&] {
      // A failed write leaves no result file; the page gives up at its limit.
      (void)base::writeFileAtomic(base::workPath(workDir, uploadName + ".tmp"), bytes);
    });
  }
  ticket.reset();
  chunks = {};
  base::releaseFreeMemory();
}

void startThread(ChunkMap chunks, std::string workDir, std::string uploadName,
                 std::string passportKey, std::unique_ptr<JobTicket> ticket, Earlier earlier) {
  try {
    std::thread(spellCheckProc, std::move(chunks), std::move(workDir), std::move(uploadName),
                std::move(passportKey), std::move(ticket), std::move(earlier))
        .detach();
  } catch (const std::system_error& e) {
    // The ticket went with the thread's arguments, so the job is unregistered;
    // without a result file the page gives up at its own limit.
    printLine(std::string("cannot start the check job: ") + e.what());
  }
}

}  // namespace

void startSpellCheck(std::vector<std::string> texts, std::string workDir, std::string uploadName,
                     std::string passportKey) {
  ChunkMap chunks = makeChunkMap(texts);
  texts = {};
  auto ticket = std::make_unique<JobTicket>(uploadName, chunksToSend(chunks));
  startThread(std::move(chunks), std::move(workDir), std::move(uploadName), std::move(passportKey),
              std::move(ticket), {});
}

size_t startRecheck(const std::string& workDir, const std::string& uploadName,
                    std::string passportKey) {
  if (jobProgress(uploadName)) return 0;
  ChunkMap chunks;
  Earlier earlier;
  std::unique_ptr<JobTicket> ticket;
  // Read under the name's guard, and registered there, so that no other job
  // of the name can write between the reading and this job's end unseen.
  supersedeJobs(uploadName, [&] {
    auto bytes = base::readFile(base::workPath(workDir, uploadName + ".tmp"));
    if (!bytes) return;
    auto pairs = readResultPairs(*bytes);
    if (!pairs) return;
    std::vector<std::string> texts;
    for (size_t i = 0; i < pairs->size(); ++i) {
      if (!(*pairs)[i].unchecked) continue;
      earlier.positions.push_back(i);
      texts.push_back(unescapeHtml((*pairs)[i].OriginHTML));
    }
    if (texts.empty()) return;
    earlier.pairs = std::move(*pairs);
    chunks = makeChunkMap(texts);
    ticket = std::make_unique<JobTicket>(uploadName, chunksToSend(chunks));
  });
  if (!ticket) return 0;
  const size_t count = earlier.positions.size();
  startThread(std::move(chunks), workDir, uploadName, std::move(passportKey), std::move(ticket),
              std::move(earlier));
  return count;
}

void runSpellCheck(std::vector<std::string> texts, std::string workDir, std::string uploadName,
                   std::string passportKey) {
  ChunkMap chunks = makeChunkMap(texts);
  auto ticket = std::make_unique<JobTicket>(uploadName, chunksToSend(chunks));
  spellCheckProc(std::move(chunks), std::move(workDir), std::move(uploadName),
                 std::move(passportKey), std::move(ticket), {});
}

}  // namespace speller
