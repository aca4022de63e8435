#include "speller/hangul.h"

namespace speller::hangul {
namespace {

constexpr char32_t kFirst = 0xAC00;
constexpr char32_t kLast = 0xD7A3;

}  // namespace

bool isSyllable(char32_t c) { return c >= kFirst && c <= kLast; }

Jamo decompose(char32_t c) {
  int index = static_cast<int>(c - kFirst);
  return {index / (21 * 28), index / 28 % 21, index % 28};
}

char32_t compose(const Jamo& jamo) {
  return kFirst + static_cast<char32_t>((jamo.initial * 21 + jamo.medial) * 28 + jamo.final);
}

std::optional<char32_t> syllableAt(std::string_view s, size_t offset) {
  if (offset + 3 > s.size()) return std::nullopt;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[offset + i]); };
  if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80) {
    return std::nullopt;
  }
  char32_t c = (char32_t{byte(0)} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (byte(2) & 0x3F);
  if (!isSyllable(c)) return std::nullopt;
  return c;
}

std::string utf8(char32_t c) {
  std::string out;
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

std::optional<Jamo> lastJamo(std::string_view word) {
  if (word.size() < 3) return std::nullopt;
  std::optional<char32_t> c = syllableAt(word, word.size() - 3);
  if (!c) return std::nullopt;
  return decompose(*c);
}

std::string withLastFinal(std::string_view word, int final) {
  Jamo jamo = *lastJamo(word);
  jamo.final = final;
  std::string out(word.substr(0, word.size() - 3));
  out += utf8(compose(jamo));
  return out;
}

}  // namespace speller::hangul
