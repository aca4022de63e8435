#include "server/dispatch.h"

#include <array>

#include "documents/finalcut.h"
#include "documents/premiere.h"
#include "documents/smi.h"
#include "documents/srt.h"

namespace server {
namespace {

constexpr std::array kKinds = {
    DocumentKind{"app", documents::premiereXMLProc, documents::savePremiereData, "%s_checked.xml"},
    DocumentKind{"fcp", documents::finalcutXMLProc, documents::saveFinalcutData,
                 "%s_checked.fcpxml"},
    DocumentKind{"smi", documents::smiSUBProc, documents::saveSmiSUBData, "%s_checked.smi"},
    DocumentKind{"srt", documents::srtSUBProc, documents::saveSrtSUBData, "%s_checked.srt"},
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

}  // namespace server
