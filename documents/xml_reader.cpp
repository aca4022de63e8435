#include "documents/xml_reader.h"

// Debian builds expat with DTD support; the header declares the entity
// guard only when told so.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "documents/reading_error.h"

namespace documents {
namespace {

// Entity expansion in attribute values cannot be switched off in expat, so a
// hostile definition is cut short by its amplification guard: past the
// threshold, expansions may not make the document more than twice its own
// size. A document without entities is never near it. Below that, the raw
// look at the start tag refuses the reference itself.
constexpr unsigned long long kEntityGuardThreshold = 64 * 1024;
constexpr float kEntityGuardAmplification = 2.0f;

bool isUtf8Label(std::string_view label) {
  return base::equalsIgnoreCase(label, "utf-8");
}

// True when every '&' in a raw start tag starts a numeric reference or one of
// the five predefined entities.
bool onlyKnownReferences(std::string_view tag) {
  static constexpr std::string_view kKnown[] = {"amp;", "lt;", "gt;", "apos;", "quot;"};
  for (size_t at = tag.find('&'); at != std::string_view::npos; at = tag.find('&', at + 1)) {
    std::string_view rest = tag.substr(at + 1);
    if (rest.starts_with('#')) continue;
    bool known = false;
    for (std::string_view k : kKnown) known = known || rest.starts_with(k);
    if (!known) return false;
  }
  return true;
}

const XmlField* findField(const XmlRecordSpec& spec, std::string_view name, bool attribute) {
  for (const XmlField& f : spec.fields) {
    bool isAttribute = f.binding == XmlBinding::kAttribute;
    if (f.binding != XmlBinding::kText && isAttribute == attribute && f.name == name) return &f;
  }
  return nullptr;
}

class Reader {
 public:
  Reader(std::string_view text, std::string_view rootName, const XmlRecordSpec& spec, void* root)
      : text_(text), rootName_(rootName), rootSpec_(spec), root_(root) {}

  base::Result<void> run();

 private:
  struct Frame {
    void* record = nullptr;               // null for a string child
    const XmlRecordSpec* spec = nullptr;  // null for a string child
    std::string* target = nullptr;        // where the gathered text goes
    std::string text;
  };

  static Reader& self(void* data) { return *static_cast<Reader*>(data); }

  void fail(ReadingError reason, std::string detail = {}) {
    if (failed_) return;
    failed_ = true;
    error_ = readingError(reason, std::move(detail));
    XML_StopParser(parser_, XML_FALSE);
  }
  bool stopped() const { return failed_ || rootEnded_; }

  void openRecord(void* record, const XmlRecordSpec& spec, const XML_Char** atts);
  void onStart(const XML_Char* name, const XML_Char** atts);
  void onEnd();

  static void start(void* d, const XML_Char* name, const XML_Char** atts) {
    self(d).onStart(name, atts);
  }
  static void end(void* d, const XML_Char*) { self(d).onEnd(); }
  static void chars(void* d, const XML_Char* s, int len) {
    Reader& r = self(d);
    if (r.skipDepth_ == 0 && !r.frames_.empty() && !r.stopped()) {
      r.frames_.back().text.append(s, static_cast<size_t>(len));
    }
  }
  static void other(void* d, const XML_Char* s, int len) {
    // Everything without a handler of its own lands here: comments, PIs, the
    // document type declaration and, since this handler is set, references
    // to entities that the declaration defines instead of their expansion.
    Reader& r = self(d);
    if (!r.inDoctype_ && len > 0 && s[0] == '&') r.fail(ReadingError::kUnknownEntity);
  }
  static void skipped(void* d, const XML_Char*, int) { self(d).fail(ReadingError::kUnknownEntity); }
  static int external(XML_Parser p, const XML_Char*, const XML_Char*, const XML_Char*,
                      const XML_Char*) {
    self(XML_GetUserData(p)).fail(ReadingError::kExternalEntity);
    return XML_STATUS_ERROR;
  }
  static void doctypeStart(void* d, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    self(d).inDoctype_ = true;
  }
  static void doctypeEnd(void* d) { self(d).inDoctype_ = false; }
  static void declaration(void* d, const XML_Char* version, const XML_Char* encoding, int) {
    Reader& r = self(d);
    if (version != nullptr && std::string_view(version) != "1.0") {
      r.fail(ReadingError::kUnsupportedVersion);
    } else if (encoding != nullptr && !isUtf8Label(encoding)) {
      r.fail(ReadingError::kUnsupportedEncoding);
    }
  }

