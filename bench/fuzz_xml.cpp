// Fuzz target: the XML record mapping under both document models. The first
// byte picks the model; the rest is read raw and normalised. A document that
// reads is written, and what is written must read again after the kind's
// normalisation, and post-process.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "documents/finalcut.h"
#include "documents/line_scanner.h"
#include "documents/premiere.h"

namespace {

void roundTrip(std::string_view text, auto read, auto normalise, auto write, auto eligible,
               auto postProcess) {
  for (const std::string& input : {std::string(text), normalise(text)}) {
    auto doc = read(input);
    if (!doc) continue;
    for (std::string* t : eligible(*doc)) t->append("\xE2\x86\xB5&<>\"'\t");
    std::string indented = write(*doc);
    if (!documents::scanLines(indented).complete) continue;
    auto again = read(normalise(indented));
    if (!again) std::abort();
    (void)postProcess(indented);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  using namespace documents;
  if (data[0] & 1) {
    roundTrip(text, readFinalcutXML, removeFinalcutXMLIndent, writeFinalcutXML,
              finalcutEligibleTexts, replaceFinalcutXMLSpecialCharacter);
  } else {
    roundTrip(text, readPremiereXML, removePremiereXMLIndent, writePremiereXML,
              premiereEligibleTexts, replacePremiereXMLSpecialCharacter);
  }
  return 0;
}
