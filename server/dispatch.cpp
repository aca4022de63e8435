#include "server/dispatch.h"

#include <array>

#include "documents/finalcut.h"
#include "documents/premiere.h"
#include "documents/savers.h"
#include "documents/smi.h"
#include "documents/srt.h"
#include "speller/job.h"

namespace server {
namespace {

constexpr std::array kKinds = {
    DocumentKind{"app", documents::premiereDocumentTexts, documents::savePremiereData,
                 "%s_checked.xml"},
    DocumentKind{"fcp", documents::finalcutDocumentTexts, documents::saveFinalcutData,
                 "%s_checked.fcpxml"},
    DocumentKind{"smi", documents::smiEligibleTexts, documents::saveSmiSUBData, "%s_checked.smi"},
    DocumentKind{"srt", documents::srtEligibleTexts, documents::saveSrtSUBData, "%s_checked.srt"},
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

base::Result<int> startCheck(const DocumentKind& kind, std::string_view utf8Text,
                             const std::string& workDir, const std::string& uploadName,
                             const std::string& passportKey) {
  auto texts = kind.eligibleTexts(utf8Text);
  if (!texts) return std::unexpected(texts.error());
  if (texts->empty()) return base::fail(base::ErrorCode::kInvalidInput, "no eligible texts");
  const int count = static_cast<int>(texts->size());
  speller::startSpellCheck(std::move(*texts), workDir, uploadName, passportKey);
  return count;
}

std::map<std::string, std::string> saveOkReply(const std::string& outputName) {
  return {{"filename", outputName}, {"result", "OK"}};
}

std::map<std::string, std::string> saveErrReply() { return {{"result", "ERR"}}; }

}  // namespace server
