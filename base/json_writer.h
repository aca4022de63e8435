// The compact JSON form that every reply and result file uses.
//
// Strings escape '"' and '\\', write \n \r \t, other control characters as
// \u00xx (lower-case hex), '<' '>' '&' as \u003c \u003e \u0026, U+2028 and
// U+2029 as \u2028 \u2029, and each byte that is not part of valid UTF-8 as
// \ufffd. Everything else is written as itself.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Appends s as a quoted JSON string.
void appendJsonString(std::string& out, std::string_view s);

// {"k":"v",...} with keys in sorted order and no blanks.
std::string writeJsonMap(const std::map<std::string, std::string>& map);

// [{...},{...}] of such maps, in the given order; [] for none.
std::string writeJsonMapList(const std::vector<std::map<std::string, std::string>>& maps);

}  // namespace base
