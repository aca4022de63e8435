// SRT documents (work type "srt"): reading, the eligible texts, writing and
// applying edited values. The saver is in savers.h.
//
// Reading cuts the text into lines (line_scanner.h; one CR at the very end of
// the text goes too) and takes entries of an index line, a time line and text
// lines up to the next empty line. Empty lines where an index line is expected
// are passed over, so blank lines at the end or between entries add nothing.
// A line of nothing but white space (space, tab, CR, form feed, vertical tab)
// counts as empty wherever an empty line ends a subtitle. The text lines are
// joined with the line-break mark U+21B5, each "<br>" becomes the mark, and
// the tag stripper removes the markup. Index and time lines are kept as read.
// Writing puts every entry back as index, time line, the text with "<br>" for
// each mark, and an empty line, all with CR LF.
// Errors: "time info read error" when the lines end, or a line of 65,536 bytes
// or more stands, where a time or text line is expected; "data is empty" when
// there is no entry. A too-long line where an index line is expected ends the
// document there. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/line_break.h"
#include "documents/line_scanner.h"

namespace documents {

struct srtTags {
  std::string Idx;    // first line, as read
  std::string Tline;  // second line, as read
  std::string Text;   // the text, line breaks as U+21B5, markup stripped
};

// Where an entry stands among the scanned lines: its index line is
// lines[idx], its time line lines[idx + 1], its text lines [textBegin,
// textEnd).
struct srtEntryLines {
  size_t idx, textBegin, textEnd;
};

// The entries of text by the rules above, as places among scanned's lines
// (one CR at the very end of the text is cut from the last line).
[[nodiscard]] base::Result<std::vector<srtEntryLines>> scanSRTEntries(std::string_view text,
                                                                      ScannedLines& scanned);

// True for a line that ends a subtitle: empty or white space only.
bool isBlankSrtLine(std::string_view line);

struct srtParser {
  std::vector<srtTags> subs;

  // The document as text, CR LF line ends.
  std::string getResult() const;
};

[[nodiscard]] base::Result<srtParser> newSRTParser(std::string_view text);

// The eligible texts of a decoded document: the Text of every entry, read
// without holding the document's lines or entries.
[[nodiscard]] base::Result<base::TextList> srtTextList(std::string_view utf8Text);
// The same as separate strings.
[[nodiscard]] base::Result<std::vector<std::string>> srtEligibleTexts(std::string_view utf8Text);

// The decoded document with value i put into entry i (entries without a
// value keep their text, surplus values are ignored), written out.
// Errors: those of newSRTParser.
[[nodiscard]] base::Result<std::string> applySrtValues(std::string_view utf8Text,
                                                       const std::vector<std::string_view>& values);

}  // namespace documents
