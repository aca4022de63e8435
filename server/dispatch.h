// The document kinds by work type: the one place where they are registered,
// and the upload procedure and save replies that every kind shares.
// The work type is compared as exactly three bytes, case-sensitive. Each kind
// has two forms: today's (eligibleTexts, save) and the keep form (keepTexts,
// keepCopy), which the form field "keep" = "1" chooses on upload and save.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/cues.h"
#include "documents/savers.h"
#include "speller/checker.h"
#include "speller/checker_choice.h"

namespace server {

// The eligible texts of a decoded document, in order (a pure step of the
// document kind).
using EligibleTexts = base::Result<base::TextList> (*)(std::string_view utf8Text);
// Puts the edited values into a copy of the stored upload
// "<workDir>/<uploadName>" and writes "<workDir>/<outputName>".
using Saver = base::Result<void> (*)(const std::string& workDir,
                                     const documents::SaveValues& values,
                                     const std::string& uploadName,
                                     const std::string& outputName);
// The keep form's steps on the uploaded bytes themselves (keep_form.h).
using KeepTexts = base::Result<base::TextList> (*)(std::string_view upload);

// Which subtitle each eligible text is, in the same order (documents/cues.h).
using Cues = base::Result<std::vector<documents::Cue>> (*)(std::string_view utf8Text);

struct DocumentKind {
  std::string_view workType;
  EligibleTexts eligibleTexts;
  Saver save;
  std::string_view outputFormat;  // "%s_checked.srt": the base replaces %s
  KeepTexts keepTexts;
  documents::KeepApply keepCopy;
  Cues cues;
};

// nullptr when the work type selects no document kind.
const DocumentKind* findDocumentKind(std::string_view workType);

// The output name for a base.
std::string outputName(const DocumentKind& kind, std::string_view base);

// The texts an upload would send: the document's eligible texts. Errors: the
// kind's reading error, or "no eligible texts" (kNotFound).
[[nodiscard]] base::Result<base::TextList> checkableTexts(const DocumentKind& kind,
                                                         std::string_view utf8Text);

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

// The keep form's texts, taken from the uploaded bytes themselves through the
// kind's keepTexts. Errors as checkableTexts.
[[nodiscard]] base::Result<base::TextList> keepCheckableTexts(const DocumentKind& kind,
                                                             std::string_view upload);

// {"result":"OK","filename":outputName}, and "encoding":"utf-8" when a kept
// copy had to leave the upload's encoding for UTF-8.
std::map<std::string, std::string> saveOkReply(const std::string& outputName,
                                               bool encodingChanged = false);
// {"result":"ERR"}
std::map<std::string, std::string> saveErrReply();

}  // namespace server
