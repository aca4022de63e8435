// The keep form of SRT documents.
#include "documents/keep_form.h"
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
  if (!decoded) return base::fail(base::ErrorCode::kInvalidInput, "empty file");
  return std::move(*decoded);
}

std::string_view documentLineEnd(std::string_view text) {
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
    std::string_view time = e.idx + 1 < scanned.lines.size() ? scanned.lines[e.idx + 1] : std::string_view();
    time = time.substr(0, time.find("-->"));
    reading.cues.push_back({std::string(trimmedCue(scanned.lines[e.idx])), std::string(trimmedCue(time))});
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
    if (e.textBegin == e.textEnd) {
      // No text lines: the new ones go behind the time line's line end.
      std::string_view tline = lines[e.idx + 1];
      size_t at = static_cast<size_t>(tline.data() - text.data()) + tline.size();
      std::string inserted;
      size_t end = text.substr(at).starts_with("\r\n") ? 2 : text.substr(at).starts_with('\n') ? 1 : 0;
      if (end > 0) {
        at += end;
        write(inserted, values[i]);
        inserted += eol;
      } else {
        inserted += eol;
        write(inserted, values[i]);
      }
      edits.push_back({at, at, std::move(inserted)});
      continue;
    }
    spliceText(mapped, values[i], write, edits);
  }
  return writeKeptCopy(upload, doc.decoded, edits);
}

}  // namespace documents
