// What the offline checker makes of one word the dictionary does not take.
// Pure functions, thread-safe; the dictionary is reached through the
// callbacks.
//
// Order, first match wins:
//  1. spacing (green, filled in): the word cut before bound nouns, fewest
//     cuts first, taken only when every piece passes: the spacing rule for
//     bound nouns, blanks added and nothing else changed;
//  2. spelling (red, shown only): the first of the word's jamo neighbours
//     that passes (nearWord, offline_jamo.h);
//  3. spacing (green, shown only): as 1, with cuts before forms of 있다/없다
//     as well (어의 없다 passes, but 어이없다 was meant);
//  4. spacing (green, shown only): the word in two halves that both pass,
//     the longest first half first;
//  5. none (violet): the word stays as it is.
// The dictionary's own suggestion search is never asked: it takes a tenth
// of a second to a second a word, and what it could add within the limits
// of what may be shown (one jamo edit, or a listed confusion and one more,
// or blanks alone) is found above.
// A bound-noun cut follows a syllable ending in ㄴ or ㄹ (an adnominal form:
// 할, 먹을, 한, 하는; not the determiner 웬), or -기 before 때문; the piece
// after it is one of 수 것 거 데 줄 지 바 뿐 만큼 듯 때문 때, alone or with
// a particle (수가, 데가, 것이, 때문에); 지 only with a particle.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace speller {

enum class Mark { kSpelling, kSpacing, kNoSuggestion };

struct Correction {
  Mark mark;
  std::string text;  // the word to show; the word itself for kNoSuggestion
  // Whether the edit field starts with text: only for a rule's fix, never
  // for a dictionary's guess.
  bool fill = false;
};

using SpellFunction = std::function<bool(const std::string&)>;
// REQUIRES: word is made of Hangul syllables and does not pass spell.
Correction chooseCorrection(const std::string& word, const SpellFunction& spell);

}  // namespace speller
