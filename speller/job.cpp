#include "speller/job.h"

#include <cstdio>
#include <memory>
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

// The pairs of a chunk from its reply, or nullopt after printing why the
// chunk was not checked.
std::optional<std::vector<spellResult>> checkedPairs(const SpellReply& reply, size_t textCount) {
  auto json = unwrapReply(reply.body, reply.callbackName);
  if (!json) {
    printLine(json.error().message);
    return std::nullopt;
  }
  auto msg = decodeSpellCheckMsg(*json);
  if (!msg) {
    printLine(msg.error().message);
    return std::nullopt;
  }
  const spellCheckResult& result = msg->Message.Result;
  auto pairs = pairChunk(result.OriginHTML, result.HTML, textCount);
  if (!pairs) printLine(kPieceMismatch);
  return pairs;
}

int64_t chunksToSend(const ChunkMap& chunks) {
  int64_t count = 0;
  for (const auto& [number, chunk] : chunks) count += chunk.texts.empty() ? 0 : 1;
  return count;
}

void spellCheckProc(ChunkMap chunks, std::string workDir, std::string uploadName,
                    std::string passportKey, std::unique_ptr<JobTicket> ticket) {
  std::vector<spellResult> pairs;
  bool anyChecked = false;
  bool stopped = false;
  for (const auto& [number, chunk] : chunks) {
    if (chunk.texts.empty()) continue;
    if (ticket->superseded()) {
      stopped = true;
      break;
    }
    std::optional<std::vector<spellResult>> got;
    if (auto reply = getSpellCheck(chunk.text, passportKey)) {
      got = checkedPairs(*reply, chunk.texts.size());
    }
    ticket->chunkSent();
    if (got) {
      anyChecked = true;
      pairs.insert(pairs.end(), got->begin(), got->end());
    } else {
      std::vector<spellResult> fallback = fallbackPairs(chunk.texts);
      pairs.insert(pairs.end(), fallback.begin(), fallback.end());
    }
    if (!ticket->pause(kRequestPause)) {
      stopped = true;
      break;
    }
  }
  if (!stopped) {
    std::string bytes = anyChecked ? resultJson(pairs) : std::string(kEmptyResultMarker);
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

}  // namespace

void startSpellCheck(std::vector<std::string> texts, std::string workDir, std::string uploadName,
                     std::string passportKey) {
  ChunkMap chunks = makeChunkMap(texts);
  texts = {};
  auto ticket = std::make_unique<JobTicket>(uploadName, chunksToSend(chunks));
  try {
    std::thread(spellCheckProc, std::move(chunks), std::move(workDir), std::move(uploadName),
                std::move(passportKey), std::move(ticket))
        .detach();
  } catch (const std::system_error& e) {
    // The ticket went with the thread's arguments, so the job is unregistered;
    // without a result file the page gives up at its own limit.
    printLine(std::string("cannot start the check job: ") + e.what());
  }
}

void runSpellCheck(std::vector<std::string> texts, std::string workDir, std::string uploadName,
                   std::string passportKey) {
  ChunkMap chunks = makeChunkMap(texts);
  auto ticket = std::make_unique<JobTicket>(uploadName, chunksToSend(chunks));
  spellCheckProc(std::move(chunks), std::move(workDir), std::move(uploadName),
                 std::move(passportKey), std::move(ticket));
}

}  // namespace speller
