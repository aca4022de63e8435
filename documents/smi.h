// SMI (SAMI) documents (work type "smi"): reading, the eligible texts,
// writing and applying edited values. The saver is in savers.h.
//
// A document is handled as text, not parsed as markup. Reading cuts it at
// the first "<body>" and the first "</body>" after it into header, body and
// footer, and the body into sync blocks: each keeps its sync tag ("<sync" to
// the next ">") and P tag ("<p" to the next ">") exactly as written, and its
// text with each line-break tag (markup_case.h) as the line-break mark
// U+21B5, markup stripped, CR and LF removed. Every tag is found without
// regard to letter case, so a document that mixes "<SYNC" and "<Sync" keeps
// every block. The last block's text is read the same way, and its raw text
// is kept too, so that it is written back as it stood unless it gets a new
// value. Blocks whose text holds "&nbsp" (any case) blank the screen and are
// not eligible.
// Writing: header, then per block sync tag, P tag, text ("<br>" for each
// mark; the last block's raw text when unchanged) and CR LF, then footer.
// Errors: "<body> not found", "</body> not found", "Bad Syntex sync closer
// error", "Bad Syntex P tag not found", "Bad Syntex p tag close error".
// Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"

namespace documents {

// Where the body lies in a document: [begin, end), begin just behind the
// body start tag, end at the body end tag.
struct smiBody {
  size_t begin, end;
};
[[nodiscard]] base::Result<smiBody> findSMIBody(std::string_view text);

// Where a sync block lies in the body: its sync tag [sync, syncEnd), its P
// tag [p, pEnd) and its raw text [pEnd, textEnd).
struct smiBlockSpan {
  size_t sync, syncEnd, p, pEnd, textEnd;
};
[[nodiscard]] base::Result<std::vector<smiBlockSpan>> scanSMIBlocks(std::string_view body);

// A block's text as the table shows it: line-break tags as the mark, markup
// stripped, CR and LF removed.
std::string smiBlockText(std::string_view raw);

struct smiSync {
  std::string Sync;  // the sync start tag as written
  std::string PTag;  // the paragraph start tag as written
  std::string Text;  // line breaks as U+21B5, markup stripped, no CR or LF
  // The last block's text as it stands in the body; written back in place of
  // Text until the block gets a new value (setText).
  std::optional<std::string> rawText;

  bool eligible() const;  // no "&nbsp" in the text
  void setText(std::string text);
};

struct smiParser {
  std::string header;  // up to and including the body start tag
  std::string body;    // between the body tags
  std::string footer;  // from the body end tag to the end
  std::vector<smiSync> subs;

  // Cuts body into subs.
  [[nodiscard]] base::Result<void> parsingBody();
  // The document as text.
  std::string getResult() const;
};

[[nodiscard]] base::Result<smiParser> newSMIParser(std::string_view text);

// The eligible texts of a decoded document, in order.
[[nodiscard]] base::Result<std::vector<std::string>> smiEligibleTexts(std::string_view utf8Text);
// The same as one list.
[[nodiscard]] base::Result<base::TextList> smiTextList(std::string_view utf8Text);

// The decoded document with value i put into eligible block i (blocks
// without a value keep their text, surplus values are ignored, blocks that
// are not eligible stay unchanged), written out. Errors: those of
// newSMIParser.
[[nodiscard]] base::Result<std::string> applySmiValues(std::string_view utf8Text,
                                                       const std::vector<std::string_view>& values);

}  // namespace documents
