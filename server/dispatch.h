// The upload procedure and save replies that every document kind shares.
// Each kind has two forms (documents/kinds.h); the form field "keep" = "1"
// chooses the keep form on upload, and the upload's form record
// (form_record.h) holds it for what follows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/kinds.h"
#include "speller/checker.h"
#include "speller/checker_choice.h"
#include "speller/job_registry.h"

namespace server {
// The kinds are the documents' own (documents/kinds.h).
using documents::checkableTexts;
using documents::DocumentKind;
using documents::findDocumentKind;
using documents::keepCheckableTexts;
using documents::outputName;

// The checker for an upload or a re-check, by the form's "checker" value
// ("offline"; anything else, absent included, means the portal). When the
// portal's passport key cannot be fetched the offline checker is made
// instead, and a diagnostic line for endpoint and uploadName says why.
// Error: no checker could be made.
[[nodiscard]] base::Result<speller::CheckerChoice> chooseChecker(std::string_view checkerName,
                                                                 std::string_view endpoint,
                                                                 std::string_view uploadName);

// {"TXTCNT":count}, with "CHECKER":"offline" before it when the offline
// checker ran; a portal check's reply is as it always was.
std::map<std::string, std::string> checkReply(speller::CheckerKind ran, std::string count);

// Starts the check job for the texts with checker on a thread of its own and
// returns their number.
int startCheck(base::TextList texts, const std::string& workDir,
               const std::string& uploadName, std::unique_ptr<speller::Checker> checker);

// {"done","failed","jobs","seconds","total"}: a running job's progress, as
// /getProgress and the work list give it.
std::map<std::string, std::string> progressReply(const speller::Progress& progress);

// {"result":"OK","filename":outputName}, and "encoding":"utf-8" when a kept
// copy had to leave the upload's encoding for UTF-8.
std::map<std::string, std::string> saveOkReply(const std::string& outputName,
                                               bool encodingChanged = false);
// {"result":"ERR"}
std::map<std::string, std::string> saveErrReply();

}  // namespace server
