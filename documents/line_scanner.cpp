/*
 * Cuts text into lines for the readers: LineCursor::next walks forward from pos_ one LF at a time,
 * and scanLines drains a cursor into a list and keeps its complete flag.
 */
#include "documents/line_scanner.h"

#include <algorithm>

namespace documents {

std::optional<std::string_view> LineCursor::next() {
  if (!complete_ || pos_ >= text_.size()) return std::nullopt;
  const size_t lf = text_.find('\n', pos_);
  if (lf == std::string_view::npos) {
    // A last line has no line end to count, so it may hold 65,535 bytes at most; once complete_ is
    // false, every later call returns nothing.
    if (text_.size() - pos_ >= kMaxLineWithEnd) {
      complete_ = false;
      return std::nullopt;
    }
    std::string_view line = text_.substr(pos_);
    pos_ = text_.size();
    return line;
  }
  // The LF is counted: from pos_ 0 with the LF at 65,536 this gives 65,537, one over the limit.
  if (lf + 1 - pos_ > kMaxLineWithEnd) {
    complete_ = false;
    return std::nullopt;
  }
  size_t end = lf;
  // end > pos_ keeps an empty line from reading the byte before it; only one CR goes, so "a\r\r\n"
  // yields "a\r".
  if (end > pos_ && text_[end - 1] == '\r') --end;
  std::string_view line = text_.substr(pos_, end - pos_);
  pos_ = lf + 1;
  return line;
}

ScannedLines scanLines(std::string_view text) {
  ScannedLines out;
  // Room for every line at once, rather than moved over as the list grows.
  out.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  LineCursor cursor(text);
  while (auto line = cursor.next()) out.lines.push_back(*line);
  out.complete = cursor.complete();
  return out;
}

}  // namespace documents
