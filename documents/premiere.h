// Premiere XML documents (work type "app"): the upload procedure, the saver,
// and the steps they are made of. The subtitles are the texts of the text
// generators on the sequence's video tracks.
//
// Nothing lasts between calls: each reads its document into a new model.
// Safe from any thread; the work folder has no locks. Nothing is printed.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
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

// Reads the decoded upload, starts its check job when it has eligible texts
// and returns their number; 0 when it does not read or has none.
int premiereXMLProc(std::string_view utf8Text, const std::string& uploadName,
                    const std::string& passportKey);

// Puts the saved values into the stored upload's eligible texts in order
// (fewer values leave the rest as they were, surplus ones are ignored) and
// writes "work/<outputName>". {"result":"OK","filename":outputName} or
// {"result":"ERR"}, and then nothing is written.
std::map<std::string, std::string> savePremiereData(std::string_view saveJson,
                                                    const std::string& uploadName,
                                                    const std::string& outputName);

}  // namespace documents
