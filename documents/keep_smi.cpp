// The keep form of SMI documents.
#include "documents/keep_form.h"
#include "documents/line_break.h"
#include "documents/markup_case.h"
#include "documents/smi.h"
#include "documents/tag_stripper.h"

namespace documents {
namespace {

constexpr size_t npos = std::string_view::npos;

// The raw text [from, to) of text with the places of what it shows.
MappedText mapSmiText(std::string_view text, size_t from, size_t to) {
  MappedText mapped;
  mapped.emptyAt = from;
  std::string_view raw = text.substr(from, to - from);
  size_t pos = 0, n = 0;
  for (size_t at = findBrTag(raw, 0, &n); at != npos; at = findBrTag(raw, pos, &n)) {
    mapped.literal(from + pos, raw.substr(pos, at - pos));
    mapped.whole(from + at, from + at + n, kLineBreakMark);
    pos = at + n;
  }
  mapped.literal(from + pos, raw.substr(pos));
  MappedText kept = mapped.keep(textRanges(mapped.shown), "\r\n");
  kept.emptyAt = from;
  return kept;
}

// The document's own line-break tag: the first in the body, else "<br>".
std::string brSpelling(std::string_view body) {
  size_t n = 0;
  size_t at = findBrTag(body, 0, &n);
  return at == npos ? "<br>" : std::string(body.substr(at, n));
}

struct SmiBlocks {
  DecodedUpload decoded;
  size_t bodyBegin = 0;
  std::vector<smiBlockSpan> spans;
  std::vector<MappedText> texts;  // of the eligible blocks
  std::vector<Cue> cues;          // of the same
};

base::Result<SmiBlocks> readBlocks(std::string_view upload) {
  auto decoded = decodeForKeep(upload);
  if (!decoded) return std::unexpected(decoded.error());
  SmiBlocks doc{std::move(*decoded), 0, {}, {}, {}};
  std::string_view text = doc.decoded.text;
  auto body = findSMIBody(text);
  if (!body) return std::unexpected(body.error());
  doc.bodyBegin = body->begin;
  auto spans = scanSMIBlocks(text.substr(body->begin, body->end - body->begin));
  if (!spans) return std::unexpected(spans.error());
  doc.spans = std::move(*spans);
  for (const smiBlockSpan& s : doc.spans) {
    MappedText mapped = mapSmiText(text, body->begin + s.pEnd, body->begin + s.textEnd);
    // The last block is judged by its raw text, the others by what they show.
    bool last = &s == &doc.spans.back();
    std::string_view judged =
        last ? text.substr(body->begin + s.pEnd, s.textEnd - s.pEnd) : std::string_view(mapped.shown);
    if (findNoCase(judged, "&nbsp") != npos) continue;
    doc.texts.push_back(std::move(mapped));
    doc.cues.push_back({std::to_string(doc.cues.size() + 1),
                        smiSyncStart(text.substr(body->begin + s.sync, s.syncEnd - s.sync))});
  }
  return doc;
}

}  // namespace

base::Result<KeepReading> readKeepSmi(std::string_view upload) {
  auto doc = readBlocks(upload);
  if (!doc) return std::unexpected(doc.error());
  KeepReading reading;
  for (const auto& t : doc->texts) reading.texts.push_back(t.shown);
  reading.cues = std::move(doc->cues);
  return reading;
}

base::Result<std::vector<std::string>> keepSmiTexts(std::string_view upload) {
  return keepTextsOf(readKeepSmi(upload));
}

base::Result<KeptCopy> keepSmi(std::string_view upload, const KeepValues& values) {
  auto doc = readBlocks(upload);
  if (!doc) return std::unexpected(doc.error());
  std::string_view text = doc->decoded.text;
  const TextWriter write = markWriter(brSpelling(text.substr(doc->bodyBegin)));
  std::vector<RawEdit> edits;
  for (size_t i = 0; i < doc->texts.size() && i < values.size(); ++i)
    if (doc->texts[i].shown != values[i]) spliceText(doc->texts[i], values[i], write, edits);
  return writeKeptCopy(upload, doc->decoded, edits);
}

}  // namespace documents
