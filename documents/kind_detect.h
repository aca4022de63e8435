// Which kind of subtitle document a file holds, judged from its content alone,
// so that a file chosen under the wrong work type is caught before anything
// is sent to the spell-checker service.
//
// - "app": an XML document whose root element is xmeml (Premiere);
// - "fcp": an XML document whose root element is fcpxml (Final Cut);
// - "smi": a document holding a <SAMI or <SYNC tag, in any case;
// - "srt": a document whose first line that is not blank is a time line
//   ("00:00:01,000 --> ...", srt_lines.h), or an index line with a time
//   line after it.
// Only the first 64 KiB are looked at. A UTF-8 byte order mark is passed
// over, and UTF-16 content (by its byte order mark) is judged by its ASCII
// characters. An empty view means "no verdict": the caller goes by the work
// type it was given. Pure and thread-safe.
#pragma once

#include <string_view>

namespace documents {

// The work type that the bytes look like, or an empty view.
std::string_view detectKind(std::string_view bytes);

}  // namespace documents
