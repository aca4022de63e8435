// The line scanner that the readers share.
//
// Cuts text at each LF and drops one CR right before the LF. A last line
// without LF is yielded when it is not empty. A line may take at most 65,536
// bytes counted with its line end (65,535 for a last line without one); at the
// first longer line scanning stops, and `complete` tells the caller so.
// The views point into the scanned text, which must outlive them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace documents {

inline constexpr size_t kMaxLineWithEnd = 65536;

struct ScannedLines {
  std::vector<std::string_view> lines;
  bool complete = true;  // false when a too-long line stopped the scan
};

ScannedLines scanLines(std::string_view text);

// The same lines one at a time, for readers that need not hold them all.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  // The next line; nothing at the end, or at a too-long line.
  std::optional<std::string_view> next();
  // False once a too-long line has stopped the lines.
  bool complete() const { return complete_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool complete_ = true;
};

}  // namespace documents
