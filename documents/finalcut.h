// Final Cut XML documents (work type "fcp"): the upload procedure, the saver,
// and the steps they are made of. The subtitles are the texts of the titles
// on the asset clips of the project's spine.
//
// Nothing lasts between calls: each reads its document into a new model.
// Safe from any thread; the work folder has no locks. The saver prints the
// indented document it writes on standard output; nothing else is printed.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "documents/finalcut_model.h"

namespace documents {

// The text as the reader takes it: each line (line_scanner.h, stopping at a
// too-long line) gets the line-break mark appended when it is not empty and
// its last byte is not '>', is trimmed, and is joined to the one before
// without a separator.
std::string removeFinalcutXMLIndent(std::string_view text);

// Reads normalised text into a new model; fails as readXmlRecords does.
[[nodiscard]] base::Result<finalcutXMLObj> readFinalcutXML(std::string_view text);

// The model in the indented form.
std::string writeFinalcutXML(const finalcutXMLObj& doc);

// The eligible texts in document order, as places in doc: for each asset
// clip of the spine, the text of the run in its title's text, when that is
// not empty.
std::vector<std::string*> finalcutEligibleTexts(finalcutXMLObj& doc);

// The checked file's content from the indented form: on lines holding
// "<text-style", the mark becomes a line feed, "&amp;" "&lt;" "&gt;" are
// dropped, "&#39;" "&apos;" become ', "&#34;" "&quot;" become "; every line
// is trimmed; all are joined. Fails ("line too long") rather than cut short.
[[nodiscard]] base::Result<std::string> replaceFinalcutXMLSpecialCharacter(
    std::string_view indented);

// Reads the decoded upload, starts its check job when it has eligible texts
// and returns their number; 0 when it does not read or has none.
int finalcutXMLProc(std::string_view utf8Text, const std::string& uploadName,
                    const std::string& passportKey);

// Puts the saved values into the stored upload's eligible texts in order
// (fewer values leave the rest as they were, surplus ones are ignored),
// prints the indented document and writes "work/<outputName>".
// {"result":"OK","filename":outputName} or {"result":"ERR"}, and then
// nothing is written.
std::map<std::string, std::string> saveFinalcutData(std::string_view saveJson,
                                                    const std::string& uploadName,
                                                    const std::string& outputName);

}  // namespace documents
