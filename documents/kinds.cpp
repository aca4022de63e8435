#include "documents/kinds.h"

#include <array>

#include "documents/finalcut.h"
#include "documents/premiere.h"
#include "documents/reading_error.h"
#include "documents/smi.h"
#include "documents/srt.h"

namespace documents {
namespace {

constexpr std::array kKinds = {
    DocumentKind{"app", "%s_checked.xml", premiereTextList, premiereCues, savePremiereData, readKeepPremiere,
                 keepPremiere},
    DocumentKind{"fcp", "%s_checked.fcpxml", finalcutTextList, finalcutCues, saveFinalcutData,
                 readKeepFinalcut, keepFinalcut},
    DocumentKind{"smi", "%s_checked.smi", smiTextList, smiCues, saveSmiSUBData, readKeepSmi, keepSmi},
    DocumentKind{"srt", "%s_checked.srt", srtTextList, srtCues, saveSrtSUBData, readKeepSrt, keepSrt},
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

base::Result<base::TextList> checkableTexts(const DocumentKind& kind, std::string_view utf8Text) {
  auto texts = kind.eligibleTexts(utf8Text);
  if (!texts) return std::unexpected(texts.error());
  if (texts->empty()) return failReading(ReadingError::kNoEligibleTexts);
  return texts;
}

base::Result<KeepReading> keepCheckableTexts(const DocumentKind& kind, std::string_view upload) {
  auto reading = kind.keepRead(upload);
  if (!reading) return std::unexpected(reading.error());
  if (reading->texts.empty()) return failReading(ReadingError::kNoEligibleTexts);
  return reading;
}

}  // namespace documents
