#include "documents/srt.h"

#include "documents/line_scanner.h"
#include "documents/tag_stripper.h"

namespace documents {
namespace {

base::Error timeInfoError() {
  return base::Error{base::ErrorCode::kInvalidInput, "time info read error"};
}

// An entry's text as the page shows it: its lines joined with <br>, tags
// stripped, line breaks as the mark.
std::string entryText(const std::vector<std::string_view>& lines, const srtEntryLines& e) {
  std::string joined;
  for (size_t k = e.textBegin; k < e.textEnd; ++k) {
    if (k > e.textBegin) joined += kBrTag;
    joined += lines[k];
  }
  return stripTags(brToMark(joined));
}

void appendEntry(std::string& out, std::string_view idx, std::string_view tline, std::string_view text) {
  out += idx;
  out += "\r\n";
  out += tline;
  out += "\r\n";
  appendMarkToBr(out, text);
  out += "\r\n\r\n";
}

}  // namespace

bool isBlankSrtLine(std::string_view line) {
  return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

base::Result<std::vector<srtEntryLines>> scanSRTEntries(std::string_view text,
                                                        ScannedLines& scanned) {
  scanned = scanLines(text);
  std::vector<std::string_view>& lines = scanned.lines;
  // One CR at the very end of the text goes like one before a LF.
  if (scanned.complete && !lines.empty() && !text.ends_with('\n') && lines.back().ends_with('\r'))
    lines.back().remove_suffix(1);

  std::vector<srtEntryLines> entries;
  size_t i = 0;
  const size_t n = lines.size();
  for (;;) {
    while (i < n && isBlankSrtLine(lines[i])) ++i;  // blank lines between entries
    if (i == n) break;  // a too-long index line ends the document too
    srtEntryLines entry{i, i + 2, i + 2};
    if (i + 1 == n) return std::unexpected(timeInfoError());
    i += 2;
    while (i < n && !isBlankSrtLine(lines[i])) ++i;
    entry.textEnd = i;
    if (i < n) {
      ++i;  // the empty line
    } else if (!scanned.complete) {
      return std::unexpected(timeInfoError());
    }
    entries.push_back(entry);
  }
  if (entries.empty()) return base::fail(base::ErrorCode::kInvalidInput, "data is empty");
  return entries;
}

base::Result<srtParser> newSRTParser(std::string_view text) {
  ScannedLines scanned;
  auto entries = scanSRTEntries(text, scanned);
  if (!entries) return std::unexpected(entries.error());
  const std::vector<std::string_view>& lines = scanned.lines;
  srtParser doc;
  doc.subs.reserve(entries->size());
  for (const srtEntryLines& e : *entries) {
    srtTags entry;
    entry.Idx = lines[e.idx];
    entry.Tline = lines[e.idx + 1];
    entry.Text = entryText(lines, e);
    doc.subs.push_back(std::move(entry));
  }
  return doc;
}

std::string srtParser::getResult() const {
  size_t size = 0;
  for (const auto& s : subs) size += s.Idx.size() + s.Tline.size() + s.Text.size() + 8;
  std::string out;
  out.reserve(size);
  for (const auto& s : subs) appendEntry(out, s.Idx, s.Tline, s.Text);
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

// As newSRTParser then getResult with the values in place of the texts,
// without reading the texts that the values replace.
base::Result<std::string> applySrtValues(std::string_view utf8Text,
                                         const std::vector<std::string_view>& values) {
  ScannedLines scanned;
  auto entries = scanSRTEntries(utf8Text, scanned);
  if (!entries) return std::unexpected(entries.error());
  const std::vector<std::string_view>& lines = scanned.lines;
  size_t size = 0;
  for (size_t i = 0; i < entries->size(); ++i) {
    const srtEntryLines& e = (*entries)[i];
    size += lines[e.idx].size() + lines[e.idx + 1].size() + 8;
    if (i < values.size()) {
      size += values[i].size();
    } else if (e.textEnd > e.textBegin) {
      size += static_cast<size_t>(lines[e.textEnd - 1].end() - lines[e.textBegin].begin());
    }
  }
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < entries->size(); ++i) {
    const srtEntryLines& e = (*entries)[i];
    if (i < values.size()) {
      appendEntry(out, lines[e.idx], lines[e.idx + 1], values[i]);
    } else {
      appendEntry(out, lines[e.idx], lines[e.idx + 1], entryText(lines, e));
    }
  }
  return out;
}

}  // namespace documents
