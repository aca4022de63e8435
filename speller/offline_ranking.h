// Which correction the offline checker takes for one misspelled word. Pure
// functions, thread-safe; the dictionary is reached through the callbacks.
//
// Order, first match wins:
//  1. spacing (green): the first of the dictionary's suggestions that only
//     inserts one space before a bound noun, with both halves passing;
//  2. spelling (red): the dictionary's first suggestion when it mends the
//     word whole, changing one syllable (어의없다 -> 어이없다);
//  3. spacing (green): the word cut before bound nouns and before forms of
//     있다/없다, fewest cuts first, taken only when every piece passes;
//  4. spelling (red): the dictionary's first suggestion;
//  5. none (violet): the word stays as it is.
// A bound-noun cut follows a syllable ending in ㄴ or ㄹ (an adnominal form:
// 할, 먹을, 한, 하는; not the determiner 웬), or -기 before 때문; the piece
// after it is one of 수 것 거 데 줄 지 바 뿐 만큼 듯 때문 때, alone or with
// a particle (수가, 데가, 것이, 때문에); 지 only with a particle. Other
// space-only suggestions keep their place: "안되요" gets "안돼요", not
// "안 되요".
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace speller {

enum class Mark { kSpelling, kSpacing, kNoSuggestion };

struct Correction {
  Mark mark;
  std::string text;  // the word to show; the word itself for kNoSuggestion
};

using SpellFunction = std::function<bool(const std::string&)>;

// REQUIRES: word is made of Hangul syllables and does not pass spell.
Correction chooseCorrection(const std::string& word, const std::vector<std::string>& suggestions,
                            const SpellFunction& spell);

}  // namespace speller
