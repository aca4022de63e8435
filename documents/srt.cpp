#include "documents/srt.h"

#include "documents/line_scanner.h"
#include "documents/tag_stripper.h"

namespace documents {
namespace {

base::Error timeInfoError() {
  return base::Error{base::ErrorCode::kInvalidInput, "time info read error"};
}

}  // namespace

base::Result<srtParser> newSRTParser(std::string_view text) {
  ScannedLines scanned = scanLines(text);
  std::vector<std::string_view>& lines = scanned.lines;
  // One CR at the very end of the text goes like one before a LF.
  if (scanned.complete && !lines.empty() && !text.ends_with('\n') && lines.back().ends_with('\r'))
    lines.back().remove_suffix(1);

  srtParser doc;
  size_t i = 0;
  const size_t n = lines.size();
  for (;;) {
    while (i < n && lines[i].empty()) ++i;  // blank lines between entries
    if (i == n) break;                      // a too-long index line ends the document too
    srtTags entry;
    entry.Idx = lines[i++];
    if (i == n) return std::unexpected(timeInfoError());
    entry.Tline = lines[i++];
    std::string joined;
    bool first = true;
    while (i < n && !lines[i].empty()) {
      if (!first) joined += kBrTag;
      joined += lines[i++];
      first = false;
    }
    if (i < n) {
      ++i;  // the empty line
    } else if (!scanned.complete) {
      return std::unexpected(timeInfoError());
    }
    entry.Text = stripTags(brToMark(joined));
    doc.subs.push_back(std::move(entry));
  }
  if (doc.subs.empty()) return base::fail(base::ErrorCode::kInvalidInput, "data is empty");
  return doc;
}

std::string srtParser::getResult() const {
  size_t size = 0;
  for (const auto& s : subs) size += s.Idx.size() + s.Tline.size() + s.Text.size() + 8;
  std::string out;
  out.reserve(size);
  for (const auto& s : subs) {
    out += s.Idx;
    out += "\r\n";
    out += s.Tline;
    out += "\r\n";
    appendMarkToBr(out, s.Text);
    out += "\r\n\r\n";
  }
  return out;
}

base::Result<std::vector<std::string>> srtEligibleTexts(std::string_view utf8Text) {
  auto doc = newSRTParser(utf8Text);
  if (!doc) return std::unexpected(doc.error());
  std::vector<std::string> texts;
  texts.reserve(doc->subs.size());
  for (auto& s : doc->subs) texts.push_back(std::move(s.Text));
  return texts;
}

base::Result<std::string> applySrtValues(std::string_view utf8Text,
                                         std::vector<std::string> values) {
  auto doc = newSRTParser(utf8Text);
  if (!doc) return std::unexpected(doc.error());
  for (size_t i = 0; i < doc->subs.size() && i < values.size(); ++i)
    doc->subs[i].Text = std::move(values[i]);
  return doc->getResult();
}

}  // namespace documents
