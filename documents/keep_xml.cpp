// The keep form of Premiere and Final Cut documents: expat reads the decoded
// upload and reports where each piece of character data lies, so that only
// the character data of the eligible texts is ever replaced.
#include <expat.h>

#include <memory>
#include <optional>

#include "documents/keep_form.h"
#include "documents/line_break.h"

namespace documents {
namespace {

// One eligible text: its pieces, and for an element written "<x/>" the
// "/>" that becomes ">" + text + "</x>" when it gets one.
struct XmlText {
  MappedText mapped;
  size_t selfClosingAt = std::string_view::npos;
  std::string name;
};

// What a kind does at element starts, ends and character data; depth and
// names of the open elements are kept for it.
class XmlScan {
 public:
  virtual ~XmlScan() = default;
  virtual void start(std::string_view name, const XML_Char** attrs) = 0;
  virtual void end(std::string_view name) = 0;
  virtual void text(std::string_view data, size_t raw, size_t rawEnd) = 0;

  std::vector<std::string> open;  // names of the open elements, outermost first
  std::vector<XmlText> texts;
  size_t startTagEnd = 0;       // behind the start tag just read
  bool startTagClosed = false;  // the start tag just read was "<x/>"
};

// The name of the open element `up` levels above the innermost (0).
std::string_view openAt(const XmlScan& s, size_t up) {
  return up < s.open.size() ? std::string_view(s.open[s.open.size() - 1 - up]) : std::string_view();
}

struct Run {
  XmlScan* scan;
  XML_Parser parser;
  std::string_view text;
  std::string error;
};

void onStart(void* d, const XML_Char* name, const XML_Char** attrs) {
  auto* r = static_cast<Run*>(d);
  auto at = static_cast<size_t>(XML_GetCurrentByteIndex(r->parser));
  auto count = static_cast<size_t>(XML_GetCurrentByteCount(r->parser));
  r->scan->startTagEnd = at + count;
  r->scan->startTagClosed = count >= 2 && r->text.substr(at + count - 2, 2) == "/>";
  r->scan->open.emplace_back(name);
  r->scan->start(name, attrs);
}

void onEnd(void* d, const XML_Char* name) {
  auto* r = static_cast<Run*>(d);
  r->scan->end(name);
  r->scan->open.pop_back();
}

void onText(void* d, const XML_Char* s, int len) {
  auto* r = static_cast<Run*>(d);
  XML_Index at = XML_GetCurrentByteIndex(r->parser);
  if (at < 0) return;
  auto raw = static_cast<size_t>(at);
  size_t count = static_cast<size_t>(XML_GetCurrentByteCount(r->parser));
  r->scan->text(std::string_view(s, static_cast<size_t>(len)), raw, raw + count);
}

void onEntityDecl(void* d, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                  const XML_Char*, const XML_Char*) {
  auto* r = static_cast<Run*>(d);
  r->error = "entity declarations are not read";
  XML_StopParser(r->parser, XML_FALSE);
}

[[nodiscard]] base::Result<void> scanXml(std::string_view text, XmlScan& scan) {
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                      &XML_ParserFree);
  if (!parser) return base::fail(base::ErrorCode::kInternal, "out of memory");
  Run run{&scan, parser.get(), text, {}};
  XML_SetUserData(parser.get(), &run);
  XML_SetElementHandler(parser.get(), onStart, onEnd);
  XML_SetCharacterDataHandler(parser.get(), onText);
  XML_SetEntityDeclHandler(parser.get(), onEntityDecl);
  if (text.size() > static_cast<size_t>(INT32_MAX))
    return base::fail(base::ErrorCode::kInvalidInput, "document too large");
  if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
    if (!run.error.empty()) return base::fail(base::ErrorCode::kInvalidInput, run.error);
    return base::fail(base::ErrorCode::kInvalidInput,
                      std::string("bad XML: ") + XML_ErrorString(XML_GetErrorCode(parser.get())));
  }
  return {};
}

// Character data into mapped: as it stands when the bytes say just that, a
// line break (LF, CR, CR LF, "&#13;") as the mark, else (a reference) whole.
void addText(MappedText& mapped, std::string_view source, std::string_view data, size_t raw, size_t rawEnd) {
  if (data == "\n" || data == "\r") {
    mapped.whole(raw, rawEnd, kLineBreakMark);
  } else if (source.substr(raw, rawEnd - raw) == data) {
    mapped.literal(raw, data);
  } else {
    mapped.whole(raw, rawEnd, data);
  }
}

std::string_view trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") + 1 - a);
}

// Premiere: video / track / generatoritem / effect / parameter / value, the
// parameter's parameterid "str" and name "Text".
class PremiereScan : public XmlScan {
 public:
  explicit PremiereScan(std::string_view source) : source_(source) {}

  void start(std::string_view name, const XML_Char**) override {
    if (name == "parameter" && openAt(*this, 1) == "effect" && openAt(*this, 2) == "generatoritem" &&
        openAt(*this, 3) == "track" && openAt(*this, 4) == "video") {
      param_ = Param{};
      paramDepth_ = open.size();
      return;
    }
    if (!param_ || open.size() != paramDepth_ + 1) return;
    if (name == "value") {
      param_->value = XmlText{};
      param_->value->mapped.emptyAt = startTagEnd;
      param_->value->name = "value";
      if (startTagClosed) param_->value->selfClosingAt = startTagEnd - 2;
    }
  }

