#include "speller/offline_split.h"

#include "base/utf8.h"
#include "speller/hangul.h"

namespace speller {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Letters and digits: the scripts a subtitle may hold. Everything else
// (punctuation, symbols, arrows, spaces, emoji) separates words.
bool isWordChar(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || isAsciiLetter(static_cast<char>(c));
  return (inRange(c, 0x00C0, 0x024F) && c != 0x00D7 && c != 0x00F7)   // Latin
         || inRange(c, 0x0370, 0x04FF)                                // Greek, Cyrillic
         || inRange(c, 0x1100, 0x11FF)                                // Hangul jamo
         || inRange(c, 0x3040, 0x30FF)                                // kana
         || inRange(c, 0x3131, 0x318E)                                // compatibility jamo
         || inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x4E00, 0x9FFF)  // hanja
         || inRange(c, 0xA960, 0xA97F) || hangul::isSyllable(c) || inRange(c, 0xD7B0, 0xD7FF) ||
         inRange(c, 0xF900, 0xFAFF)  // hanja
         || inRange(c, 0xFF10, 0xFF19) || inRange(c, 0xFF21, 0xFF3A) ||
         inRange(c, 0xFF41, 0xFF5A);  // full-width letters and digits
}

bool allHangul(std::string_view word) {
  while (!word.empty()) {
    CodePoint c = firstCodePoint(word);
    if (!hangul::isSyllable(c.value)) return false;
    word.remove_prefix(c.length);
  }
  return true;
}

// The length of the tag at the start of text, or 0 when text does not start
// with one.
size_t tagLength(std::string_view text) {
  if (text.size() < 3 || text[0] != '<') return 0;
  char next = text[1] == '/' ? text[2] : text[1];
  if (!isAsciiLetter(next) && text[1] != '!') return 0;
  char quote = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return 0;
}

}  // namespace

CodePoint firstCodePoint(std::string_view s) {
  if (s.empty()) return {0, 0};
  size_t length = base::validUtf8SequenceLength(s);
  if (length == 0) return {0xFFFD, 1};
  auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
  char32_t value = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) value = (value << 6) | (byte(i) & 0x3F);
  return {value, length};
}

std::vector<TextPiece> splitForLookUp(std::string_view text) {
  std::vector<TextPiece> pieces;
  // Pieces that are not looked up merge with the one before of their kind.
  auto add = [&](size_t start, size_t end, bool lookUp) {
    if (!lookUp && !pieces.empty() && !pieces.back().lookUp) {
      pieces.back().text =
          text.substr(start - pieces.back().text.size(), end - start + pieces.back().text.size());
    } else {
      pieces.push_back({text.substr(start, end - start), lookUp});
    }
  };
  size_t at = 0;
  while (at < text.size()) {
    size_t start = at;
    if (size_t tag = tagLength(text.substr(at))) {
      at += tag;
      add(start, at, false);
      continue;
    }
    CodePoint c = firstCodePoint(text.substr(at));
    if (!isWordChar(c.value)) {
      at += c.length;
      add(start, at, false);
      continue;
    }
    bool hangulOnly = true;
    size_t digitsEnd = start;  // the end of the word's leading ASCII digits
    while (at < text.size() && isWordChar(c.value)) {
      if (c.value >= '0' && c.value <= '9' && digitsEnd == at) digitsEnd = at + 1;
      hangulOnly = hangulOnly && hangul::isSyllable(c.value);
      at += c.length;
      c = firstCodePoint(text.substr(at));
    }
    const bool afterPercent =
        start > 0 && text[start - 1] == '%' && start >= 2 && text[start - 2] >= '0' && text[start - 2] <= '9';
    if (digitsEnd > start && digitsEnd < at && allHangul(text.substr(digitsEnd, at - digitsEnd))) {
      add(start, digitsEnd, false);
      add(digitsEnd, at, true);
      pieces.back().afterNumber = true;
      continue;
    }
    add(start, at, hangulOnly);
    if (hangulOnly && afterPercent) pieces.back().afterNumber = true;
  }
  return pieces;
}

}  // namespace speller
