#include "speller/offline_rules.h"

namespace speller {

std::vector<RuleFix> ruleFixes(std::string_view, const SpellFunction&) { return {}; }

}  // namespace speller
