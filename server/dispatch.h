// The document kinds by work type: the one place where they are registered.
// The work type is compared as exactly three bytes, case-sensitive.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace server {

// Reads the decoded document, starts its check job when it has eligible
// texts, and returns their number (0 when the document cannot be read).
using UploadProc = int (*)(std::string_view utf8Text, const std::string& uploadName,
                           const std::string& passportKey);
// Puts the edited values into a copy of the stored upload; returns
// {"result":"OK","filename":outputName} or {"result":"ERR"}.
using Saver = std::map<std::string, std::string> (*)(std::string_view saveJson,
                                                     const std::string& uploadName,
                                                     const std::string& outputName);

struct DocumentKind {
  std::string_view workType;
  UploadProc upload;
  Saver save;
  std::string_view outputFormat;  // "%s_checked.srt": the base replaces %s
};

// nullptr when the work type selects no document kind.
const DocumentKind* findDocumentKind(std::string_view workType);

// The output name for a base.
std::string outputName(const DocumentKind& kind, std::string_view base);

}  // namespace server
