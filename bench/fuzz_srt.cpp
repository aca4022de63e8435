// Fuzz target: the SRT reader and writer. A document that reads is written,
// and what is written reads again with as many entries, unless a line of the
// writing is too long to read, each with its index and time line; a mark
// before the document stays before it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "documents/line_scanner.h"
#include "documents/reading_error.h"
#include "documents/srt.h"

namespace {

bool hasTooLongLine(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) lf = text.size();
    if (lf + 1 - pos > documents::kMaxLineWithEnd) return true;
    pos = lf + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = documents::newSRTParser(text);
  if (!doc) {
    const documents::ReadingError reason = documents::readingErrorOf(doc.error());
    if (reason != documents::ReadingError::kSrtTimeLine && reason != documents::ReadingError::kNoSubtitles) {
      std::abort();
    }
    return 0;
  }
  if (doc->subs.empty()) std::abort();
  const std::string written = doc->getResult();
  if (written.starts_with(documents::kUtf8Mark) != doc->mark) std::abort();
  auto again = documents::newSRTParser(written);
  if (hasTooLongLine(written)) return 0;
  if (!again || again->subs.size() != doc->subs.size() || again->mark != doc->mark) std::abort();
  for (size_t i = 0; i < doc->subs.size(); ++i) {
    if (again->subs[i].Idx != doc->subs[i].Idx || again->subs[i].Tline != doc->subs[i].Tline) std::abort();
  }
  return 0;
}
