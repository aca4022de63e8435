#include "documents/xml_document.h"

#include "base/text.h"
#include "documents/line_scanner.h"
#include "documents/reading_error.h"
#include "documents/xml_text.h"

namespace documents {
namespace {

std::string replaceOutsideTags(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  bool inTag = false;
  for (size_t i = 0; i < s.size();) {
    if (!inTag && s.substr(i).starts_with(from)) {
      out += to;
      i += from.size();
      continue;
    }
    if (s[i] == '<') inTag = true;
    if (s[i] == '>') inTag = false;
    out += s[i++];
  }
  return out;
}

}  // namespace

base::Result<std::string> replaceOnMarkedLines(std::string_view indented,
                                               std::string_view marker,
                                               std::span<const TextReplacement> replacements) {
  ScannedLines scanned = scanLines(indented);
  if (!scanned.complete) return failReading(ReadingError::kLineTooLong);
  std::string out;
  out.reserve(indented.size());
  std::string changed;
  for (std::string_view line : scanned.lines) {
    if (line.find(marker) == std::string_view::npos) {
      out += trimUnicodeSpace(line);
      continue;
    }
    changed.assign(line);
    for (const TextReplacement& r : replacements) {
      if (changed.find(r.from) == std::string::npos) continue;
      changed = r.outsideTagsOnly ? replaceOutsideTags(changed, r.from, r.to)
                                  : base::replaceAll(changed, r.from, r.to);
    }
    out += trimUnicodeSpace(changed);
  }
  return out;
}

}  // namespace documents
