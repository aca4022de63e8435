// Small ASCII text helpers that several layers share. Pure functions, safe
// from any thread.
#pragma once

#include <string>
#include <string_view>

namespace base {

// c with A-Z turned into a-z; every other byte unchanged.
char toLowerAscii(char c);

// s with A-Z turned into a-z.
std::string toLowerAscii(std::string_view s);

// True when a and b are equal with A-Z and a-z taken as the same.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Appends text with every occurrence of from (non-empty) replaced by to, left
// to right.
void appendReplacingAll(std::string& out, std::string_view text, std::string_view from,
                        std::string_view to);

// text with every occurrence of from (non-empty) replaced by to, left to right.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace base
