#include "documents/smi.h"

#include "documents/line_break.h"
#include "documents/markup_case.h"
#include "documents/reading_error.h"
#include "documents/tag_stripper.h"

namespace documents {
namespace {

constexpr size_t npos = std::string_view::npos;

}  // namespace

std::string smiBlockText(std::string_view raw) {
  std::string text = stripTags(brTagsToMark(raw));
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  return text;
}

bool smiSync::eligible() const {
  return findNoCase(rawText ? *rawText : Text, "&nbsp") == npos;
}

void smiSync::setText(std::string text) {
  Text = std::move(text);
  rawText.reset();
}

base::Result<smiBody> findSMIBody(std::string_view text) {
  size_t start = findNoCase(text, "<body>");
  if (start == npos) return failReading(ReadingError::kSmiNoBody);
  size_t bodyStart = start + 6;
  size_t end = findNoCase(text, "</body>", bodyStart);
  if (end == npos) return failReading(ReadingError::kSmiNoBodyEnd);
  return smiBody{bodyStart, end};
}

base::Result<std::vector<smiBlockSpan>> scanSMIBlocks(std::string_view b) {
  std::vector<smiBlockSpan> blocks;
  size_t sync = findNoCase(b, "<sync");
  while (sync != npos) {
    size_t syncClose = b.find('>', sync);
    if (syncClose == npos) return failReading(ReadingError::kSmiSyncNotClosed);
    size_t p = findNoCase(b, "<p", syncClose + 1);
    if (p == npos) return failReading(ReadingError::kSmiNoP);
    size_t pClose = b.find('>', p);
    if (pClose == npos) return failReading(ReadingError::kSmiPNotClosed);
    smiBlockSpan block{sync, syncClose + 1, p, pClose + 1, b.size()};
    sync = findNoCase(b, "<sync", block.pEnd);
    if (sync != npos) block.textEnd = sync;
    blocks.push_back(block);
  }
  return blocks;
}

base::Result<smiParser> newSMIParser(std::string_view text) {
  auto body = findSMIBody(text);
  if (!body) return std::unexpected(body.error());
  smiParser doc;
  doc.header = text.substr(0, body->begin);
  doc.body = text.substr(body->begin, body->end - body->begin);
  doc.footer = text.substr(body->end);
  if (auto r = doc.parsingBody(); !r) return std::unexpected(r.error());
  return doc;
}

base::Result<void> smiParser::parsingBody() {
  std::string_view b = body;
  subs.clear();
  auto spans = scanSMIBlocks(b);
  if (!spans) return std::unexpected(spans.error());
  subs.reserve(spans->size());
  for (const smiBlockSpan& span : *spans) {
    smiSync block;
    block.Sync = b.substr(span.sync, span.syncEnd - span.sync);
    block.PTag = b.substr(span.p, span.pEnd - span.p);
    std::string_view raw = b.substr(span.pEnd, span.textEnd - span.pEnd);
    block.Text = smiBlockText(raw);
    if (&span == &spans->back()) block.rawText = std::string(raw);
    subs.push_back(std::move(block));
  }
  return {};
}

std::string smiParser::getResult() const {
  size_t size = header.size() + footer.size();
  for (const auto& s : subs) size += s.Sync.size() + s.PTag.size() + s.Text.size() + 8;
  std::string out;
  out.reserve(size);
  out += header;
  for (const auto& s : subs) {
    out += s.Sync;
    out += s.PTag;
    if (s.rawText) {
      out += *s.rawText;
    } else {
      appendMarkToBr(out, s.Text);
    }
    out += "\r\n";
  }
  out += footer;
  return out;
}

base::Result<base::TextList> smiTextList(std::string_view utf8Text) {
  auto doc = newSMIParser(utf8Text);
  if (!doc) return std::unexpected(doc.error());
  size_t bytes = 0, count = 0;
  for (const auto& s : doc->subs) {
    if (!s.eligible()) continue;
    bytes += s.Text.size();
    ++count;
  }
  base::TextList texts;
  texts.reserve(bytes, count);
  for (const auto& s : doc->subs)
    if (s.eligible()) texts.push_back(s.Text);
  return texts;
}

base::Result<std::vector<std::string>> smiEligibleTexts(std::string_view utf8Text) {
  auto texts = smiTextList(utf8Text);
  if (!texts) return std::unexpected(texts.error());
  return texts->toVector();
}

base::Result<std::string> applySmiValues(std::string_view utf8Text,
                                         const std::vector<std::string_view>& values) {
  auto doc = newSMIParser(utf8Text);
  if (!doc) return std::unexpected(doc.error());
  size_t i = 0;
  for (auto& s : doc->subs) {
    if (!s.eligible()) continue;
    if (i < values.size()) s.setText(std::string(values[i]));
    ++i;
  }
  return doc->getResult();
}

}  // namespace documents
