// SRT documents (work type "srt"): reading, the eligible texts, writing and
// applying edited values. The saver is in savers.h.
//
// Reading cuts the text into lines (srt_lines.h: LF or CR-only line ends) and
// takes entries of an index line, a time line and text lines up to the next
// empty line. An entry whose first line is a time line has no index line
// (documents made without them). Inside the text lines an index line followed
// by a time line starts the next entry even without an empty line before it,
// and so does a time line in an entry without an index line; a line of
// digits followed by anything else stays text. Empty lines where an entry is
// expected are passed over, so blank lines at the end or between entries add
// nothing. A line of nothing but white space (space, tab, CR, form feed,
// vertical tab) counts as empty wherever an empty line ends a subtitle. A
// UTF-8 mark at the start of the text is no part of the first entry. The text
// lines are joined with the line-break mark U+21B5, each "<br>" becomes the
// mark, and the tag stripper removes the markup. Index and time lines are
// kept as read; the line after an index line is the time line whatever it
// holds.
// Writing puts back the mark when the document had one, then every entry as
// its index line (when it has one), time line, the text with "<br>" for each
// mark, and an empty line, all with CR LF. A text that would read as a time
// line in an entry without an index line is written with a space before it.
// Errors: "time info read error" when the lines end, or a line of 65,536 bytes
// or more stands, where a time or text line is expected; "data is empty" when
// there is no entry. A too-long line where an entry is expected ends the
// document there. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/line_break.h"
#include "documents/line_scanner.h"
#include "documents/srt_lines.h"

namespace documents {

struct srtTags {
  std::string Idx;    // the index line as read; empty for an entry without one
  std::string Tline;  // the time line, as read
  std::string Text;   // the text, line breaks as U+21B5, markup stripped
};

// Where an entry stands among the scanned lines: its time line is
// lines[tline], its index line lines[tline - 1] when indexed, its text lines
// [textBegin, textEnd) with textBegin == tline + 1.
struct srtEntryLines {
  size_t tline;
  bool indexed;
  size_t textBegin, textEnd;
};

// The entries of text by the rules above, as places among scanned's lines
// (scanSrtLines; the lines point into text, after its mark).
[[nodiscard]] base::Result<std::vector<srtEntryLines>> scanSRTEntries(std::string_view text,
                                                                      ScannedLines& scanned);

// True for a line that ends a subtitle: empty or white space only.
bool isBlankSrtLine(std::string_view line);

struct srtParser {
  std::vector<srtTags> subs;
  bool mark = false;  // the text began with a UTF-8 mark

  // The document as text, CR LF line ends.
  std::string getResult() const;
};

[[nodiscard]] base::Result<srtParser> newSRTParser(std::string_view text);

// The eligible texts of a decoded document: the Text of every entry, without
// making srtParser's entries (a subtitle without markup is copied as is).
[[nodiscard]] base::Result<base::TextList> srtTextList(std::string_view utf8Text);
// The same as separate strings.
[[nodiscard]] base::Result<std::vector<std::string>> srtEligibleTexts(std::string_view utf8Text);

// The decoded document with value i put into entry i (entries without a
// value keep their text, surplus values are ignored), written out.
// Errors: those of newSRTParser.
[[nodiscard]] base::Result<std::string> applySrtValues(std::string_view utf8Text,
                                                       const std::vector<std::string_view>& values);

}  // namespace documents
