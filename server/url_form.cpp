/*
 * Decodes URL-encoded text into key/value fields. parseUrlEncoded cuts the text with eachPiece at
 * '&' and each field again at '=', then passes the key and value to decodeUrlPiece, which turns
 * escapes and '+' into bytes. Both hex readers share one table built at compile time, so checking
 * a digit is a single lookup.
 */
#include "server/url_form.h"

#include <array>
#include <cstring>
#include <unordered_set>

#include "base/utf8.h"

namespace server {
namespace {

// Each byte's value as a hex digit, or -1.
constexpr std::array<signed char, 256> kHexDigits = [] {
  // Every byte starts as -1, so only the 22 characters set below count as digits, and upper and
  // lower case give the same value.
  std::array<signed char, 256> digits{};
  digits.fill(-1);
  for (int c = '0'; c <= '9'; ++c) digits[c] = static_cast<signed char>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) digits[c] = static_cast<signed char>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) digits[c] = static_cast<signed char>(c - 'a' + 10);
  return digits;
}();

// The value of `count` hex digits at s[at], or -1.
int hexAt(std::string_view s, size_t at, size_t count) {
  if (at + count > s.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    const int digit = kHexDigits[static_cast<unsigned char>(s[i])];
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
    // With no separator left, the rest of s is the last piece; an empty s gives one empty piece,
    // which is skipped, and ends the loop.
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
    // Escaped bytes one after another, as every non-ASCII text comes.
    while (i + 2 < piece.size() && piece[i] == '%') {
      const int hi = kHexDigits[static_cast<unsigned char>(piece[i + 1])];
      const int lo = kHexDigits[static_cast<unsigned char>(piece[i + 2])];
      if (hi < 0 || lo < 0) break;
      out += static_cast<char>(hi * 16 + lo);
      i += 3;
    }
    if (i == piece.size() || (piece[i] != '%' && piece[i] != '+')) continue;
    if (piece[i] == '+') {
      out += ' ';
      ++i;
    } else if (i + 1 < piece.size() && piece[i + 1] == 'u') {
      int unit = hexAt(piece, i + 2, 4);
      // A %u without four hex digits keeps its '%' as a literal and resumes right after it, so "%u
      // C5%" comes out unchanged.
      if (unit < 0) {
        out += '%';
        ++i;
      } else {
        // A unit from 0xD800 to 0xDFFF is a surrogate and writes nothing, yet its six characters
        // are still consumed: "%uD800z" gives "z".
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
  // The set holds views into text and compares whole trimmed fields, so "a=1&a=2&a=1" keeps a → 1
  // and a → 2.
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
    // A field whose pieces are all empty, such as "=", has no key and adds nothing. Entries
    // already in fields stay, and equal keys keep their insertion order.
    if (!key.empty()) fields.emplace(decodeUrlPiece(key), decodeUrlPiece(value));
  });
}

}  // namespace server