  void end(std::string_view name) override {
    if (!param_ || open.size() != paramDepth_ || name != "parameter") return;
    if (trimmed(param_->id) == "str" && trimmed(param_->name) == "Text" && param_->value)
      texts.push_back(std::move(*param_->value));
    param_.reset();
  }

  void text(std::string_view data, size_t raw, size_t rawEnd) override {
    if (!param_ || open.size() != paramDepth_ + 1) return;
    std::string_view in = open.back();
    if (in == "parameterid") param_->id += data;
    if (in == "name") param_->name += data;
    if (in == "value" && param_->value) addText(param_->value->mapped, source_, data, raw, rawEnd);
  }

 private:
  struct Param {
    std::string id, name;
    std::optional<XmlText> value;
  };
  std::string_view source_;
  std::optional<Param> param_;
  size_t paramDepth_ = 0;
};

// Final Cut: the text element of any title; its text-style runs together, or
// its own character data when it has no run.
class FinalcutScan : public XmlScan {
 public:
  explicit FinalcutScan(std::string_view source) : source_(source) {}

  void start(std::string_view name, const XML_Char**) override {
    if (name == "text" && openAt(*this, 1) == "title") {
      runs_ = bare_ = MappedText{};
      runs_->emptyAt = bare_->emptyAt = startTagEnd;
      hasRun_ = false;
      textDepth_ = open.size();
    } else if (runs_ && name == "text-style" && open.size() == textDepth_ + 1) {
      hasRun_ = true;
      if (runs_->pieces.empty()) runs_->emptyAt = startTagEnd;
    }
  }

  void end(std::string_view name) override {
    if (!runs_ || open.size() != textDepth_ || name != "text") return;
    XmlText t;
    t.mapped = hasRun_ ? std::move(*runs_) : std::move(*bare_);
    if (!t.mapped.shown.empty()) texts.push_back(std::move(t));
    runs_.reset();
    bare_.reset();
  }

  void text(std::string_view data, size_t raw, size_t rawEnd) override {
    if (!runs_) return;
    if (open.size() == textDepth_) addText(*bare_, source_, data, raw, rawEnd);
    if (open.size() == textDepth_ + 1 && open.back() == "text-style")
      addText(*runs_, source_, data, raw, rawEnd);
  }

 private:
  std::string_view source_;
  std::optional<MappedText> runs_, bare_;
  bool hasRun_ = false;
  size_t textDepth_ = 0;
};

struct XmlDoc {
  DecodedUpload decoded;
  std::vector<XmlText> texts;
};

base::Result<XmlDoc> readXml(std::string_view upload, bool premiere) {
  auto decoded = decodeForKeep(upload);
  if (!decoded) return std::unexpected(decoded.error());
  XmlDoc doc{std::move(*decoded), {}};
  std::unique_ptr<XmlScan> scan;
  if (premiere) {
    scan = std::make_unique<PremiereScan>(doc.decoded.text);
  } else {
    scan = std::make_unique<FinalcutScan>(doc.decoded.text);
  }
  if (auto r = scanXml(doc.decoded.text, *scan); !r) return std::unexpected(r.error());
  doc.texts = std::move(scan->texts);
  return doc;
}

base::Result<std::vector<std::string>> xmlTexts(std::string_view upload, bool premiere) {
  auto doc = readXml(upload, premiere);
  if (!doc) return std::unexpected(doc.error());
  std::vector<std::string> texts;
  texts.reserve(doc->texts.size());
  for (auto& t : doc->texts) texts.push_back(std::move(t.mapped.shown));
  return texts;
}

base::Result<KeptCopy> keepXml(std::string_view upload, const KeepValues& values, bool premiere) {
  auto doc = readXml(upload, premiere);
  if (!doc) return std::unexpected(doc.error());
  const TextWriter write =
      markWriter(premiere ? "&#13;" : std::string(documentLineEnd(doc->decoded.text)), true);
  std::vector<RawEdit> edits;
  for (size_t i = 0; i < doc->texts.size() && i < values.size(); ++i) {
    const XmlText& t = doc->texts[i];
    if (t.mapped.shown == values[i]) continue;
    if (t.selfClosingAt != std::string_view::npos) {
      std::string inserted = ">";
      write(inserted, values[i]);
      inserted += "</" + t.name + ">";
      edits.push_back({t.selfClosingAt, t.selfClosingAt + 2, std::move(inserted)});
      continue;
    }
    spliceText(t.mapped, values[i], write, edits);
  }
  return writeKeptCopy(upload, doc->decoded, edits);
}

}  // namespace

base::Result<std::vector<std::string>> keepPremiereTexts(std::string_view upload) {
  return xmlTexts(upload, true);
}
base::Result<KeptCopy> keepPremiere(std::string_view upload, const KeepValues& values) {
  return keepXml(upload, values, true);
}
base::Result<std::vector<std::string>> keepFinalcutTexts(std::string_view upload) {
  return xmlTexts(upload, false);
}
base::Result<KeptCopy> keepFinalcut(std::string_view upload, const KeepValues& values) {
  return keepXml(upload, values, false);
}

}  // namespace documents
