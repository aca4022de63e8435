#include "documents/srt.h"

#include "documents/line_scanner.h"
#include "documents/reading_error.h"
#include "documents/tag_stripper.h"

namespace documents {
namespace {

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
  if (!idx.empty()) {
    out += idx;
    out += "\r\n";
  }
  out += tline;
  out += "\r\n";
  // Without an index line, a time line would start the next entry.
  if (idx.empty() && isSrtTimeLine(text)) out += ' ';
  appendMarkToBr(out, text);
  out += "\r\n\r\n";
}

// What goes before the first entry: the mark when the document had one. A
// first line that begins with a mark which was not the document's own (it
// came after blank lines) keeps a line before it, so that it is not read as
// the document's mark.
void appendStart(std::string& out, bool mark, std::string_view idx, std::string_view tline) {
  if (mark) {
    out += kUtf8Mark;
  } else if ((idx.empty() ? tline : idx).starts_with(kUtf8Mark)) {
    out += "\r\n";
  }
}

// The text without its mark, and whether it had one.
std::string_view withoutMark(std::string_view text, bool* mark = nullptr) {
  const bool has = text.starts_with(kUtf8Mark);
  if (mark != nullptr) *mark = has;
  return has ? text.substr(kUtf8Mark.size()) : text;
}

}  // namespace

bool isBlankSrtLine(std::string_view line) {
  return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

base::Result<std::vector<srtEntryLines>> scanSRTEntries(std::string_view text,
                                                        ScannedLines& scanned) {
  scanned = scanSrtLines(withoutMark(text));
  const std::vector<std::string_view>& lines = scanned.lines;
  const size_t n = lines.size();
  std::vector<srtEntryLines> entries;
  size_t i = 0;
  for (;;) {
    while (i < n && isBlankSrtLine(lines[i])) ++i;  // blank lines between entries
    if (i == n) break;  // a too-long first line ends the document too
    const bool indexed = !isSrtTimeLine(lines[i]);
    if (indexed) {
      if (i + 1 == n) return failReading(ReadingError::kSrtTimeLine);
      ++i;
    }
    srtEntryLines entry{i, indexed, i + 1, i + 1};
    ++i;
    // The text runs to an empty line or to where the next entry begins.
    auto startsEntry = [&](size_t k) {
      if (!indexed && isSrtTimeLine(lines[k])) return true;
      return k + 1 < n && isSrtIndexLine(lines[k]) && isSrtTimeLine(lines[k + 1]);
    };
    while (i < n && !isBlankSrtLine(lines[i]) && !startsEntry(i)) ++i;
    entry.textEnd = i;
    if (i < n) {
      if (isBlankSrtLine(lines[i])) ++i;  // the empty line
    } else if (!scanned.complete) {
      return failReading(ReadingError::kSrtTimeLine);
    }
    entries.push_back(entry);
  }
  if (entries.empty()) return failReading(ReadingError::kNoSubtitles);
  return entries;
}

base::Result<srtParser> newSRTParser(std::string_view text) {
  ScannedLines scanned;
  auto entries = scanSRTEntries(text, scanned);
  if (!entries) return std::unexpected(entries.error());
  const std::vector<std::string_view>& lines = scanned.lines;
  srtParser doc;
  withoutMark(text, &doc.mark);
  doc.subs.reserve(entries->size());
  for (const srtEntryLines& e : *entries) {
    srtTags entry;
    if (e.indexed) entry.Idx = lines[e.tline - 1];
    entry.Tline = lines[e.tline];
    entry.Text = entryText(lines, e);
    doc.subs.push_back(std::move(entry));
  }
  return doc;
}

std::string srtParser::getResult() const {
  size_t size = 0;
  for (const auto& s : subs) size += s.Idx.size() + s.Tline.size() + s.Text.size() + 8;
  std::string out;
  out.reserve(size + kUtf8Mark.size());
  if (!subs.empty()) appendStart(out, mark, subs[0].Idx, subs[0].Tline);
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

base::Result<base::TextList> srtTextList(std::string_view utf8Text) {
  ScannedLines scanned;
  auto entries = scanSRTEntries(utf8Text, scanned);
  if (!entries) return std::unexpected(entries.error());
  base::TextList texts;
  texts.reserve(utf8Text.size(), entries->size());
  std::vector<std::string_view> lines;
  std::string joined;
  for (const srtEntryLines& e : *entries) {
    lines.assign(scanned.lines.begin() + e.textBegin, scanned.lines.begin() + e.textEnd);
    appendEntryText(texts, lines, joined);
  }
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
    size += lines[e.tline].size() + (e.indexed ? lines[e.tline - 1].size() : 0) + 8;
    if (i < values.size()) {
      size += values[i].size();
    } else if (e.textEnd > e.textBegin) {
      size += static_cast<size_t>(lines[e.textEnd - 1].end() - lines[e.textBegin].begin());
    }
  }
  std::string out;
  out.reserve(size + kUtf8Mark.size());
  bool mark = false;
  withoutMark(utf8Text, &mark);
  for (size_t i = 0; i < entries->size(); ++i) {
    const srtEntryLines& e = (*entries)[i];
    const std::string_view idx = e.indexed ? lines[e.tline - 1] : std::string_view();
    if (i == 0) appendStart(out, mark, idx, lines[e.tline]);
    if (i < values.size()) {
      appendEntry(out, idx, lines[e.tline], values[i]);
    } else {
      appendEntry(out, idx, lines[e.tline], entryText(lines, e));
    }
  }
  return out;
}

}  // namespace documents
