// The line-break mark U+21B5 (↵). Inside one subtitle text it stands for a
// line break everywhere between the readers, the checker, the page and the
// savers, so that one subtitle is always one line of text.
#pragma once

#include <string_view>

namespace documents {
inline constexpr std::string_view kLineBreakMark = "\xE2\x86\xB5";
}
