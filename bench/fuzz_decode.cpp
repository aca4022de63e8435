// Fuzz target: upload decoding. Every decoder yields valid UTF-8 whatever the
// bytes; a UTF-8 upload comes back unchanged; a guessed single-byte encoding
// read every byte, and writes the text back to the same bytes; only a
// decoding that left bytes unread says so, and it shows them as U+FFFD.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "documents/decode.h"
#include "documents/decode_guess.h"
#include "documents/encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using documents::UploadEncoding;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::string_view label : {"utf-16be", "utf-16le", "euc-kr", "windows-1250", "windows-1251", "windows-1252"}) {
    if (!base::isValidUtf8(documents::convToUTF8(bytes, label))) std::abort();
  }
  auto decoded = documents::decodeUpload(bytes);
  if (decoded.has_value() != (size >= 2)) std::abort();
  if (!decoded) return 0;
  if (documents::isUtf8Encoding(decoded->encoding) && decoded->text != bytes) std::abort();
  if (documents::detectUploadEncoding(bytes) != decoded->encoding) std::abort();
  if (documents::singleByteIndex(decoded->encoding) != nullptr) {
    if (!documents::decodesCleanly(bytes, decoded->encoding)) std::abort();
    if (documents::encodeText(decoded->text, decoded->encoding) != bytes) std::abort();
  }
  const bool replaced = decoded->text.find("\xEF\xBF\xBD") != std::string::npos;
  if (decoded->undecoded && (decoded->encoding != UploadEncoding::kEucKr || !replaced)) std::abort();
  if (decoded->encoding == UploadEncoding::kEucKr && replaced && !decoded->undecoded) std::abort();
  return 0;
}
