#include "documents/text_diff.h"

#include <cstdint>

#include "base/utf8.h"

namespace documents {
namespace {

constexpr size_t kMaxCells = 4'000'000;

// Byte offsets of each character start, and the end.
// Each byte that is not valid UTF-8 counts as a character of its own.
std::vector<size_t> charStarts(std::string_view s) {
  std::vector<size_t> starts;
  if (base::isValidUtf8(s)) {
    // Then every byte but a continuation byte starts a character.
    starts.reserve(s.size() + 1);
    for (size_t i = 0; i < s.size(); ++i) {
      if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
  } else {
    size_t i = 0;
    while (i < s.size()) {
      starts.push_back(i);
      size_t n = base::validUtf8SequenceLength(s.substr(i, 4));
      i += n == 0 ? 1 : n;
    }
  }
  starts.push_back(s.size());
  return starts;
}

struct Chars {
  std::string_view text;
  std::vector<size_t> starts;
  size_t size() const { return starts.size() - 1; }
  std::string_view at(size_t i) const { return text.substr(starts[i], starts[i + 1] - starts[i]); }
};

}  // namespace

std::vector<TextChange> diffText(std::string_view before, std::string_view after) {
  std::vector<TextChange> changes;
  if (before == after) return changes;
  Chars a{before, charStarts(before)}, b{after, charStarts(after)};
  size_t head = 0;
  while (head < a.size() && head < b.size() && a.at(head) == b.at(head)) ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
    ++tail;
  const size_t n = a.size() - head - tail, m = b.size() - head - tail;
  auto span = [&](size_t ai, size_t aj, size_t bi, size_t bj) {
    if (ai == aj && bi == bj) return;
    changes.push_back({a.starts[ai], a.starts[aj], after.substr(b.starts[bi], b.starts[bj] - b.starts[bi])});
  };
  if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMaxCells) {
    span(head, head + n, head, head + m);
    return changes;
  }
  // lcs[i][j]: the longest common subsequence of the middles from i and j on.
  const size_t w = m + 1;
  std::vector<uint32_t> lcs((n + 1) * w, 0);
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      lcs[i * w + j] = a.at(head + i) == b.at(head + j) ? lcs[(i + 1) * w + j + 1] + 1
                                                        : std::max(lcs[(i + 1) * w + j], lcs[i * w + j + 1]);
  size_t i = 0, j = 0, si = 0, sj = 0;  // the open span starts at si, sj
  while (i < n || j < m) {
    if (i < n && j < m && a.at(head + i) == b.at(head + j)) {
      span(head + si, head + i, head + sj, head + j);
      si = ++i;
      sj = ++j;
    } else if (j < m && (i == n || lcs[i * w + j + 1] >= lcs[(i + 1) * w + j])) {
      ++j;
    } else {
      ++i;
    }
  }
  span(head + si, head + n, head + sj, head + m);
  return changes;
}

}  // namespace documents
