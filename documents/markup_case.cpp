/*
 * Finds markup regardless of ASCII letter case. findNoCase jumps between bytes that equal the
 * needle's first byte in either case and confirms each hit with startsNoCase; findBrTag checks
 * each "<br" hit with brTagLength, and brTagsToMark copies the text between the tags it finds.
 */
#include "documents/markup_case.h"

#include "documents/line_break.h"

namespace documents {
namespace {

constexpr size_t npos = std::string_view::npos;

// Only A–Z and a–z change; every other byte, including the bytes of multi-byte UTF-8, passes
// through as it is.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsNoCase(std::string_view text, size_t pos, std::string_view needle) {
  if (text.size() - pos < needle.size()) return false;
  for (size_t i = 0; i < needle.size(); ++i)
    if (lower(text[pos + i]) != lower(needle[i])) return false;
  return true;
}

}  // namespace

size_t findNoCase(std::string_view text, std::string_view needle, size_t from) {
  // Both cases of the needle's first byte; for a non-letter such as '<' they are equal, and the
  // set then holds one byte.
  const char first[] = {lower(needle[0]), upper(needle[0])};
  const std::string_view firsts(first, first[0] == first[1] ? 1 : 2);
  for (size_t i = text.find_first_of(firsts, from); i != npos; i = text.find_first_of(firsts, i + 1))
    if (startsNoCase(text, i, needle)) return i;
  return npos;
}

size_t brTagLength(std::string_view text, size_t pos) {
  if (pos >= text.size() || !startsNoCase(text, pos, "<br")) return 0;
  size_t i = pos + 3;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  if (i < text.size() && text[i] == '/') ++i;
  if (i < text.size() && text[i] == '>') return i + 1 - pos;
  return 0;
}

size_t findBrTag(std::string_view text, size_t from, size_t* length) {
  // The search starts again one byte after a rejected hit, so in "<brx<br>" the second "<br" is
  // found.
  for (size_t at = findNoCase(text, "<br", from); at != npos; at = findNoCase(text, "<br", at + 1)) {
    *length = brTagLength(text, at);
    if (*length > 0) return at;
  }
  return npos;
}

std::string brTagsToMark(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0, n = 0;
  // Each search resumes after the tag just replaced; "a<BR />b" gives "a", the mark, then "b".
  for (size_t at = findBrTag(text, 0, &n); at != npos; at = findBrTag(text, pos, &n)) {
    out.append(text, pos, at - pos);
    out += kLineBreakMark;
    pos = at + n;
  }
  out.append(text, pos);
  return out;
}

}  // namespace documents
