// The line scanner that the readers share.
//
// Cuts text at each LF and drops one CR right before the LF. A last line
// without LF is yielded when it is not empty. A line may take at most 65,536
// bytes counted with its line end (65,535 for a last line without one); at the
// first longer line scanning stops, and `complete` tells the caller so.
// The views point into the scanned text, which must outlive them.
#pragma once

#include <string_view>
#include <vector>

namespace documents {

inline constexpr size_t kMaxLineWithEnd = 65536;

struct ScannedLines {
  std::vector<std::string_view> lines;
  bool complete = true;  // false when a too-long line stopped the scan
};

ScannedLines scanLines(std::string_view text);

}  // namespace documents
