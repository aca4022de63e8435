// How the offline checker cuts a subtitle text into the words it looks up.
// Pure functions, thread-safe.
//
// A text is cut into pieces that, put back together in order, give the text
// byte for byte. Markup tags ("<" plus a letter, "/" or "!" up to the next
// ">" outside quotes), white space, punctuation, quotes, symbols (the
// line-break mark among them) and bytes that are not UTF-8 separate words. A
// word is a run of letters and digits of any script; only a word made of
// Hangul syllables alone is looked up, so numbers, Latin words and mixed
// words such as "TV를" pass untouched. Hangul glued to a number is looked up
// without it: "3년만에" gives "3" and the word "년만에", "63%로" gives "63%"
// and "로", each such word marked afterNumber.
#pragma once

#include <string_view>
#include <vector>

namespace speller {

struct TextPiece {
  std::string_view text;  // a view into the text given to splitForLookUp
  bool lookUp = false;    // a word of Hangul syllables only
  bool afterNumber = false;  // a looked-up word right after a digit or "%"
};

std::vector<TextPiece> splitForLookUp(std::string_view text);

// The code point at the start of s and its length in bytes; {0, 0} for an
// empty s, {U+FFFD, 1} for a byte that does not start a valid sequence.
struct CodePoint {
  char32_t value;
  size_t length;
};
CodePoint firstCodePoint(std::string_view s);

}  // namespace speller
