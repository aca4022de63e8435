#include "documents/smi.h"

#include "documents/line_break.h"
#include "documents/tag_stripper.h"

namespace documents {
namespace {

constexpr size_t npos = std::string_view::npos;

base::Error syntaxError(std::string message) {
  return base::Error{base::ErrorCode::kInvalidInput, std::move(message)};
}

// Finds a tag in the rest of the body: its upper-case form when that occurs
// anywhere from the cursor on, else its lower-case form. Remembers the last
// hit of each form, so that a body of lower-case tags is not searched to its
// end for the upper-case form once per block.
class TagFinder {
 public:
  TagFinder(std::string_view body, std::string_view upper, std::string_view lower)
      : body_(body), upper_(upper), lower_(lower) {}

  size_t find(size_t from) {
    if (findForm(upper_, upperHit_, from) != npos) return upperHit_;
    return findForm(lower_, lowerHit_, from);
  }

 private:
  size_t findForm(std::string_view form, size_t& hit, size_t from) {
    if (hit == kUnknown || (hit != npos && hit < from)) hit = body_.find(form, from);
    return hit;
  }
  static constexpr size_t kUnknown = npos - 1;

  std::string_view body_;
  std::string_view upper_, lower_;
  size_t upperHit_ = kUnknown, lowerHit_ = kUnknown;
};

// A block's text for checking: "<br>" as the mark, markup stripped, no CR
// or LF.
std::string blockText(std::string_view raw) {
  std::string text = stripTags(brToMark(raw));
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  return text;
}

size_t findTag(std::string_view text, std::string_view upper, std::string_view lower, size_t from) {
  size_t at = text.find(upper, from);
  return at != npos ? at : text.find(lower, from);
}

}  // namespace

bool smiSync::eligible() const {
  return (rawText ? *rawText : Text).find("&nbsp") == std::string::npos;
}

void smiSync::setText(std::string text) {
  Text = std::move(text);
  rawText.reset();
}

base::Result<smiParser> newSMIParser(std::string_view text) {
  size_t start = findTag(text, "<BODY>", "<body>", 0);
  if (start == npos) return std::unexpected(syntaxError("<body> not found"));
  size_t bodyStart = start + 6;
  size_t end = findTag(text, "</BODY>", "</body>", bodyStart);
  if (end == npos) return std::unexpected(syntaxError("</body> not found"));
  smiParser doc;
  doc.header = text.substr(0, bodyStart);
  doc.body = text.substr(bodyStart, end - bodyStart);
  doc.footer = text.substr(end);
  if (auto r = doc.parsingBody(); !r) return std::unexpected(r.error());
  return doc;
}

base::Result<void> smiParser::parsingBody() {
  std::string_view b = body;
  TagFinder syncs(b, "<SYNC", "<sync");
  TagFinder ps(b, "<P", "<p");
  subs.clear();
  size_t cursor = 0;
  size_t sync = syncs.find(cursor);
  while (sync != npos) {
    size_t syncClose = b.find('>', sync);
    if (syncClose == npos) return std::unexpected(syntaxError("Bad Syntex sync closer error"));
    size_t p = ps.find(syncClose + 1);
    if (p == npos) return std::unexpected(syntaxError("Bad Syntex P tag not found"));
    size_t pClose = b.find('>', p);
    if (pClose == npos) return std::unexpected(syntaxError("Bad Syntex p tag close error"));
    cursor = pClose + 1;
    smiSync block;
    block.Sync = b.substr(sync, syncClose + 1 - sync);
    block.PTag = b.substr(p, pClose + 1 - p);
    sync = syncs.find(cursor);
    std::string_view raw = b.substr(cursor, sync == npos ? npos : sync - cursor);
    block.Text = blockText(raw);
    if (sync == npos) block.rawText = std::string(raw);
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

base::Result<std::vector<std::string>> smiEligibleTexts(std::string_view utf8Text) {
  auto doc = newSMIParser(utf8Text);
  if (!doc) return std::unexpected(doc.error());
  std::vector<std::string> texts;
  for (auto& s : doc->subs)
    if (s.eligible()) texts.push_back(std::move(s.Text));
  return texts;
}

base::Result<std::string> applySmiValues(std::string_view utf8Text,
                                         std::vector<std::string> values) {
  auto doc = newSMIParser(utf8Text);
  if (!doc) return std::unexpected(doc.error());
  size_t i = 0;
  for (auto& s : doc->subs) {
    if (!s.eligible()) continue;
    if (i < values.size()) s.setText(std::move(values[i]));
    ++i;
  }
  return doc->getResult();
}

}  // namespace documents
