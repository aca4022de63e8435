// The way a check job turns the texts of one chunk into (origin_html, html)
// pairs. Two kinds: the portal's service (portal_checker.h) and the
// dictionary inside the program (offline_checker.h). The job around it (its
// registry, progress, pairing guarantee, result file and superseding) is the
// same for both.
//
// One checker lives for one job: made when the job starts, destroyed when it
// ends. Each implementation states its own thread-safety.
#pragma once

#include <chrono>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "speller/chunking.h"
#include "speller/spell_reply.h"

namespace speller {

enum class CheckerKind { kPortal, kOffline };

class Checker {
 public:
  virtual ~Checker() = default;

  virtual CheckerKind kind() const = 0;

  // The pause the job keeps after each chunk it checked. A checker with a
  // pause asks an outside service: the job takes a turn of the process-wide
  // pace (job_pace.h) before each chunk. One without runs chunk after chunk.
  virtual std::chrono::milliseconds pauseAfterChunk() const = 0;

  // One pair per text of chunk.texts, in order, both sides HTML; the marks
  // of html are <em class='...'> elements with the classes red_text,
  // violet_text, green_text or blue_text. Error: the chunk was not checked
  // (the job gives its texts fallbackPairs); the message says why, as
  // "<reason>: <detail>". kTimeout and kUnavailable mark a request that the
  // service did not answer: worth one more try, and counted toward the job's
  // stop (job.h).
  [[nodiscard]] virtual base::Result<std::vector<spellResult>> checkChunk(const Chunk& chunk) = 0;

  // All the texts of the document, given once before its first chunk (a
  // re-check gives the whole document, not only the texts it checks again):
  // a checker that judges a word by the rest of the document reads them
  // here. Nothing by default.
  virtual void readDocument(const base::TextList& texts) { (void)texts; }
};

}  // namespace speller
