// The parts of ruleFixes (offline_rules.h): the words a text is read as, and
// the rules by kind, each in its own file. Pure functions, thread-safe.
//
// A word is a run of Hangul syllables. Word rules rewrite one word, in
// stages (tables, spacing, endings, confusions), each stage seeing what the
// stages before it left; a rewritten word may hold spaces. A join rule
// removes the spaces between two words.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "speller/offline_rules.h"

namespace speller::rules {

struct Word {
  std::string_view text;
  size_t begin = 0;          // byte offset in the text
  bool afterDigit = false;   // glued to a digit before it: 3년만에
  bool clauseEnd = false;    // . ? ! , ~ … or a line's or the text's end follows
  bool spacesAfter = false;  // only spaces (at least one) up to the next word
};

// What a word rule sees: the words around it, as they stand in the text.
struct Context {
  const std::vector<Word>& words;
  size_t index;
  const SpellFunction& spell;

  const Word& word() const { return words[index]; }
  // The word `back` places before (1 = the one just before) when no clause
  // end lies between; nullopt otherwise.
  std::optional<Word> before(size_t back) const;
  // The word `ahead` places after within the clause, likewise.
  std::optional<Word> after(size_t ahead) const;
};

// A word rule's answer: the word rewritten, whether letters changed (red)
// or only spaces (green), and the rule behind it.
struct Rewrite {
  std::string text;
  bool spelling = false;
  std::string_view rule;
};
using WordRule = std::optional<Rewrite> (*)(std::string_view word, const Context& context);

// A row of a word table: the wrong form, the right one, the rule.
struct Row {
  std::string_view wrong;
  std::string_view right;
  std::string_view rule;
};

// Whole words (a table row's wrong form, alone or before a particle).
const std::vector<Row>& wordTable();
std::optional<Rewrite> wholeWords(std::string_view word, const Context& context);

// Spacing: numbers and counters, bound nouns, auxiliary verbs, 안 돼.
std::optional<Rewrite> counters(std::string_view word, const Context& context);
std::optional<Rewrite> boundNouns(std::string_view word, const Context& context);
std::optional<Rewrite> auxiliaries(std::string_view word, const Context& context);

// Endings: 되/돼, -에요/-예요, -ㄹ게, -고요, 안/않.
std::optional<Rewrite> endings(std::string_view word, const Context& context);

// Real words in the wrong place, told apart by the words before them.
std::optional<Rewrite> confusions(std::string_view word, const Context& context);

// The rule that joins right to left (a particle or the copula written
// apart), or nullopt; next is the word after right ("" for none).
std::optional<std::string_view> joinRule(std::string_view left, std::string_view right,
                                         std::string_view next);

// Small helpers over UTF-8 words of Hangul syllables.
bool endsWith(std::string_view s, std::string_view tail);
bool startsWith(std::string_view s, std::string_view head);
bool isOneOf(std::string_view s, std::initializer_list<std::string_view> list);
bool isOneOf(std::string_view s, std::span<const std::string_view> list);
// The last (space-separated) piece of a rewritten word.
std::string_view lastPiece(std::string_view word);
// Final consonant of the last syllable, or -1 when there is none to read.
int lastFinal(std::string_view word);

// Rule names.
inline constexpr std::string_view kRuleParticle = "한글 맞춤법 제41항 (조사는 붙여 씀)";
inline constexpr std::string_view kRuleBoundNoun = "한글 맞춤법 제42항 (의존 명사는 띄어 씀)";
inline constexpr std::string_view kRuleCounter = "한글 맞춤법 제43항 (단위 명사는 띄어 씀)";
inline constexpr std::string_view kRuleAuxiliary = "한글 맞춤법 제47항 (-지/-고 뒤 보조 용언은 띄어 씀)";
inline constexpr std::string_view kRuleWordSpacing = "한글 맞춤법 제2항 (단어는 띄어 씀)";
inline constexpr std::string_view kRuleDwae = "한글 맞춤법 제35항 붙임 2 (되어→돼)";
inline constexpr std::string_view kRuleYeyo = "표준어 규정 제26항 (-이에요, 받침 없는 말 뒤 -예요)";
inline constexpr std::string_view kRuleGe = "한글 맞춤법 제53항 (-ㄹ게, -ㄹ걸 예사소리)";
inline constexpr std::string_view kRuleGoyo = "표준국어대사전 '-고요' (-구요는 비표준)";
inline constexpr std::string_view kRuleDeun = "한글 맞춤법 제56항 (선택은 -든지, 지난 일은 -던)";
inline constexpr std::string_view kRuleAn = "한글 맞춤법 제39항 (않- = 아니하-; 부정 부사는 안)";

}  // namespace speller::rules
