// Upload decoding: the bytes of a stored upload in, UTF-8 text out.
//
// The decoding is chosen by the first bytes:
//   fewer than 2 bytes      nothing ("empty file")
//   EF BB BF                UTF-8 with its mark: returned unchanged
//   FE FF / FF FE           UTF-16BE / UTF-16LE; the mark is decoded like any
//                           other code unit, so the text begins with U+FEFF
//   valid UTF-8 otherwise   UTF-8 without a mark: returned unchanged
//   anything else           EUC-KR (code page 949)
// The decoders behave as the WHATWG Encoding Standard's UTF-16BE, UTF-16LE and
// EUC-KR decoders, run without mark sniffing, with one difference: two low
// surrogates in a row give one U+FFFD. Decoding never fails; what does not
// decode becomes U+FFFD. Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace documents {

enum class UploadEncoding { kUtf8WithMark, kUtf8, kUtf16Be, kUtf16Le, kEucKr };

struct DecodedUpload {
  std::string text;  // UTF-8
  UploadEncoding encoding;
};

// The encoding the rules above choose. REQUIRES: bytes.size() >= 2.
UploadEncoding detectUploadEncoding(std::string_view bytes);

// The decoded text with the encoding it came from; nothing for fewer than
// 2 bytes (an input that decodes to no characters still has a result).
std::optional<DecodedUpload> decodeUpload(std::string_view bytes);
// The same; UTF-8 bytes become the text without a copy.
std::optional<DecodedUpload> decodeUpload(std::string&& bytes);

// decodeUpload's text alone.
std::optional<std::string> getUTF8buffer(std::string_view bytes);

// The upload's UTF-8 text without a copy where it already is UTF-8: a view
// of bytes itself then, else of `decoded`, which receives the decoding.
// Error: "empty file" (kInvalidInput) for fewer than 2 bytes.
[[nodiscard]] base::Result<std::string_view> utf8TextOf(std::string_view bytes, std::string& decoded);

// Reads the whole file and decodes it. Errors: the read error unchanged, or
// "empty file" (kInvalidInput) for fewer than 2 bytes.
[[nodiscard]] base::Result<DecodedUpload> decodeUploadFile(const std::string& path);
[[nodiscard]] base::Result<std::string> getUTF8bufferFile(const std::string& path);

// bytes decoded by the decoder that the label names: "utf-16be", "utf-16le"
// or "euc-kr". Any other label decodes as UTF-8, each invalid byte U+FFFD.
std::string convToUTF8(std::string_view bytes, std::string_view label);

// The EUC-KR and UTF-16 decoders themselves.
std::string decodeEucKr(std::string_view bytes);
std::string decodeUtf16(std::string_view bytes, bool bigEndian);

}  // namespace documents
