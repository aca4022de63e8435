// A character diff of two UTF-8 texts: the spans of `before` that change and
// what each becomes in `after`. Characters are whole UTF-8 sequences (a byte
// that starts none counts as one), so no span cuts a character in two.
//
// The common start and end are cut off first; what lies between is aligned
// by a longest common subsequence when it is small enough (at most 4 million
// character pairs), else it is one span. Pure function; any thread.
#pragma once

#include <string_view>
#include <vector>

namespace documents {

struct TextChange {
  size_t from, to;         // bytes of `before`, [from, to)
  std::string_view after;  // what they become; points into `after`
};

// The changes in order, none overlapping, none touching the next; empty when
// the texts are equal.
std::vector<TextChange> diffText(std::string_view before, std::string_view after);

}  // namespace documents
