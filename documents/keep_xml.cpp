// The keep form of Premiere and Final Cut documents: expat reads the decoded
// upload and reports where each piece of character data lies, so that only
// the character data of the eligible texts is ever replaced.
#include <expat.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "documents/keep_form.h"
#include "documents/line_break.h"
#include "documents/reading_error.h"

namespace documents {
namespace {

// One eligible text: its pieces, and for an element written "<x/>" the
// "/>" that becomes ">" + text + "</x>" when it gets one.
struct XmlText {
  MappedText mapped;
  size_t selfClosingAt = std::string_view::npos;
  std::string name;
  Cue cue;  // its number is given when the document is read
  // An attribute that says the same as the text and changes with it.
  size_t attrFrom = std::string_view::npos, attrTo = 0;
  char attrQuote = '"';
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
  size_t startTagBegin = 0;     // the start tag just read: its '<'
  size_t startTagEnd = 0;       // behind it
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
  r->scan->startTagBegin = at;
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
  if (text.size() > static_cast<size_t>(INT32_MAX)) return failReading(ReadingError::kTooLarge);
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

// "1001/30000s", "2s" as seconds; nullopt when it is not one.
std::optional<double> readSeconds(std::string_view text) {
  text = trimmed(text);
  if (!text.ends_with('s')) return std::nullopt;
  text.remove_suffix(1);
  int64_t num = 0, den = 1;
  const size_t slash = text.find('/');
  auto whole = [](std::string_view s, int64_t& v) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
  };
  if (slash == std::string_view::npos ? !whole(text, num)
                                      : !whole(text.substr(0, slash), num) || !whole(text.substr(slash + 1), den) ||
                                            den <= 0)
    return std::nullopt;
  return static_cast<double>(num) / static_cast<double>(den);
}

std::optional<int64_t> readWhole(std::string_view text) {
  text = trimmed(text);
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

std::string_view attribute(const XML_Char** attrs, std::string_view name) {
  for (size_t i = 0; attrs[i] != nullptr; i += 2)
    if (name == attrs[i]) return attrs[i + 1];
  return {};
}

// Premiere: the parameters named "Text" of a text generator, that is an
// effect of effecttype "generator" and effectcategory "Text" right inside a
// generatoritem. Whether the effect is one is known at its end, so its
// parameters wait there; the generatoritem's start and timebase give the
// cues of its texts at its own end.
class PremiereScan : public XmlScan {
 public:
  explicit PremiereScan(std::string_view source) : source_(source) {}

  void start(std::string_view name, const XML_Char**) override {
    const size_t depth = open.size();
    if (name == "generatoritem") {
      item_ = Item{depth, texts.size(), {}, {}};
    } else if (name == "effect" && item_ && depth == item_->depth + 1) {
      effect_ = Effect{depth, {}, {}, {}};
    } else if (name == "parameter" && effect_ && depth == effect_->depth + 1) {
      param_ = Param{depth, {}, {}};
    } else if (name == "value" && param_ && depth == param_->depth + 1) {
      param_->value = XmlText{};
      param_->value->mapped.emptyAt = startTagEnd;
      param_->value->name = "value";
      if (startTagClosed) param_->value->selfClosingAt = startTagEnd - 2;
    }
  }

  void end(std::string_view name) override {
    const size_t depth = open.size();
    if (param_ && depth == param_->depth) {
      if (trimmed(param_->name) == "Text" && param_->value) effect_->texts.push_back(std::move(*param_->value));
      param_.reset();
    } else if (effect_ && depth == effect_->depth) {
      if (trimmed(effect_->type) == "generator" && trimmed(effect_->category) == "Text")
        for (auto& t : effect_->texts) texts.push_back(std::move(t));
      effect_.reset();
    } else if (item_ && depth == item_->depth && name == "generatoritem") {
      auto startFrame = readWhole(item_->start);
      auto timebase = readWhole(item_->timebase);
      const std::string start = startFrame && timebase ? frameTimecode(*startFrame, *timebase) : "";
      for (size_t i = item_->firstText; i < texts.size(); ++i) texts[i].cue.start = start;
      item_.reset();
    }
  }

  void text(std::string_view data, size_t raw, size_t rawEnd) override {
    const size_t depth = open.size();
    std::string_view in = open.back();
    if (param_ && depth == param_->depth + 1) {
      if (in == "name") param_->name += data;
      if (in == "value" && param_->value) addText(param_->value->mapped, source_, data, raw, rawEnd);
    } else if (effect_ && depth == effect_->depth + 1) {
      if (in == "effecttype") effect_->type += data;
      if (in == "effectcategory") effect_->category += data;
    } else if (item_ && depth == item_->depth + 1 && in == "start") {
      item_->start += data;
    } else if (item_ && depth == item_->depth + 2 && in == "timebase" && openAt(*this, 1) == "rate") {
      item_->timebase += data;
    }
  }

 private:
  struct Item {
    size_t depth, firstText;
    std::string start, timebase;
  };
  struct Effect {
    size_t depth;
    std::string type, category;
    std::vector<XmlText> texts;
  };
  struct Param {
    size_t depth;
    std::string name;
    std::optional<XmlText> value;
  };
  std::string_view source_;
  std::optional<Item> item_;
  std::optional<Effect> effect_;
  std::optional<Param> param_;
};

// Where the value of the attribute `name` lies in the start tag [from, to):
// its bytes between the quotes, and the quote. nullopt when it has none.
struct AttrSpan {
  size_t from, to;
  char quote;
};
std::optional<AttrSpan> findAttribute(std::string_view source, size_t from, size_t to, std::string_view name) {
  std::string_view tag = source.substr(from, to - from);
  size_t i = tag.find_first_of(" \t\r\n");
  while (i != std::string_view::npos && i < tag.size()) {
    i = tag.find_first_not_of(" \t\r\n", i);
    if (i == std::string_view::npos || tag[i] == '/' || tag[i] == '>') return std::nullopt;
    const size_t nameEnd = tag.find_first_of(" \t\r\n=", i);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    std::string_view found = tag.substr(i, nameEnd - i);
    const size_t eq = tag.find('=', nameEnd);
    const size_t q = eq == std::string_view::npos ? eq : tag.find_first_of("\"'", eq);
    if (q == std::string_view::npos) return std::nullopt;
    const size_t close = tag.find(tag[q], q + 1);
    if (close == std::string_view::npos) return std::nullopt;
    if (found == name) return AttrSpan{from + q + 1, from + close, tag[q]};
    i = close + 1;
  }
  return std::nullopt;
}

// One open element of a Final Cut document, as far as times go.
struct Timed {
  std::optional<double> offset, start;
  std::string format;  // a sequence's format reference
};

// Final Cut: the text element of any title or caption; its text-style runs
// together, or its own character data when it has no run.
//
// A label's start is the text's place in the project's timeline when the
// offsets of its parents lead there: each parent maps a time t of its own
// into its parent's as offset + (t - start), a parent without start counting
// from 0, while storylines and auditions pass times through. A text in
// media of the resources (a compound clip's, a multicam angle's) has no one
// place in the project, and its label shows its own offset instead.
class FinalcutScan : public XmlScan {
 public:
  explicit FinalcutScan(std::string_view source) : source_(source) {}

  void start(std::string_view name, const XML_Char** attrs) override {
    Timed timed;
    if (auto o = attribute(attrs, "offset"); !o.empty()) timed.offset = readSeconds(o);
    if (auto s = attribute(attrs, "start"); !s.empty()) timed.start = readSeconds(s);
    if ((name == "spine" || name == "audition") && !timed.start) timed.start = timed.offset;
    if (name == "sequence") timed.format = attribute(attrs, "format");
    timed_.push_back(std::move(timed));
    if (name == "format") {
      if (auto d = readSeconds(attribute(attrs, "frameDuration")); d && *d > 0)
        fps_.emplace(attribute(attrs, "id"), std::llround(1.0 / *d));
    }
    if (name == "caption") {
      captionName_ = findAttribute(source_, startTagBegin, startTagEnd, "name");
      if (captionName_) captionNameValue_ = attribute(attrs, "name");
    }
    if (name == "text" && (openAt(*this, 1) == "title" || openAt(*this, 1) == "caption")) {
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
    if (runs_ && open.size() == textDepth_ && name == "text") {
      XmlText t;
      t.mapped = hasRun_ ? std::move(*runs_) : std::move(*bare_);
      if (!t.mapped.shown.empty()) {
        t.cue.start = startLabel();
        if (openAt(*this, 1) == "caption" && captionName_ && sameText(captionNameValue_, t.mapped.shown)) {
          t.attrFrom = captionName_->from;
          t.attrTo = captionName_->to;
          t.attrQuote = captionName_->quote;
        }
        texts.push_back(std::move(t));
      }
      runs_.reset();
      bare_.reset();
    }
    if (name == "caption") captionName_.reset();
    timed_.pop_back();
  }

  void text(std::string_view data, size_t raw, size_t rawEnd) override {
    if (!runs_) return;
    if (open.size() == textDepth_) addText(*bare_, source_, data, raw, rawEnd);
    if (open.size() == textDepth_ + 1 && open.back() == "text-style")
      addText(*runs_, source_, data, raw, rawEnd);
  }

 private:
  // A name equals its text when it reads the same, a line break as one.
  static bool sameText(std::string_view name, std::string_view shown) {
    std::string plain(shown);
    for (size_t at = plain.find(kLineBreakMark); at != std::string::npos; at = plain.find(kLineBreakMark, at))
      plain.replace(at, kLineBreakMark.size(), "\n");
    return name == shown || name == plain;
  }

  // The label of the text element open innermost (its title or caption one
  // level up).
  std::string startLabel() const {
    const size_t owner = open.size() - 2;
    if (!timed_[owner].offset) return {};
    double t = *timed_[owner].offset;
    const double own = t;
    bool placed = false;
    int64_t fps = 0;
    for (size_t i = owner; i-- > 0;) {
      const std::string_view name = open[i];
      if (name == "sequence") {
        if (auto f = fps_.find(timed_[i].format); f != fps_.end()) fps = f->second;
        placed = i > 0 && open[i - 1] == "project";
        break;
      }
      if (name == "media" || name == "mc-angle" || name == "resources") break;
      if (timed_[i].offset) t = *timed_[i].offset + (t - timed_[i].start.value_or(0));
    }
    if (fps == 0 && !fps_.empty()) fps = fps_.begin()->second;
    if (fps <= 0) return {};
    const double seconds = placed ? t : own;
    if (seconds < 0) return {};
    return frameTimecode(static_cast<int64_t>(std::floor(seconds * static_cast<double>(fps) + 1e-6)), fps);
  }

  std::string_view source_;
  std::optional<MappedText> runs_, bare_;
  bool hasRun_ = false;
  size_t textDepth_ = 0;
  std::vector<Timed> timed_;               // beside open
  std::map<std::string, int64_t, std::less<>> fps_;  // frames a second by format id
  std::optional<AttrSpan> captionName_;
  std::string captionNameValue_;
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
  for (size_t i = 0; i < doc.texts.size(); ++i) doc.texts[i].cue.no = std::to_string(i + 1);
  return doc;
}

base::Result<KeepReading> readKeepXml(std::string_view upload, bool premiere) {
  auto doc = readXml(upload, premiere);
  if (!doc) return std::unexpected(doc.error());
  KeepReading reading;
  reading.cues.reserve(doc->texts.size());
  for (auto& t : doc->texts) {
    reading.texts.push_back(t.mapped.shown);
    reading.cues.push_back(std::move(t.cue));
  }
  return reading;
}

// value as an attribute's value between quote characters, a line break as
// "&#10;".
std::string attributeValue(std::string_view value, char quote) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value.substr(i).starts_with(kLineBreakMark)) {
      out += "&#10;";
      i += kLineBreakMark.size() - 1;
      continue;
    }
    const char c = value[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == quote) {
      out += quote == '"' ? "&quot;" : "&apos;";
    } else {
      out += c;
    }
  }
  return out;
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
    if (t.attrFrom != std::string_view::npos)
      edits.push_back({t.attrFrom, t.attrTo, attributeValue(values[i], t.attrQuote)});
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

base::Result<KeepReading> readKeepPremiere(std::string_view upload) { return readKeepXml(upload, true); }
base::Result<std::vector<std::string>> keepPremiereTexts(std::string_view upload) {
  return keepTextsOf(readKeepPremiere(upload));
}
base::Result<KeptCopy> keepPremiere(std::string_view upload, const KeepValues& values) {
  return keepXml(upload, values, true);
}
base::Result<KeepReading> readKeepFinalcut(std::string_view upload) { return readKeepXml(upload, false); }
base::Result<std::vector<std::string>> keepFinalcutTexts(std::string_view upload) {
  return keepTextsOf(readKeepFinalcut(upload));
}
base::Result<KeptCopy> keepFinalcut(std::string_view upload, const KeepValues& values) {
  return keepXml(upload, values, false);
}

}  // namespace documents
