// Splicing a changed text into its original, the core of the keep form.
//
// A text as the table shows it is made of pieces of the original document:
// a literal piece shows its bytes as they are; a whole piece (a line break,
// a "<br>", a character reference) shows one character that its bytes stand
// for. Whatever lies between pieces (tags, comments, line ends that the text
// does not show) shows nothing and is never touched.
// spliceText diffs the shown text against the new value and turns each
// changed span into edits of the original: the pieces of the span go, and
// the span's new characters, written by the kind's TextWriter, go where its
// first piece began (for a pure insertion, right behind the character
// before it). Offsets are those of the decoded document. Pure functions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace documents {

struct ShownPiece {
  size_t raw, rawEnd;      // bytes of the original
  size_t shown, shownEnd;  // bytes of the shown text
  bool literal;            // shown bytes == original bytes
};

// The pieces of one text, and where new characters go when it has none.
struct MappedText {
  std::string shown;
  std::vector<ShownPiece> pieces;
  size_t emptyAt = 0;

  void literal(size_t raw, std::string_view bytes);
  void whole(size_t raw, size_t rawEnd, std::string_view shows);
  // Keeps the parts of shown whose ranges are listed (in order, not
  // overlapping) with what they map to, and drops every byte in `drop`.
  MappedText keep(const std::vector<std::pair<size_t, size_t>>& ranges, std::string_view drop = {}) const;
};

struct RawEdit {
  size_t from, to;  // bytes of the original
  std::string text;
};

// Writes new characters as the document needs them (line-break marks as its
// own line break, escapes).
using TextWriter = std::function<void(std::string& out, std::string_view value)>;

// A writer that puts lineBreak for each line-break mark and, when escapeXml,
// "&amp;" "&lt;" "&gt;" for the characters that character data cannot hold.
TextWriter markWriter(std::string lineBreak, bool escapeXml = false);

// Appends the edits that turn text's original into value, in order.
void spliceText(const MappedText& text, std::string_view value, const TextWriter& write,
                std::vector<RawEdit>& edits);

// original with the edits (in order, not overlapping) applied.
std::string applyEdits(std::string_view original, const std::vector<RawEdit>& edits);

}  // namespace documents
