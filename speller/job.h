// The spell-check job: hands the chunks of one document, one after another,
// to its checker (checker.h) and writes the result file
// <work folder>/<upload name>.tmp once at its end. Only the checker differs
// between the portal's service and the offline dictionary; everything here
// holds for both.
//
// Every eligible text gets exactly one (origin_html, html) pair, in order. A
// chunk that fails keeps each of its texts as the pair (text, text),
// HTML-escaped and marked unchecked, and prints one diagnostic line on
// standard error with the checker's reason. A checker with a pause (the
// portal's) is asked in the job's turn of the process-wide pace (job_pace.h)
// and paused after each chunk; a chunk it did not answer (time-out, a
// connection refused or hung up) is tried once more after the pause, and
// after 5 chunks in a row fail so, the job stops asking and the rest of its
// texts are unchecked pairs marked stopped. A checker without a pause (the
// offline one) runs as fast as it can. A correction that would blank a
// non-empty text is not taken: that text alone keeps itself, unchecked,
// with a diagnostic line.
//
// A cancelled job (job_registry.h) sends nothing more, and its result holds
// what was checked with the rest of its texts as unchecked pairs marked
// cancelled, which is how a stopped check is told from a finished one.
//
// When no chunk was checked (and the job was not cancelled) the result file
// is the marker "KAVEL_RESULT_IS_EMPTY". The file is written to a temporary name and
// renamed into place (mode 0644), so readers never see half of it; a job
// superseded by a newer upload of its name (job_registry.h) stops before its
// next chunk and writes nothing. A result file that cannot be written ends
// the job as failed (jobFailure) with one diagnostic line. The checker lives
// as long as the job.
//
// Thread-safety: each job owns its data and its checker; jobs share only the
// request stamps, the pace, the registry, the dictionary and the work folder.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "speller/checker.h"
#include "speller/job_pace.h"
#include "speller/job_registry.h"
#include "speller/spell_reply.h"

namespace speller {

// Chunks in a row that fail for a network reason before a job stops asking.
inline constexpr int kMaxNetworkFailures = 5;

// Registers a job for uploadName, then runs spellCheckProc on a detached
// thread of its own. Returns at once. The caller holds the name's guard
// (job_registry.h) when the upload was just stored.
void startSpellCheck(base::TextList texts, std::string workDir, std::string uploadName,
                     std::unique_ptr<Checker> checker);

// Checks again the texts that the result file of uploadName marks unchecked,
// as a job of that name on a thread of its own, and puts their new pairs in
// their places when it ends; the other pairs stay as they are. Takes the
// name's guard (job_registry.h). Returns the number of texts it checks: 0
// (and starts nothing) when there is no result file or none of its texts is
// unchecked. Errors: a job of the name still runs, the result file cannot be
// read, or no thread can be started.
[[nodiscard]] base::Result<size_t> startRecheck(const std::string& workDir,
                                                const std::string& uploadName,
                                                std::unique_ptr<Checker> checker);

// The texts checked with checker on the calling thread, one pair per text in
// order, as a job does (pace, retries, unchecked pairs) but without a result
// file; label names the texts in the registry and the diagnostic lines.
// progress (when set) is called after each chunk. A cancel of the label's
// job (job_registry.h) leaves the rest unchecked.
std::vector<spellResult> checkTexts(const base::TextList& texts, Checker& checker,
                                    const std::function<void(const Progress&)>& progress,
                                    const std::string& label = "kavel check");

// The same job on the calling thread; returns when it has ended.
void runSpellCheck(base::TextList texts, std::string workDir, std::string uploadName,
                   std::unique_ptr<Checker> checker);

}  // namespace speller
