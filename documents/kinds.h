// The document kinds by work type: the one place where they are registered.
// The work type is compared as exactly three bytes, case-sensitive.
//
// Each kind has two forms, and each form one reading that everything of it
// uses. The table form (keep off) reads the decoded document with the
// kind's own reader: eligibleTexts for the upload, cues for the labels,
// save for the copy written anew. The keep form reads the uploaded bytes
// with keepRead (keep_form.h), which gives texts and cues together, and
// keepCopy writes the upload with the changed texts replaced. Pure table;
// safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/cues.h"
#include "documents/keep_form.h"
#include "documents/savers.h"

namespace documents {

// The eligible texts of a decoded document, in order.
using EligibleTexts = base::Result<base::TextList> (*)(std::string_view utf8Text);
// Which subtitle each eligible text is, in the same order (cues.h).
using TableCues = base::Result<std::vector<Cue>> (*)(std::string_view utf8Text);
// Puts the edited values into a copy of the stored upload
// "<workDir>/<uploadName>" and writes "<workDir>/<outputName>".
using Saver = base::Result<void> (*)(const std::string& workDir, const SaveValues& values,
                                     const std::string& uploadName, const std::string& outputName);
// The keep form's reading of the uploaded bytes themselves.
using KeepRead = base::Result<KeepReading> (*)(std::string_view upload);

struct DocumentKind {
  std::string_view workType;
  std::string_view outputFormat;  // "%s_checked.srt": the base replaces %s
  // The table form.
  EligibleTexts eligibleTexts;
  TableCues cues;
  Saver save;
  // The keep form.
  KeepRead keepRead;
  KeepApply keepCopy;
};

// nullptr when the work type selects no document kind.
const DocumentKind* findDocumentKind(std::string_view workType);

// The output name for a base.
std::string outputName(const DocumentKind& kind, std::string_view base);

// The texts an upload in the table form sends: the document's eligible
// texts. Errors: the kind's reading error, or "no eligible texts" (kNotFound).
[[nodiscard]] base::Result<base::TextList> checkableTexts(const DocumentKind& kind, std::string_view utf8Text);

// The keep form's texts and cues of the uploaded bytes. Errors as
// checkableTexts.
[[nodiscard]] base::Result<KeepReading> keepCheckableTexts(const DocumentKind& kind, std::string_view upload);

}  // namespace documents
