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

base::Result<base::TextList> keepSrtTextList(std::string_view upload) {
  std::string decoded;
  auto text = utf8TextOf(upload, decoded);
  if (!text) return std::unexpected(text.error());
  return srtTextList(*text);
}

base::Result<std::vector<std::string>> keepSrtTexts(std::string_view upload) {
  auto texts = keepSrtTextList(upload);
  if (!texts) return std::unexpected(texts.error());
  return texts->toVector();
}

base::Result<KeptCopy> keepSrt(std::string_view upload, const KeepValues& values) {
  auto decoded = decodeForKeep(upload);
  if (!decoded) return std::unexpected(decoded.error());
  std::string_view text = decoded->text;
  ScannedLines scanned;
  auto entries = scanSRTEntries(text, scanned);
  if (!entries) return std::unexpected(entries.error());
  const auto& lines = scanned.lines;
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
  return writeKeptCopy(upload, *decoded, edits);
}

}  // namespace documents
