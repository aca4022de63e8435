// The road that the XML document kinds share: the upload procedure and the
// saver around a kind's own steps (normalise, read, eligible texts, write,
// post-process), and the post-processing of marked lines.
//
// Safe from any thread; the work folder has no locks.
#pragma once

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "documents/checked_file.h"
#include "documents/line_break.h"
#include "documents/save_json.h"
#include "documents/xml_reader.h"
#include "speller/job.h"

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
  bool printIndented;  // the saver prints the indented document on stdout
};

// Reads the decoded upload, starts its check job when it has eligible texts
// and returns their number; 0 when it does not read or has none.
template <class Doc>
int runXmlUploadProc(const XmlDocumentSteps<Doc>& steps, std::string_view utf8Text,
                     const std::string& uploadName, const std::string& passportKey) {
  auto doc = steps.read(steps.normalise(utf8Text));
  if (!doc) return 0;
  std::vector<std::string> texts;
  for (const std::string* text : steps.eligibleTexts(*doc)) texts.push_back(*text);
  if (texts.empty()) return 0;
  int count = static_cast<int>(texts.size());
  speller::startSpellCheck(std::move(texts), uploadName, passportKey);
  return count;
}

// Puts the saved values into the stored upload's eligible texts in order
// (fewer values leave the rest as they were, surplus ones are ignored) and
// writes the checked file, never with a mark. The saver's reply map.
template <class Doc>
std::map<std::string, std::string> runXmlSaver(const XmlDocumentSteps<Doc>& steps,
                                               std::string_view saveJson,
                                               const std::string& uploadName,
                                               const std::string& outputName) {
  auto values = parseSaveJson(saveJson);
  if (!values) return saveErrReply();
  auto upload = readStoredUpload(uploadName);
  if (!upload) return saveErrReply();
  auto doc = steps.read(steps.normalise(upload->text));
  if (!doc) return saveErrReply();
  std::vector<std::string*> texts = steps.eligibleTexts(*doc);
  for (size_t i = 0; i < texts.size() && i < values->size(); ++i) {
    *texts[i] = std::move((*values)[i]);
  }
  std::string indented = steps.write(*doc);
  if (steps.printIndented) {
    std::string line = indented + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  auto content = steps.postProcess(indented);
  if (!content) return saveErrReply();
  if (!writeCheckedFile(outputName, *content, false)) return saveErrReply();
  return saveOkReply(outputName);
}

}  // namespace documents
