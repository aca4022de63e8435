// The line-break mark U+21B5 (↵). Inside one subtitle text it stands for a
// line break everywhere between the readers, the checker, the page and the
// savers, so that one subtitle is always one line of text. The SRT and SMI
// documents write "<br>" for it and read "<br>" as it.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace documents {

inline constexpr std::string_view kLineBreakMark = "\xE2\x86\xB5";

// The markup that SRT and SMI documents write for the line-break mark.
inline constexpr std::string_view kBrTag = "<br>";

// text with every "<br>" replaced by the mark.
inline std::string brToMark(std::string_view text) {
  return base::replaceAll(text, kBrTag, kLineBreakMark);
}

// Appends text with every mark replaced by "<br>".
inline void appendMarkToBr(std::string& out, std::string_view text) {
  base::appendReplacingAll(out, text, kLineBreakMark, kBrTag);
}

}  // namespace documents
