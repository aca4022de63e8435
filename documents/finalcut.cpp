#include "documents/finalcut.h"

#include "documents/line_scanner.h"
#include "documents/xml_document.h"
#include "documents/xml_text.h"
#include "documents/xml_writer.h"

namespace documents {
namespace {

constexpr XmlDocumentSteps<finalcutXMLObj> kSteps{
    .normalise = removeFinalcutXMLIndent,
    .read = readFinalcutXML,
    .eligibleTexts = finalcutEligibleTexts,
    .write = writeFinalcutXML,
    .postProcess = replaceFinalcutXMLSpecialCharacter,
};

}  // namespace

std::string removeFinalcutXMLIndent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::string marked;
  for (std::string_view line : scanLines(text).lines) {
    if (!line.empty() && line.back() != '>') {
      marked.assign(line);
      marked += kLineBreakMark;
      out += trimUnicodeSpace(marked);
    } else {
      out += trimUnicodeSpace(line);
    }
  }
  return out;
}

base::Result<finalcutXMLObj> readFinalcutXML(std::string_view text) {
  return readXmlDocument<finalcutXMLObj>(text, kFinalcutRoot, finalcutXMLSpec());
}

std::string writeFinalcutXML(const finalcutXMLObj& doc) {
  return writeXmlRecords(kFinalcutRoot, finalcutXMLSpec(), &doc);
}

std::vector<std::string*> finalcutEligibleTexts(finalcutXMLObj& doc) {
  std::vector<std::string*> texts;
  for (finalcutAssetClip& clip : doc.Library.Event.Project.Sequence.Spine.AssetClip) {
    std::string& text = clip.Title.Text.TextStyle.Text;
    if (!text.empty()) texts.push_back(&text);
  }
  return texts;
}

base::Result<std::string> replaceFinalcutXMLSpecialCharacter(std::string_view indented) {
  static constexpr TextReplacement kReplacements[] = {
      {kLineBreakMark, "\n"}, {"&amp;", ""},   {"&lt;", ""},    {"&gt;", ""},
      {"&#39;", "'"},         {"&apos;", "'"},
      {"&#34;", "\"", true},  {"&quot;", "\"", true},
  };
  return replaceOnMarkedLines(indented, "<text-style", kReplacements);
}

base::Result<std::vector<std::string>> finalcutDocumentTexts(std::string_view utf8Text) {
  return xmlEligibleTexts(kSteps, utf8Text);
}

base::Result<base::TextList> finalcutTextList(std::string_view utf8Text) { return xmlTextList(kSteps, utf8Text); }

base::Result<std::string> applyFinalcutValues(std::string_view utf8Text,
                                              const std::vector<std::string_view>& values) {
  return applyXmlValues(kSteps, utf8Text, values);
}

}  // namespace documents
