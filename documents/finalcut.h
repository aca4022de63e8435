// Final Cut XML documents (work type "fcp"): the eligible texts and the
// applying of edited values, and the steps they are made of; the saver is in
// savers.h. The subtitles are the texts of the titles on the asset clips of
// the project's spine.
//
// Nothing lasts between calls: each reads its document into a new model.
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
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

// The eligible texts of a decoded document. Errors: those of reading.
[[nodiscard]] base::Result<std::vector<std::string>> finalcutDocumentTexts(
    std::string_view utf8Text);
// The same as one list.
[[nodiscard]] base::Result<base::TextList> finalcutTextList(std::string_view utf8Text);

// The decoded document with the values put into its eligible texts in order
// (fewer values leave the rest as they were, surplus ones are ignored), as
// the checked file's content. Errors: those of reading and post-processing.
[[nodiscard]] base::Result<std::string> applyFinalcutValues(std::string_view utf8Text,
                                                            const std::vector<std::string_view>& values);

}  // namespace documents
