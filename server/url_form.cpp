#include "server/url_form.h"

#include <cstring>
#include <unordered_set>

#include "base/utf8.h"

namespace server {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of `count` hex digits at s[at], or -1.
int hexAt(std::string_view s, size_t at, size_t count) {
  if (at + count > s.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    int digit = hexValue(s[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Calls fn with each non-empty trimmed piece of s between separators.
template <typename Fn>
void eachPiece(std::string_view s, char separator, Fn fn) {
  while (true) {
    const void* found = s.empty() ? nullptr : std::memchr(s.data(), separator, s.size());
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - s.data()) : s.size();
    std::string_view piece = trimBlanks(s.substr(0, end));
    if (!piece.empty()) fn(piece);
    if (!found) return;
    s.remove_prefix(end + 1);
  }
}

}  // namespace

std::string decodeUrlPiece(std::string_view piece) {
  std::string out;
  out.reserve(piece.size());
  size_t i = 0;
  while (i < piece.size()) {
    // The run up to the next escape or '+' goes over whole.
    size_t run = i;
    while (run < piece.size() && piece[run] != '%' && piece[run] != '+') ++run;
    out.append(piece.data() + i, run - i);
    i = run;
    if (i == piece.size()) break;
    if (piece[i] == '+') {
      out += ' ';
      ++i;
    } else if (i + 1 < piece.size() && piece[i + 1] == 'u') {
      int unit = hexAt(piece, i + 2, 4);
      if (unit < 0) {
        out += '%';
        ++i;
      } else {
        if (unit < 0xD800 || unit >= 0xE000) base::appendUtf8(out, static_cast<char32_t>(unit));
        i += 6;
      }
    } else {
      int byte = i + 1 < piece.size() ? hexAt(piece, i + 1, 2) : -1;
      if (byte < 0) {
        out += '%';
        ++i;
      } else {
        out += static_cast<char>(byte);
        i += 3;
      }
    }
  }
  return out;
}

void parseUrlEncoded(std::string_view text, std::multimap<std::string, std::string>& fields) {
  std::unordered_set<std::string_view> seen;
  eachPiece(text, '&', [&](std::string_view field) {
    if (!seen.insert(field).second) return;
    std::string_view key, value;
    eachPiece(field, '=', [&](std::string_view piece) {
      if (key.empty()) {
        key = piece;
      } else {
        value = piece;
      }
    });
    if (!key.empty()) fields.emplace(decodeUrlPiece(key), decodeUrlPiece(value));
  });
}

}  // namespace server
