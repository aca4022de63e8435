// UTF-8 validity, by the Unicode standard's table of well-formed sequences:
// no overlong forms, no surrogates, nothing above U+10FFFF.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Length (1-4) of the well-formed sequence at the start of s, or 0 when s
// does not start with one (or is empty).
size_t validUtf8SequenceLength(std::string_view s);

// True when all of s is well-formed UTF-8.
bool isValidUtf8(std::string_view s);

// s with each byte that is not part of a well-formed sequence replaced by
// U+FFFD.
std::string replaceInvalidUtf8(std::string_view s);

}  // namespace base
