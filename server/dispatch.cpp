#include "server/dispatch.h"

#include <array>

#include "documents/cues.h"
#include "documents/finalcut.h"
#include "documents/keep_form.h"
#include "documents/premiere.h"
#include "documents/savers.h"
#include "documents/smi.h"
#include "documents/srt.h"
#include "server/diagnostics.h"
#include "speller/job.h"

namespace server {
namespace {

// A keep form reader that gives its texts apart, as one list.
template <auto read>
base::Result<base::TextList> listed(std::string_view text) {
  auto texts = read(text);
  if (!texts) return std::unexpected(texts.error());
  return base::TextList(*texts);
}

constexpr std::array kKinds = {
    DocumentKind{"app", documents::premiereTextList, documents::savePremiereData,
                 "%s_checked.xml", listed<documents::keepPremiereTexts>, documents::keepPremiere,
                 documents::premiereCues},
    DocumentKind{"fcp", documents::finalcutTextList, documents::saveFinalcutData,
                 "%s_checked.fcpxml", listed<documents::keepFinalcutTexts>, documents::keepFinalcut,
                 documents::finalcutCues},
    DocumentKind{"smi", documents::smiTextList, documents::saveSmiSUBData, "%s_checked.smi",
                 listed<documents::keepSmiTexts>, documents::keepSmi, documents::smiCues},
    DocumentKind{"srt", documents::srtTextList, documents::saveSrtSUBData, "%s_checked.srt",
                 documents::keepSrtTextList, documents::keepSrt, documents::srtCues},
};

}  // namespace

const DocumentKind* findDocumentKind(std::string_view workType) {
  for (const auto& kind : kKinds) {
    if (kind.workType == workType) return &kind;
  }
  return nullptr;
}

std::string outputName(const DocumentKind& kind, std::string_view base) {
  std::string name(kind.outputFormat);
  name.replace(name.find("%s"), 2, base);
  return name;
}

namespace {

base::Result<base::TextList> nonEmpty(base::Result<base::TextList> texts) {
  if (!texts) return std::unexpected(texts.error());
  if (texts->empty()) return base::fail(base::ErrorCode::kNotFound, "no eligible texts");
  return texts;
}

}  // namespace

base::Result<base::TextList> checkableTexts(const DocumentKind& kind, std::string_view utf8Text) {
  return nonEmpty(kind.eligibleTexts(utf8Text));
}

base::Result<base::TextList> keepCheckableTexts(const DocumentKind& kind, std::string_view upload) {
  return nonEmpty(kind.keepTexts(upload));
}

int startCheck(base::TextList texts, const std::string& workDir,
               const std::string& uploadName, std::unique_ptr<speller::Checker> checker) {
  const int count = static_cast<int>(texts.size());
  speller::startSpellCheck(std::move(texts), workDir, uploadName, std::move(checker));
  return count;
}

base::Result<speller::CheckerChoice> chooseChecker(std::string_view checkerName,
                                                   std::string_view endpoint,
                                                   std::string_view uploadName) {
  auto choice = speller::chooseChecker(speller::checkerKindByName(checkerName));
  if (!choice) return std::unexpected(choice.error());
  if (choice->portalError) {
    printDiagnostic(endpoint, uploadName,
                    base::Error{choice->portalError->code,
                                "no passport key, checking offline: " +
                                    choice->portalError->message});
  }
  return choice;
}

std::map<std::string, std::string> checkReply(speller::CheckerKind ran, std::string count) {
  std::map<std::string, std::string> reply = {{"TXTCNT", std::move(count)}};
  if (ran == speller::CheckerKind::kOffline) {
    reply.emplace("CHECKER", speller::checkerName(ran));
  }
  return reply;
}

std::map<std::string, std::string> saveOkReply(const std::string& outputName,
                                               bool encodingChanged) {
  std::map<std::string, std::string> reply{{"filename", outputName}, {"result", "OK"}};
  if (encodingChanged) reply.emplace("encoding", "utf-8");
  return reply;
}

std::map<std::string, std::string> saveErrReply() { return {{"result", "ERR"}}; }

}  // namespace server
