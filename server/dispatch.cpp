#include "server/dispatch.h"

#include <array>

#include "documents/finalcut.h"
#include "documents/keep_form.h"
#include "documents/premiere.h"
#include "documents/savers.h"
#include "documents/smi.h"
#include "documents/srt.h"
#include "speller/job.h"

namespace server {
namespace {

constexpr std::array kKinds = {
    DocumentKind{"app", documents::premiereDocumentTexts, documents::savePremiereData,
                 "%s_checked.xml", documents::keepPremiereTexts, documents::keepPremiere},
    DocumentKind{"fcp", documents::finalcutDocumentTexts, documents::saveFinalcutData,
                 "%s_checked.fcpxml", documents::keepFinalcutTexts, documents::keepFinalcut},
    DocumentKind{"smi", documents::smiEligibleTexts, documents::saveSmiSUBData, "%s_checked.smi",
                 documents::keepSmiTexts, documents::keepSmi},
    DocumentKind{"srt", documents::srtEligibleTexts, documents::saveSrtSUBData, "%s_checked.srt",
                 documents::keepSrtTexts, documents::keepSrt},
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

base::Result<int> startJob(base::Result<std::vector<std::string>> texts, const std::string& workDir,
                           const std::string& uploadName, const std::string& passportKey) {
  if (!texts) return std::unexpected(texts.error());
  if (texts->empty()) return base::fail(base::ErrorCode::kInvalidInput, "no eligible texts");
  const int count = static_cast<int>(texts->size());
  speller::startSpellCheck(std::move(*texts), workDir, uploadName, passportKey);
  return count;
}

}  // namespace

base::Result<int> startCheck(const DocumentKind& kind, std::string_view utf8Text,
                             const std::string& workDir, const std::string& uploadName,
                             const std::string& passportKey) {
  return startJob(kind.eligibleTexts(utf8Text), workDir, uploadName, passportKey);
}

base::Result<int> startKeepCheck(const DocumentKind& kind, std::string_view upload,
                                 const std::string& workDir, const std::string& uploadName,
                                 const std::string& passportKey) {
  return startJob(kind.keepTexts(upload), workDir, uploadName, passportKey);
}

std::map<std::string, std::string> saveOkReply(const std::string& outputName,
                                               bool encodingChanged) {
  std::map<std::string, std::string> reply{{"filename", outputName}, {"result", "OK"}};
  if (encodingChanged) reply.emplace("encoding", "utf-8");
  return reply;
}

std::map<std::string, std::string> saveErrReply() { return {{"result", "ERR"}}; }

}  // namespace server
