// The spell-check job: sends the chunks of one document to the service, one
// request at a time with a 500 ms pause after each, and writes the result
// file <work folder>/<upload name>.tmp once at its end.
//
// Every eligible text gets exactly one (origin_html, html) pair, in order. A
// chunk whose reply does not decode, is not wrapped in the callback name it
// was sent with, or misses a line, prints one diagnostic line on standard
// error and gives each of its texts the pair (text, text), HTML-escaped.
// When no chunk was checked the result file is the marker
// "KAVEL_RESULT_IS_EMPTY". The file is written to a temporary name and
// renamed into place (mode 0644), so readers never see half of it; a job
// superseded by a newer upload of its name (job_registry.h) stops before its
// next request and writes nothing.
//
// Thread-safety: each job owns its data; jobs share only the request stamps,
// the registry and the work folder.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace speller {

// The pause after each request that was sent.
inline constexpr std::chrono::milliseconds kRequestPause{500};

// Registers a job for uploadName, then runs spellCheckProc on a detached
// thread of its own. Returns at once.
void startSpellCheck(std::vector<std::string> texts, std::string workDir, std::string uploadName,
                     std::string passportKey);

// The same job on the calling thread; returns when it has ended.
void runSpellCheck(std::vector<std::string> texts, std::string workDir, std::string uploadName,
                   std::string passportKey);

}  // namespace speller
