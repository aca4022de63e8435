// Fuzz target: the SMI reader and writer. A document that reads is written
// with a new text in every block, and what is written is read again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "documents/smi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = documents::newSMIParser(text);
  if (!doc) return 0;
  if (doc->header.size() + doc->body.size() + doc->footer.size() != text.size()) std::abort();
  std::string unchanged = doc->getResult();
  for (auto& block : doc->subs) {
    if (block.eligible()) block.setText("고침↵<b>x</b>");
  }
  auto again = documents::newSMIParser(doc->getResult());
  (void)again;
  (void)unchanged;
  return 0;
}