  std::string_view text_;
  std::string_view rootName_;
  const XmlRecordSpec& rootSpec_;
  void* root_;
  XML_Parser parser_ = nullptr;
  std::vector<Frame> frames_;
  size_t skipDepth_ = 0;
  bool inDoctype_ = false;
  bool failed_ = false;
  bool rootEnded_ = false;
  base::Error error_{base::ErrorCode::kInvalidInput, {}};
};

void Reader::openRecord(void* record, const XmlRecordSpec& spec, const XML_Char** atts) {
  for (; atts[0] != nullptr; atts += 2) {
    if (const XmlField* f = findField(spec, atts[0], true)) *f->string(record) = atts[1];
  }
  Frame& frame = frames_.emplace_back();
  frame.record = record;
  frame.spec = &spec;
  for (const XmlField& f : spec.fields) {
    if (f.binding == XmlBinding::kText) frame.target = f.string(record);
  }
}

void Reader::onStart(const XML_Char* name, const XML_Char** atts) {
  if (stopped()) return;
  auto at = static_cast<size_t>(XML_GetCurrentByteIndex(parser_));
  auto count = static_cast<size_t>(XML_GetCurrentByteCount(parser_));
  if (at < text_.size()) {
    std::string_view tag = text_.substr(at, count);
    if (tag.find('&') != std::string_view::npos && !onlyKnownReferences(tag)) {
      fail(ReadingError::kUnknownEntity);
      return;
    }
  }
  if (skipDepth_ > 0) {
    ++skipDepth_;
    return;
  }
  if (frames_.empty()) {
    if (rootName_ != name) {
      fail(ReadingError::kWrongRoot, std::string(rootName_));
      return;
    }
    openRecord(root_, rootSpec_, atts);
    return;
  }
  Frame& top = frames_.back();
  const XmlField* f = top.spec ? findField(*top.spec, name, false) : nullptr;
  if (f == nullptr) {
    ++skipDepth_;
    return;
  }
  switch (f->binding) {
    case XmlBinding::kChild: {
      std::string* target = f->string(top.record);
      frames_.emplace_back().target = target;
      break;
    }
    case XmlBinding::kRecord:
      openRecord(f->record(top.record), *f->spec, atts);
      break;
    case XmlBinding::kList:
      openRecord(f->append(top.record), *f->spec, atts);
      break;
    default:
      break;
  }
}

void Reader::onEnd() {
  if (stopped()) return;
  if (skipDepth_ > 0) {
    --skipDepth_;
    return;
  }
  Frame& top = frames_.back();
  if (top.target != nullptr) *top.target = std::move(top.text);
  frames_.pop_back();
  if (frames_.empty()) {
    rootEnded_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }
}

base::Result<void> Reader::run() {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (text_.starts_with(kMark)) text_.remove_prefix(kMark.size());
  // expat takes these openings for UTF-16 whatever it is told; a NUL byte is
  // never XML in UTF-8 anyway.
  if (text_.starts_with("\xFE\xFF") || text_.starts_with("\xFF\xFE") ||
      (!text_.empty() && text_[0] == '\0') || (text_.size() >= 2 && text_[1] == '\0')) {
    return failReading(ReadingError::kNotUtf8);
  }
  if (text_.size() > static_cast<size_t>(INT_MAX)) {
    return failReading(ReadingError::kTooLarge);
  }
  parser_ = XML_ParserCreate("UTF-8");
  if (parser_ == nullptr) return base::fail(base::ErrorCode::kInternal, "out of memory");
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, start, end);
  XML_SetCharacterDataHandler(parser_, chars);
  XML_SetDefaultHandler(parser_, other);
  XML_SetSkippedEntityHandler(parser_, skipped);
  XML_SetExternalEntityRefHandler(parser_, external);
  XML_SetDoctypeDeclHandler(parser_, doctypeStart, doctypeEnd);
  XML_SetXmlDeclHandler(parser_, declaration);
  XML_SetBillionLaughsAttackProtectionActivationThreshold(parser_, kEntityGuardThreshold);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser_, kEntityGuardAmplification);
  XML_Status status = XML_Parse(parser_, text_.data(), static_cast<int>(text_.size()), XML_TRUE);
  XML_Error code = XML_GetErrorCode(parser_);
  auto line = XML_GetCurrentLineNumber(parser_);
  XML_ParserFree(parser_);
  parser_ = nullptr;

  if (failed_) return std::unexpected(std::move(error_));
  if (rootEnded_ && (status == XML_STATUS_OK || code == XML_ERROR_ABORTED)) return {};
  std::string message = status == XML_STATUS_OK ? "no element found" : XML_ErrorString(code);
  return std::unexpected(readingError(ReadingError::kXmlSyntax, message, static_cast<std::uint32_t>(line)));
}

}  // namespace

base::Result<void> readXmlRecords(std::string_view text, std::string_view rootName,
                                  const XmlRecordSpec& spec, void* root) {
  Reader reader(text, rootName, spec, root);
  return reader.run();
}

}  // namespace documents
