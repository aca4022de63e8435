// Premiere XML documents (work type "app"): the eligible texts and the
// applying of edited values, and the steps they are made of; the saver is in
// savers.h. The subtitles are the texts of the text generators on the
// sequence's video tracks.
//
// Nothing lasts between calls: each reads its document into a new model.
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/premiere_model.h"

namespace documents {

// The text as the reader takes it: each line (line_scanner.h, stopping at a
// too-long line) with "&#13;" turned into the line-break mark when the line
// holds "<value>", trimmed, and joined to the one before without a separator.
std::string removePremiereXMLIndent(std::string_view text);

// Reads normalised text into a new model; fails as readXmlRecords does.
[[nodiscard]] base::Result<premiereXML> readPremiereXML(std::string_view text);

// The model in the indented form.
std::string writePremiereXML(const premiereXML& doc);

// The eligible texts in document order, as places in doc: for each video
// track, each generator item, each parameter of its effect whose parameterid
// is "str" and name "Text", that parameter's value text. Empty ones count.
std::vector<std::string*> premiereEligibleTexts(premiereXML& doc);

// The checked file's content from the indented form: on lines holding
// "<value>", the mark back to "&#13;", "&amp;" "&lt;" "&gt;" dropped, "&#39;"
// "&apos;" to ', "&#34;" "&quot;" to "; every line trimmed; all joined.
// Fails ("line too long") rather than cut the content short.
[[nodiscard]] base::Result<std::string> replacePremiereXMLSpecialCharacter(
    std::string_view indented);

// The eligible texts of a decoded document. Errors: those of reading.
[[nodiscard]] base::Result<std::vector<std::string>> premiereDocumentTexts(
    std::string_view utf8Text);
// The same as one list.
[[nodiscard]] base::Result<base::TextList> premiereTextList(std::string_view utf8Text);

// The decoded document with the values put into its eligible texts in order
// (fewer values leave the rest as they were, surplus ones are ignored), as
// the checked file's content. Errors: those of reading and post-processing.
[[nodiscard]] base::Result<std::string> applyPremiereValues(std::string_view utf8Text,
                                                            const std::vector<std::string_view>& values);

}  // namespace documents
