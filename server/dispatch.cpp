#include "server/dispatch.h"

#include <array>

#include "documents/cues.h"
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
                 "%s_checked.xml", documents::keepPremiereTexts, documents::keepPremiere, documents::premiereCues},
    DocumentKind{"fcp", documents::finalcutDocumentTexts, documents::saveFinalcutData,
                 "%s_checked.fcpxml", documents::keepFinalcutTexts, documents::keepFinalcut, documents::finalcutCues},
    DocumentKind{"smi", documents::smiEligibleTexts, documents::saveSmiSUBData, "%s_checked.smi",
                 documents::keepSmiTexts, documents::keepSmi, documents::smiCues},
    DocumentKind{"srt", documents::srtEligibleTexts, documents::saveSrtSUBData, "%s_checked.srt",
                 documents::keepSrtTexts, documents::keepSrt, documents::srtCues},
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

base::Result<std::vector<std::string>> nonEmpty(base::Result<std::vector<std::string>> texts) {
  if (!texts) return std::unexpected(texts.error());
  if (texts->empty()) return base::fail(base::ErrorCode::kNotFound, "no eligible texts");
  return texts;
}

}  // namespace

base::Result<std::vector<std::string>> checkableTexts(const DocumentKind& kind,
                                                      std::string_view utf8Text) {
  return nonEmpty(kind.eligibleTexts(utf8Text));
}

base::Result<std::vector<std::string>> keepCheckableTexts(const DocumentKind& kind,
                                                          std::string_view upload) {
  return nonEmpty(kind.keepTexts(upload));
}

int startCheck(std::vector<std::string> texts, const std::string& workDir,
               const std::string& uploadName, const std::string& passportKey) {
  const int count = static_cast<int>(texts.size());
  speller::startSpellCheck(std::move(texts), workDir, uploadName, passportKey);
  return count;
}

std::map<std::string, std::string> saveOkReply(const std::string& outputName,
                                               bool encodingChanged) {
  std::map<std::string, std::string> reply{{"filename", outputName}, {"result", "OK"}};
  if (encodingChanged) reply.emplace("encoding", "utf-8");
  return reply;
}

std::map<std::string, std::string> saveErrReply() { return {{"result", "ERR"}}; }

}  // namespace server
