// Fuzz target: the SRT reader and writer. A document that reads is written,
// and what is written is read again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "documents/srt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = documents::newSRTParser(text);
  if (!doc) {
    const std::string& message = doc.error().message;
    if (message != "time info read error" && message != "data is empty") std::abort();
    return 0;
  }
  if (doc->subs.empty()) std::abort();
  auto again = documents::newSRTParser(doc->getResult());
  (void)again;
  return 0;
}
