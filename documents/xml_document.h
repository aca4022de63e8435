// The road that the XML document kinds share: the eligible texts and the
// applying of edited values around a kind's own steps (normalise, read,
// eligible texts, write, post-process), and the post-processing of marked
// lines. Pure functions, safe from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/line_break.h"
#include "documents/xml_reader.h"

namespace documents {

struct TextReplacement {
  std::string_view from, to;
  // Leaves occurrences inside markup alone (between '<' and '>': the
  // escaping leaves no other '<' or '>' on a line), so that a double quote
  // in an attribute value stays escaped and the tag stays well-formed.
  bool outsideTagsOnly = false;
};

// Each line of indented (line_scanner.h) that holds marker gets the
// replacements in order, each of every occurrence; every line is trimmed
// (trimUnicodeSpace); the lines are joined without a separator. Fails
// ("line too long") at a line over the scanner's limit rather than return
// the content cut short.
[[nodiscard]] base::Result<std::string> replaceOnMarkedLines(
    std::string_view indented, std::string_view marker,
    std::span<const TextReplacement> replacements);

// Reads normalised text into a new model of the root record Doc, which
// carries the root's name in XMLName.
template <class Doc>
[[nodiscard]] base::Result<Doc> readXmlDocument(std::string_view text, std::string_view rootName,
                                                const XmlRecordSpec& spec) {
  Doc doc;
  auto read = readXmlRecords(text, rootName, spec, &doc);
  if (!read) return std::unexpected(read.error());
  doc.XMLName = rootName;
  return doc;
}

// One XML document kind's own steps.
template <class Doc>
struct XmlDocumentSteps {
  std::string (*normalise)(std::string_view text);
  base::Result<Doc> (*read)(std::string_view normalised);
  std::vector<std::string*> (*eligibleTexts)(Doc& doc);
  std::string (*write)(const Doc& doc);
  base::Result<std::string> (*postProcess)(std::string_view indented);
};

// The eligible texts of a decoded document, in order, as one list. Errors:
// those of read.
template <class Doc>
base::Result<base::TextList> xmlTextList(const XmlDocumentSteps<Doc>& steps, std::string_view utf8Text) {
  auto doc = steps.read(steps.normalise(utf8Text));
  if (!doc) return std::unexpected(doc.error());
  const std::vector<std::string*> fields = steps.eligibleTexts(*doc);
  size_t bytes = 0;
  for (const std::string* text : fields) bytes += text->size();
  base::TextList texts;
  texts.reserve(bytes, fields.size());
  for (const std::string* text : fields) texts.push_back(*text);
  return texts;
}

// The same as separate strings.
template <class Doc>
base::Result<std::vector<std::string>> xmlEligibleTexts(const XmlDocumentSteps<Doc>& steps,
                                                        std::string_view utf8Text) {
  auto texts = xmlTextList(steps, utf8Text);
  if (!texts) return std::unexpected(texts.error());
  return texts->toVector();
}

// The decoded document with the values put into its eligible texts in order
// (fewer values leave the rest as they were, surplus ones are ignored), as
// the checked file's content. Errors: those of read and postProcess.
template <class Doc>
base::Result<std::string> applyXmlValues(const XmlDocumentSteps<Doc>& steps,
                                         std::string_view utf8Text,
                                         const std::vector<std::string_view>& values) {
  auto doc = steps.read(steps.normalise(utf8Text));
  if (!doc) return std::unexpected(doc.error());
  std::vector<std::string*> texts = steps.eligibleTexts(*doc);
  for (size_t i = 0; i < texts.size() && i < values.size(); ++i) {
    *texts[i] = values[i];
  }
  return steps.postProcess(steps.write(*doc));
}

}  // namespace documents
