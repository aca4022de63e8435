// Fuzz target: the keep form's invariant for one document kind (KEEP_KIND:
// 0 SRT, 1 SMI, 2 Premiere, 3 Final Cut). A document that reads and is saved
// with every value unchanged must come back byte for byte; saved with its
// texts changed, it must still give a copy (unless the upload held bytes no
// decoding reads and the copy would have to be written anew), and an SRT copy
// reads back with as many texts, none of them split by a line-break mark.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "documents/keep_form.h"
#include "documents/reading_error.h"

namespace {

struct Kind {
  base::Result<std::vector<std::string>> (*texts)(std::string_view);
  base::Result<documents::KeptCopy> (*keep)(std::string_view, const documents::KeepValues&);
};

constexpr Kind kKinds[] = {
    {documents::keepSrtTexts, documents::keepSrt},
    {documents::keepSmiTexts, documents::keepSmi},
    {documents::keepPremiereTexts, documents::keepPremiere},
    {documents::keepFinalcutTexts, documents::keepFinalcut},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Kind& kind = kKinds[KEEP_KIND];
  std::string_view upload(reinterpret_cast<const char*>(data), size);
  auto texts = kind.texts(upload);
  if (!texts) return 0;
  auto same = kind.keep(upload, *texts);
  if (!same || same->bytes != upload || same->encodingChanged) std::abort();
  documents::KeepValues values = *texts;
  for (size_t i = 0; i < values.size(); i += 2)
    values[i] = values[i].substr(0, values[i].size() / 2) + "낱\xE2\x86\xB5<&>😀";
  auto changed = kind.keep(upload, values);
  if (!changed) {
    if (documents::readingErrorOf(changed.error()) != documents::ReadingError::kUndecodedBytes) std::abort();
    return 0;
  }
  if (KEEP_KIND == 0) {
    auto again = kind.texts(changed->bytes);
    if (!again || again->size() != values.size()) std::abort();
  }
  return 0;
}
