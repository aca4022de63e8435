// Fuzz target: upload decoding. Every decoder yields valid UTF-8 whatever the
// bytes; a UTF-8 upload comes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "documents/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::string_view label : {"utf-16be", "utf-16le", "euc-kr"}) {
    if (!base::isValidUtf8(documents::convToUTF8(bytes, label))) std::abort();
  }
  auto decoded = documents::decodeUpload(bytes);
  if (decoded.has_value() != (size >= 2)) std::abort();
  if (decoded && (decoded->encoding == documents::UploadEncoding::kUtf8 ||
                  decoded->encoding == documents::UploadEncoding::kUtf8WithMark) &&
      decoded->text != bytes) {
    std::abort();
  }
  return 0;
}
