#include "documents/xml_document.h"

#include "documents/line_scanner.h"
#include "documents/xml_text.h"

namespace documents {

base::Result<std::string> replaceOnMarkedLines(std::string_view indented,
                                               std::string_view marker,
                                               std::span<const TextReplacement> replacements) {
  ScannedLines scanned = scanLines(indented);
  if (!scanned.complete) return base::fail(base::ErrorCode::kInvalidInput, "line too long");
  std::string out;
  out.reserve(indented.size());
  std::string changed;
  for (std::string_view line : scanned.lines) {
    if (line.find(marker) == std::string_view::npos) {
      out += trimUnicodeSpace(line);
      continue;
    }
    changed.assign(line);
    for (auto [from, to] : replacements) {
      if (changed.find(from) != std::string::npos) changed = replaceAll(changed, from, to);
    }
    out += trimUnicodeSpace(changed);
  }
  return out;
}

}  // namespace documents
