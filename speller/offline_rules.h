// The rules of Korean spelling and spacing that the offline checker applies
// to a whole text before any word of it is looked up in the dictionary: many
// wrong forms are words the dictionary takes (되요, 되서, 한국인 입니다).
// Each fix names the rule behind it. Pure functions, thread-safe; the
// dictionary is reached through the callback alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "speller/offline_ranking.h"

namespace speller {

struct RuleFix {
  // The bytes [begin, end) of the text that the fix replaces; they may span
  // several words and the spaces between them.
  size_t begin = 0;
  size_t end = 0;
  std::string replacement;      // UTF-8
  Mark mark = Mark::kSpelling;  // kSpelling (red) or kSpacing (green)
  std::string_view rule;        // the rule's short name, for reports and tests
};

// The fixes for text, sorted by begin and never overlapping. spell tells
// whether the dictionary takes a word; a rule uses it to confirm a join or a
// cut it is unsure of.
std::vector<RuleFix> ruleFixes(std::string_view text, const SpellFunction& spell);

}  // namespace speller
