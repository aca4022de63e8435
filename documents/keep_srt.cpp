// The keep form of SRT documents.
#include "documents/keep_form.h"
#include "documents/reading_error.h"
#include "documents/srt.h"
#include "documents/tag_stripper.h"

namespace documents {
namespace {

// The text of entry e with the original places of what it shows.
MappedText mapSrtText(std::string_view text, const std::vector<std::string_view>& lines,
                      const srtEntryLines& e) {
  auto at = [&](std::string_view line) { return static_cast<size_t>(line.data() - text.data()); };
  MappedText mapped;
  for (size_t k = e.textBegin; k < e.textEnd; ++k) {
    std::string_view line = lines[k];
    size_t start = at(line);
    if (k > e.textBegin) mapped.whole(at(lines[k - 1]) + lines[k - 1].size(), start, kLineBreakMark);
    size_t pos = 0;
    for (size_t br = line.find(kBrTag); br != std::string_view::npos; br = line.find(kBrTag, pos)) {
      mapped.literal(start + pos, line.substr(pos, br - pos));
      mapped.whole(start + br, start + br + kBrTag.size(), kLineBreakMark);
      pos = br + kBrTag.size();
    }
    mapped.literal(start + pos, line.substr(pos));
  }
  if (e.textBegin < e.textEnd) mapped.emptyAt = at(lines[e.textBegin]);
  return mapped.keep(textRanges(mapped.shown));
}

// A value as the document can hold it: the text of one entry, whose lines
// read back as that entry's text alone. No line break makes an empty line
// (none at either end, one for a run), and a line that would start the next
// entry gets a space before it: digits followed by a time line (or, for the
// last line, by the line after the text), or a time line in an entry
// without an index line.
std::string safeSrtValue(std::string_view value, bool indexed, bool followedByTime) {
  std::vector<std::string_view> lines;
  for (size_t pos = 0;;) {
    const size_t mark = value.find(kLineBreakMark, pos);
    std::string_view line = value.substr(pos, mark == std::string_view::npos ? mark : mark - pos);
    if (!isBlankSrtLine(line)) lines.push_back(line);
    if (mark == std::string_view::npos) break;
    pos = mark + kLineBreakMark.size();
  }
  std::string out;
  out.reserve(value.size() + lines.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out += kLineBreakMark;
    const bool timeNext = k + 1 < lines.size() ? isSrtTimeLine(lines[k + 1]) : followedByTime;
    if ((isSrtIndexLine(lines[k]) && timeNext) || (!indexed && isSrtTimeLine(lines[k]))) out += ' ';
    out += lines[k];
  }
  return out;
}

// An upload and its entries as the keep form reads them; the lines point
// into decoded.text, so the whole stays where it was read.
struct SrtEntries {
  DecodedUpload decoded;
  ScannedLines scanned;
  std::vector<srtEntryLines> entries;
};

[[nodiscard]] base::Result<void> readEntries(std::string_view upload, SrtEntries& doc) {
  auto decoded = decodeForKeep(upload);
  if (!decoded) return std::unexpected(decoded.error());
  doc.decoded = std::move(*decoded);
  auto entries = scanSRTEntries(doc.decoded.text, doc.scanned);
  if (!entries) return std::unexpected(entries.error());
  doc.entries = std::move(*entries);
  return {};
}

}  // namespace

base::Result<DecodedUpload> decodeForKeep(std::string_view upload) {
  auto decoded = decodeUpload(upload);
  if (!decoded) return failReading(ReadingError::kEmptyFile);
  return std::move(*decoded);
}

std::string_view documentLineEnd(std::string_view text) {
  if (hasCrLineEnds(text)) return "\r";
  size_t lf = text.find('\n');
  if (lf != std::string_view::npos && (lf == 0 || text[lf - 1] != '\r')) return "\n";
  return "\r\n";
}

base::Result<std::vector<std::string>> keepTextsOf(base::Result<KeepReading> reading) {
  if (!reading) return std::unexpected(reading.error());
  return reading->texts.toVector();
}

base::Result<KeepReading> readKeepSrt(std::string_view upload) {
  SrtEntries doc;
  if (auto read = readEntries(upload, doc); !read) return std::unexpected(read.error());
  const ScannedLines& scanned = doc.scanned;
  KeepReading reading;
  reading.cues.reserve(doc.entries.size());
  for (const srtEntryLines& e : doc.entries) {
    reading.texts.push_back(mapSrtText(doc.decoded.text, scanned.lines, e).shown);
    std::string_view time = scanned.lines[e.tline];
    time = time.substr(0, time.find("-->"));
    // An entry without an index line is numbered by its place.
    std::string number = e.indexed ? std::string(trimmedCue(scanned.lines[e.tline - 1]))
                                   : std::to_string(reading.cues.size() + 1);
    reading.cues.push_back({std::move(number), std::string(trimmedCue(time))});
  }
  return reading;
}

base::Result<std::vector<std::string>> keepSrtTexts(std::string_view upload) {
  return keepTextsOf(readKeepSrt(upload));
}

base::Result<KeptCopy> keepSrt(std::string_view upload, const KeepValues& values) {
  SrtEntries doc;
  if (auto read = readEntries(upload, doc); !read) return std::unexpected(read.error());
  std::string_view text = doc.decoded.text;
  const auto* entries = &doc.entries;
  const auto& lines = doc.scanned.lines;
  const std::string_view eol = documentLineEnd(text);
  const TextWriter write = markWriter(std::string(eol));
  std::vector<RawEdit> edits;
  for (size_t i = 0; i < entries->size() && i < values.size(); ++i) {
    const srtEntryLines& e = (*entries)[i];
    MappedText mapped = mapSrtText(text, lines, e);
    if (mapped.shown == values[i]) continue;
    const bool followedByTime = e.textEnd < lines.size() && isSrtTimeLine(lines[e.textEnd]);
    const std::string value = safeSrtValue(values[i], e.indexed, followedByTime);
    if (mapped.shown == value) continue;
    if (e.textBegin == e.textEnd) {
      // No text lines: the new ones go behind the time line's line end.
      std::string_view tline = lines[e.tline];
      size_t at = static_cast<size_t>(tline.data() - text.data()) + tline.size();
      std::string_view after = text.substr(at);
      std::string inserted;
      size_t end = after.starts_with("\r\n")                ? 2
                   : after.starts_with('\n')                 ? 1
                   : eol == "\r" && after.starts_with('\r') ? 1
                                                            : 0;
      if (end > 0) {
        at += end;
        write(inserted, value);
        inserted += eol;
      } else {
        inserted += eol;
        write(inserted, value);
      }
      edits.push_back({at, at, std::move(inserted)});
      continue;
    }
    spliceText(mapped, value, write, edits);
  }
  return writeKeptCopy(upload, doc.decoded, edits);
}

}  // namespace documents
