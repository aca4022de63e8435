// Words as jamo: each Hangul syllable is an initial, a medial and a final
// (possibly none), and two words are near when few of those differ. The
// offline checker's suggestions come from here alone. Pure functions,
// thread-safe.
//
// One jamo edit replaces one initial, one medial or one final (a final may
// be added or dropped). The listed confusions are the jamo that speakers mix
// up: medials ㅐ/ㅔ, ㅒ/ㅖ, ㅚ/ㅙ/ㅞ, ㅓ/ㅗ, ㅢ/ㅣ; initials ㅈ/ㅉ, ㄱ/ㄲ, ㄷ/ㄸ,
// ㅂ/ㅃ, ㅅ/ㅆ; finals ㅅ/ㅆ.
#pragma once

#include <optional>
#include <string>

#include "speller/offline_ranking.h"

namespace speller {

// The most spell() calls nearWord makes for one word.
inline constexpr int kMaxCandidateLookUps = 2000;

// The first word the dictionary takes among the word's candidates, in this
// order: each single listed confusion, each other single jamo edit, then
// each listed confusion together with one more jamo edit; syllables left to
// right. nullopt when none passes within kMaxCandidateLookUps.
// REQUIRES: word is made of Hangul syllables.
std::optional<std::string> nearWord(const std::string& word, const SpellFunction& spell);

}  // namespace speller
