/*
 * Trims Unicode white space from both ends of a view, and appends text escaped for XML. Markup
 * characters, quotes, tab, newline and carriage return become references. Invalid UTF-8 bytes,
 * U+FFFE, U+FFFF and other C0 controls become U+FFFD. Unchanged bytes are copied in runs.
 */
#include "documents/xml_text.h"

#include "base/utf8.h"

namespace documents {
namespace {

bool isAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of the white-space character that starts s, or 0.
size_t spaceAtStart(std::string_view s) {
  if (s.empty()) return 0;
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (isAsciiSpace(b(0))) return 1;
  if (s.size() >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (s.size() < 3) return 0;
  if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
  if (b(0) == 0xE2 && b(1) == 0x80 &&
      (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF) && b(2) >= 0x80) {
    return 3;  // U+2000-U+200A, U+2028, U+2029, U+202F
  }
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

// Length of the white-space character that ends s, or 0.
size_t spaceAtEnd(std::string_view s) {
  // Tries suffixes of one, two and three bytes and takes the first that is one whole space
  // character. For "a" followed by C2 A0, the one-byte suffix gives 0 and the two-byte suffix
  // gives 2.
  for (size_t len = 1; len <= 3 && len <= s.size(); ++len) {
    if (spaceAtStart(s.substr(s.size() - len)) == len) return len;
  }
  return 0;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string_view trimUnicodeSpace(std::string_view s) {
  while (size_t n = spaceAtStart(s)) s.remove_prefix(n);
  while (size_t n = spaceAtEnd(s)) s.remove_suffix(n);
  return s;
}

void appendXmlEscaped(std::string& out, std::string_view s) {
  size_t run = 0;  // start of the bytes not yet copied
  size_t i = 0;
  auto put = [&](std::string_view with, size_t consumed) {
    out.append(s.data() + run, i - run);
    out.append(with);
    i += consumed;
    run = i;
  };
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t len = base::validUtf8SequenceLength(s.substr(i));
      // An invalid byte costs one byte only, so the next byte is examined afresh.
      if (len == 0) {
        put(kReplacement, 1);
      } else if (len == 3 && base::decodeUtf8Sequence(s.substr(i), 3) >= 0xFFFE) {
        put(kReplacement, 3);  // U+FFFE, U+FFFF (surrogates are not valid UTF-8)
      } else {
        i += len;
      }
      continue;
    }
    switch (c) {
      case '&': put("&amp;", 1); break;
      case '<': put("&lt;", 1); break;
      case '>': put("&gt;", 1); break;
      case '"': put("&#34;", 1); break;
      case '\'': put("&#39;", 1); break;
      case '\t': put("&#x9;", 1); break;
      case '\n': put("&#xA;", 1); break;
      case '\r': put("&#xD;", 1); break;
      default:
        // Other bytes below 0x20 are not XML 1.0 characters even as references; 0x7F is kept.
        if (c < 0x20) {
          put(kReplacement, 1);
        } else {
          ++i;
        }
    }
  }
  out.append(s.data() + run, s.size() - run);
}

}  // namespace documents
