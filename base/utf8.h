// UTF-8: validity by the Unicode standard's table of well-formed sequences
// (no overlong forms, no surrogates, nothing above U+10FFFF), and encoding
// and decoding of single code points. Pure functions, safe from any thread.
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

// s for a diagnostic line: each byte that is not part of a well-formed
// sequence, and each control character (C0, DEL, C1), as "\xNN" per byte;
// everything else as it is.
std::string printableText(std::string_view s);

// Appends the UTF-8 form of cp. REQUIRES: cp <= U+10FFFF.
void appendUtf8(std::string& out, char32_t cp);

// The code point of the sequence of len bytes at the start of s.
// REQUIRES: len == validUtf8SequenceLength(s), not 0.
char32_t decodeUtf8Sequence(std::string_view s, size_t len);

}  // namespace base
