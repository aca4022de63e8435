// The lines of an SRT document and the two line forms that structure it,
// shared by the SRT reader, the keep form and the kind detector.
//
// - A time line: a time, "-->" and a time, with any spaces or tabs around
//   the arrow; after the second time only white space, or white space and
//   anything (position coordinates such as "X1:40 X2:600"). A time is
//   H:MM:SS,mmm: hours of 1 to 3 digits, minutes and seconds of 1 or 2,
//   milliseconds of 1 to 3 after a comma or a dot. Nothing may precede the
//   first time, so a space before it makes the line text.
// - An index line: digits, then nothing but spaces or tabs.
// A document's lines end at each LF, with one CR before it dropped; a
// document that holds no LF but a CR has CR line ends (old Mac tools) and is
// cut at each CR. Either way one CR at the very end of the text goes too, and
// a line may take at most 65,536 bytes with its line end: scanning stops at
// the first longer one, as line_scanner.h says. Pure; any thread.
#pragma once

#include <string_view>

#include "documents/line_scanner.h"

namespace documents {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool isSrtTimeLine(std::string_view line);
bool isSrtIndexLine(std::string_view line);

// True for a document whose lines end with a bare CR.
bool hasCrLineEnds(std::string_view text);

// The lines of text by the rules above.
ScannedLines scanSrtLines(std::string_view text);

}  // namespace documents
