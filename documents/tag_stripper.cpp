#include "documents/tag_stripper.h"

#include "base/text.h"

namespace documents {
namespace {

using base::equalsIgnoreCase;

constexpr size_t npos = std::string_view::npos;

enum class Element { kNone, kRawText, kRcData };  // script/style, title/textarea

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiAlnum(char c) { return isAsciiAlpha(c) || (c >= '0' && c <= '9'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Position of the first `needle` (lower case) at or after `from`, any case.
size_t findIgnoreCase(std::string_view s, std::string_view needle, size_t from) {
  for (size_t i = s.find('<', from); i != npos; i = s.find('<', i + 1)) {
    if (equalsIgnoreCase(s.substr(i, needle.size()), needle)) return i;
  }
  return npos;
}

// End of a tag name that starts at i: letters and digits, with single "-" or
// ":" between them. Returns i when no name starts there.
size_t tagNameEnd(std::string_view s, size_t i) {
  if (i >= s.size() || !isAsciiAlpha(s[i])) return i;
  size_t j = i + 1;
  while (j < s.size()) {
    if (isAsciiAlnum(s[j])) {
      ++j;
    } else if ((s[j] == '-' || s[j] == ':') && j + 1 < s.size() && isAsciiAlnum(s[j + 1])) {
      j += 2;
    } else {
      break;
    }
  }
  return j;
}

Element elementOf(std::string_view name) {
  if (equalsIgnoreCase(name, "script") || equalsIgnoreCase(name, "style")) return Element::kRawText;
  if (equalsIgnoreCase(name, "title") || equalsIgnoreCase(name, "textarea"))
    return Element::kRcData;
  return Element::kNone;
}

// Scans the attributes of a tag from i (just behind its name) to its ">".
// Returns the position behind the ">", or npos when the tag is malformed or
// the snippet ends inside it.
size_t tagEnd(std::string_view s, size_t i) {
  const size_t n = s.size();
  for (;;) {
    while (i < n && isSpace(s[i])) ++i;
    if (i == n) return npos;
    if (s[i] == '>') return i + 1;
    // Attribute name.
    size_t j = i;
    while (j < n && !isSpace(s[j]) && s[j] != '=' && s[j] != '>') {
      if (s[j] == '"' || s[j] == '\'' || s[j] == '<') return npos;
      ++j;
    }
    if (j == i || j == n) return npos;  // "=" where a name should begin, or the end
    while (j < n && isSpace(s[j])) ++j;
    if (j == n) return npos;
    if (s[j] != '=') {  // a name without value
      i = j;
      continue;
    }
    ++j;
    while (j < n && isSpace(s[j])) ++j;
    if (j == n) return npos;
    if (s[j] == '"' || s[j] == '\'') {
      size_t close = s.find(s[j], j + 1);
      if (close == npos) return npos;
      i = close + 1;
    } else {
      size_t end = s.find_first_of(" \t\n\f\r>", j);
      if (end == npos) return npos;
      i = end;
    }
  }
}

}  // namespace

std::string stripTags(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const size_t n = s.size();
  size_t pos = 0;  // start of text not yet copied
  size_t scan = 0;
  while (pos < n) {
    size_t lt = s.find('<', scan);
    if (lt == npos) break;
    if (s.compare(lt, 4, "<!--") == 0) {
      out.append(s, pos, lt - pos);
      size_t close = s.find("-->", lt + 4);
      if (close == npos) return out;
      pos = scan = close + 3;
      continue;
    }
    bool endTag = lt + 1 < n && s[lt + 1] == '/';
    size_t nameStart = lt + (endTag ? 2 : 1);
    size_t nameEnd = tagNameEnd(s, nameStart);
    if (nameEnd == nameStart) {  // a "<" that is text
      scan = lt + 1;
      continue;
    }
    out.append(s, pos, lt - pos);
    size_t after = tagEnd(s, nameEnd);
    if (after == npos) return out;
    pos = scan = after;
    if (endTag) continue;
    switch (elementOf(s.substr(nameStart, nameEnd - nameStart))) {
      case Element::kNone:
        break;
      case Element::kRawText: {
        bool script = equalsIgnoreCase(s.substr(nameStart, nameEnd - nameStart), "script");
        size_t close = findIgnoreCase(s, script ? "</script" : "</style", pos);
        if (close == npos) return out;
        pos = scan = close;
        break;
      }
      case Element::kRcData: {
        bool title = equalsIgnoreCase(s.substr(nameStart, nameEnd - nameStart), "title");
        size_t close = findIgnoreCase(s, title ? "</title" : "</textarea", pos);
        if (close == npos) close = n;
        out.append(s, pos, close - pos);
        pos = scan = close;
        break;
      }
    }
  }
  if (pos < n) out.append(s, pos, n - pos);
  return out;
}

}  // namespace documents
