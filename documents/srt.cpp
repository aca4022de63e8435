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

namespace {

// Appends an entry's text as entryText makes it. Lines without markup need
// no stripping, and most subtitles have none: their lines go straight in.
void appendEntryText(base::TextList& texts, const std::vector<std::string_view>& lines,
                     std::string& joined) {
  std::string& out = texts.tail();
  bool markup = false;
  for (std::string_view line : lines) markup = markup || line.find('<') != std::string_view::npos;
  if (!markup) {
    for (size_t k = 0; k < lines.size(); ++k) {
      if (k > 0) out += kLineBreakMark;
      out += lines[k];
    }
  } else {
    joined.clear();
    for (size_t k = 0; k < lines.size(); ++k) {
      if (k > 0) joined += kBrTag;
      joined += lines[k];
    }
    out += stripTags(brToMark(joined));
  }
  texts.close();
}

}  // namespace

// scanSRTEntries and entryText in one pass, without holding the lines.
base::Result<base::TextList> srtTextList(std::string_view utf8Text) {
  LineCursor cursor(utf8Text);
  // One CR at the very end of the text goes like one before a LF.
  auto next = [&] {
    std::optional<std::string_view> line = cursor.next();
    if (line && line->data() + line->size() == utf8Text.data() + utf8Text.size() && line->ends_with('\r'))
      line->remove_suffix(1);
    return line;
  };
  base::TextList texts;
  // A subtitle takes a few dozen bytes at least; the texts fewer than all.
  texts.reserve(utf8Text.size(), utf8Text.size() / 32);
  std::vector<std::string_view> lines;
  std::string joined;
  std::optional<std::string_view> line = next();
  for (;;) {
    while (line && isBlankSrtLine(*line)) line = next();  // blank lines between entries
    if (!line) break;  // a too-long index line ends the document too
    if (!next()) return std::unexpected(timeInfoError());
    lines.clear();
    for (line = next(); line && !isBlankSrtLine(*line); line = next()) lines.push_back(*line);
    if (!line && !cursor.complete()) return std::unexpected(timeInfoError());
    appendEntryText(texts, lines, joined);
  }
  if (texts.empty()) return base::fail(base::ErrorCode::kInvalidInput, "data is empty");
  return texts;
}

base::Result<std::vector<std::string>> srtEligibleTexts(std::string_view utf8Text) {
  auto texts = srtTextList(utf8Text);
  if (!texts) return std::unexpected(texts.error());
  return texts->toVector();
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
