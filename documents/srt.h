// SRT documents: reading, the eligible texts, writing, and the upload
// procedure and saver of the work type "srt".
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
// document there. Reading and writing are pure; the procedures touch the work
// folder (no locks) and start the check job.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "documents/line_break.h"
#include "documents/line_scanner.h"

namespace documents {

// The markup a document writes for the line-break mark. SMI documents share it.
inline constexpr std::string_view kBrTag = "<br>";

// text with every "<br>" replaced by the mark.
std::string brToMark(std::string_view text);
// Appends text with every mark replaced by "<br>".
void appendMarkToBr(std::string& out, std::string_view text);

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

// The eligible texts of a decoded document: the Text of every entry.
[[nodiscard]] base::Result<std::vector<std::string>> srtEligibleTexts(std::string_view utf8Text);

// Starts the check job for the eligible texts and returns their number; 0,
// and no job, when the document cannot be read.
int srtSUBProc(std::string_view utf8Text, const std::string& uploadName,
               const std::string& passportKey);

// Reads work/<uploadName> decoded as the upload was, puts value i into entry
// i (entries without a value keep their text, surplus values are ignored)
// and writes work/<outputName> in UTF-8, with the UTF-8 mark in front when
// the upload was EUC-KR. {"result":"OK","filename":outputName} or
// {"result":"ERR"}.
std::map<std::string, std::string> saveSrtSUBData(std::string_view saveJson,
                                                  const std::string& uploadName,
                                                  const std::string& outputName);

}  // namespace documents
