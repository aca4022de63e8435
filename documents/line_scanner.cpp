#include "documents/line_scanner.h"

#include <algorithm>

namespace documents {

ScannedLines scanLines(std::string_view text) {
  ScannedLines out;
  // Room for every line at once, rather than moved over as the list grows.
  out.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) {
      if (text.size() - pos >= kMaxLineWithEnd) {
        out.complete = false;
        return out;
      }
      out.lines.push_back(text.substr(pos));
      return out;
    }
    if (lf + 1 - pos > kMaxLineWithEnd) {
      out.complete = false;
      return out;
    }
    size_t end = lf;
    if (end > pos && text[end - 1] == '\r') --end;
    out.lines.push_back(text.substr(pos, end - pos));
    pos = lf + 1;
  }
  return out;
}

}  // namespace documents
