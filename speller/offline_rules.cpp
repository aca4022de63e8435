#include "speller/offline_rules.h"

#include <array>

#include "speller/hangul.h"
#include "speller/offline_rules_internal.h"
#include "speller/offline_split.h"

namespace speller {
namespace rules {

std::optional<Word> Context::before(size_t back) const {
  if (back > index) return std::nullopt;
  for (size_t i = index - back; i < index; ++i) {
    if (words[i].clauseEnd) return std::nullopt;
  }
  return words[index - back];
}

std::optional<Word> Context::after(size_t ahead) const {
  if (index + ahead >= words.size()) return std::nullopt;
  for (size_t i = index; i < index + ahead; ++i) {
    if (words[i].clauseEnd) return std::nullopt;
  }
  return words[index + ahead];
}

bool endsWith(std::string_view s, std::string_view tail) { return s.ends_with(tail); }
bool startsWith(std::string_view s, std::string_view head) { return s.starts_with(head); }

bool isOneOf(std::string_view s, std::initializer_list<std::string_view> list) {
  return isOneOf(s, std::span<const std::string_view>(list.begin(), list.size()));
}

bool isOneOf(std::string_view s, std::span<const std::string_view> list) {
  for (std::string_view item : list) {
    if (s == item) return true;
  }
  return false;
}

std::string_view lastPiece(std::string_view word) {
  size_t space = word.rfind(' ');
  return space == std::string_view::npos ? word : word.substr(space + 1);
}

int lastFinal(std::string_view word) {
  std::optional<hangul::Jamo> jamo = hangul::lastJamo(word);
  return jamo ? jamo->final : -1;
}

}  // namespace rules

namespace {

using rules::Context;
using rules::Rewrite;
using rules::Word;

bool isClauseEnd(char32_t c) {
  switch (c) {
    case '.':
    case '?':
    case '!':
    case ',':
    case '~':
    case '\n':
    case '\r':
    case U'…':
    case U'↵':
      return true;
    default:
      return false;
  }
}

bool isLetterOrDigit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x3130;
}

std::vector<Word> wordsOf(std::string_view text) {
  std::vector<Word> words;
  size_t at = 0;
  while (at < text.size()) {
    CodePoint c = firstCodePoint(text.substr(at));
    if (!hangul::isSyllable(c.value)) {
      at += c.length;
      continue;
    }
    Word word;
    word.begin = at;
    word.afterDigit = at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9';
    while (at < text.size() && hangul::syllableAt(text, at)) at += 3;
    word.text = text.substr(word.begin, at - word.begin);
    // What follows, up to the next letter or digit.
    size_t next = at;
    bool spacesOnly = true;
    word.clauseEnd = true;
    while (next < text.size()) {
      CodePoint d = firstCodePoint(text.substr(next));
      if (isLetterOrDigit(d.value)) {
        if (!hangul::isSyllable(d.value)) spacesOnly = false;
        word.clauseEnd = false;
        break;
      }
      if (isClauseEnd(d.value)) break;
      if (d.value != ' ') spacesOnly = false;
      next += d.length;
    }
    word.spacesAfter = !word.clauseEnd && spacesOnly && next > at;
    words.push_back(word);
  }
  return words;
}

constexpr std::array<rules::WordRule, 6> kStages = {
    rules::wholeWords,  rules::counters, rules::boundNouns,
    rules::auxiliaries, rules::endings,  rules::confusions,
};

std::optional<Rewrite> rewriteWord(const Context& context) {
  std::string text(context.word().text);
  std::optional<Rewrite> result;
  for (rules::WordRule stage : kStages) {
    std::optional<Rewrite> step = stage(text, context);
    if (!step || step->text == text) continue;
    if (!result) result = Rewrite{{}, false, step->rule};
    result->spelling = result->spelling || step->spelling;
    text = std::move(step->text);
  }
  if (result) result->text = std::move(text);
  return result;
}

}  // namespace

std::vector<RuleFix> ruleFixes(std::string_view text, const SpellFunction& spell) {
  std::vector<Word> words = wordsOf(text);
  std::vector<std::optional<Rewrite>> rewrites(words.size());
  for (size_t i = 0; i < words.size(); ++i) rewrites[i] = rewriteWord(Context{words, i, spell});
  auto textOf = [&](size_t i) -> std::string_view {
    return rewrites[i] ? std::string_view(rewrites[i]->text) : words[i].text;
  };
  std::vector<std::optional<std::string_view>> joins(words.size());
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (!words[i].spacesAfter) continue;
    std::string_view next = i + 2 < words.size() && !words[i + 1].clauseEnd ? words[i + 2].text : "";
    joins[i] = rules::joinRule(textOf(i), words[i + 1].text, next);
  }

  std::vector<RuleFix> fixes;
  for (size_t first = 0; first < words.size();) {
    size_t last = first;
    while (last + 1 < words.size() && joins[last]) ++last;
    RuleFix fix;
    bool changed = last > first;
    bool spelling = false;
    for (size_t i = first; i <= last; ++i) {
      fix.replacement += textOf(i);
      if (rewrites[i]) {
        if (fix.rule.empty()) fix.rule = rewrites[i]->rule;
        changed = true;
        spelling = spelling || rewrites[i]->spelling;
      }
    }
    if (fix.rule.empty() && last > first) fix.rule = *joins[first];
    if (changed) {
      fix.begin = words[first].begin;
      fix.end = words[last].begin + words[last].text.size();
      fix.mark = spelling ? Mark::kSpelling : Mark::kSpacing;
      fixes.push_back(std::move(fix));
    }
    first = last + 1;
  }
  return fixes;
}

}  // namespace speller
