/*
 * Premiere XML steps. The normaliser turns CR references on value lines into the line-break mark
 * and flattens the indented upload. The reader fills a premiereXML through its spec table, and the
 * eligible-text walk hands out pointers into that model. The writer and the post-processing turn
 * the model back into the checked file's content. kSteps hands these functions to the shared XML
 * document drivers.
 */
#include "documents/premiere.h"

#include "base/text.h"
#include "documents/line_scanner.h"
#include "documents/xml_document.h"
#include "documents/xml_text.h"
#include "documents/xml_writer.h"

namespace documents {
namespace {

// An exact, case-sensitive match with no trimming: " Text", "text" and " str" do not count.
bool isTextParameter(const premiereParameter& p) {
  return p.Parameterid == "str" && p.Name == "Text";
}

constexpr XmlDocumentSteps<premiereXML> kSteps{
    .normalise = removePremiereXMLIndent,
    .read = readPremiereXML,
    .eligibleTexts = premiereEligibleTexts,
    .write = writePremiereXML,
    .postProcess = replacePremiereXMLSpecialCharacter,
};

}  // namespace

std::string removePremiereXMLIndent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::string_view line : scanLines(text).lines) {
    if (line.find("<value>") != std::string_view::npos &&
        line.find("&#13;") != std::string_view::npos) {
      // The mark goes in before the XML is parsed, so the break reaches the texts as the mark and
      // not as a CR character.
      out += trimUnicodeSpace(base::replaceAll(line, "&#13;", kLineBreakMark));
    } else {
      out += trimUnicodeSpace(line);
    }
  }
  return out;
}

base::Result<premiereXML> readPremiereXML(std::string_view text) {
  return readXmlDocument<premiereXML>(text, kPremiereRoot, premiereXMLSpec());
}

std::string writePremiereXML(const premiereXML& doc) {
  return writeXmlRecords(kPremiereRoot, premiereXMLSpec(), &doc);
}

std::vector<std::string*> premiereEligibleTexts(premiereXML& doc) {
  std::vector<std::string*> texts;
  // The nesting follows the model: video tracks, then generator items, then the parameters of each
  // item's single effect. Clip items are not visited.
  for (premiereVideoTrack& track : doc.Sequence.Media.Video.Track) {
    for (premiereGeneratorItem& item : track.Generatoritem) {
      for (premiereParameter& parameter : item.Effect.Parameter) {
        // The pointers point into doc's vectors and hold only while those vectors are left
        // unchanged.
        if (isTextParameter(parameter)) texts.push_back(&parameter.Value.Text);
      }
    }
  }
  return texts;
}

base::Result<std::string> replacePremiereXMLSpecialCharacter(std::string_view indented) {
  // On value lines the &, < and > that appear in the written form are removed outright, so "First
  // &amp; &lt;one&gt;" becomes "First  one".
  static constexpr TextReplacement kReplacements[] = {
      {kLineBreakMark, "&#13;"}, {"&amp;", ""},   {"&lt;", ""},    {"&gt;", ""},
      {"&#39;", "'"},            {"&apos;", "'"}, {"&#34;", "\""}, {"&quot;", "\""},
  };
  return replaceOnMarkedLines(indented, "<value>", kReplacements);
}

base::Result<std::vector<std::string>> premiereDocumentTexts(std::string_view utf8Text) {
  return xmlEligibleTexts(kSteps, utf8Text);
}

base::Result<base::TextList> premiereTextList(std::string_view utf8Text) { return xmlTextList(kSteps, utf8Text); }

base::Result<std::string> applyPremiereValues(std::string_view utf8Text,
                                              const std::vector<std::string_view>& values) {
  return applyXmlValues(kSteps, utf8Text, values);
}

}  // namespace documents
