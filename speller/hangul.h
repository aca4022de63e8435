// Hangul syllables and their jamo: a syllable is an initial consonant, a
// medial vowel and an optional final consonant, by Unicode's arithmetic
// (U+AC00 + (initial * 21 + medial) * 28 + final). Pure functions,
// thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace speller::hangul {

// Jamo as indices: initial 0..18 (ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ),
// medial 0..20 (ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ),
// final 0..27 (0 none, then ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ
// ㅎ).
struct Jamo {
  int initial = 0;
  int medial = 0;
  int final = 0;
};

inline constexpr int kFinalNone = 0;
inline constexpr int kFinalN = 4;    // ㄴ
inline constexpr int kFinalL = 8;    // ㄹ
inline constexpr int kFinalS = 19;   // ㅅ
inline constexpr int kFinalSs = 20;  // ㅆ
inline constexpr int kFinalH = 27;   // ㅎ

bool isSyllable(char32_t c);
// REQUIRES: isSyllable(c).
Jamo decompose(char32_t c);
char32_t compose(const Jamo& jamo);

// Every Hangul syllable is three bytes in UTF-8; these read and write one.
// nullopt when s does not start with a syllable.
std::optional<char32_t> syllableAt(std::string_view s, size_t offset);
std::string utf8(char32_t c);

// The jamo of the last syllable of word, or nullopt when word does not end
// with one.
std::optional<Jamo> lastJamo(std::string_view word);
// word with its last syllable's final consonant replaced.
// REQUIRES: word ends with a syllable.
std::string withLastFinal(std::string_view word, int final);

}  // namespace speller::hangul
