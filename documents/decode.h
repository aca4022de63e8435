// Upload decoding: the bytes of a stored upload in, UTF-8 text out.
//
// The decoding is chosen in this order:
//   fewer than 2 bytes      nothing ("empty file")
//   EF BB BF                UTF-8 with its mark: returned unchanged
//   FE FF / FF FE           UTF-16BE / UTF-16LE; the mark is decoded like any
//                           other code unit, so the text begins with U+FEFF
//   valid UTF-8 otherwise   UTF-8 without a mark: returned unchanged
//   clean CP949 with Hangul EUC-KR (code page 949): every byte decodes and
//                           the text holds a Hangul letter
//   a clean guess           windows-1252, windows-1250 or windows-1251, when
//                           uchardet names one of them (ISO-8859-1 counts as
//                           windows-1252) and no byte decodes to a C1 control
//   anything else           EUC-KR, with what does not decode as U+FFFD;
//                           `undecoded` tells so when a byte did not decode
// The decoders behave as the WHATWG Encoding Standard's UTF-16BE, UTF-16LE,
// EUC-KR and single-byte decoders, run without mark sniffing, with one
// difference: two low surrogates in a row give one U+FFFD. Decoding never
// fails. Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace documents {

enum class UploadEncoding {
  kUtf8WithMark,
  kUtf8,
  kUtf16Be,
  kUtf16Le,
  kEucKr,
  kWindows1250,
  kWindows1251,
  kWindows1252,
};

struct DecodedUpload {
  std::string text;  // UTF-8
  UploadEncoding encoding;
  bool undecoded = false;  // bytes that no decoding reads became U+FFFD
};

// True for the encodings whose text is the upload's own bytes.
inline bool isUtf8Encoding(UploadEncoding encoding) {
  return encoding == UploadEncoding::kUtf8 || encoding == UploadEncoding::kUtf8WithMark;
}

// The encoding the rules above choose; may decode the bytes to find it.
// REQUIRES: bytes.size() >= 2.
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

// bytes decoded by the decoder that the label names: "utf-16be", "utf-16le",
// "euc-kr", "windows-1250", "windows-1251", "windows-1252" or "iso-8859-1"
// (read as windows-1252). Any other label decodes as UTF-8, each invalid
// byte U+FFFD.
std::string convToUTF8(std::string_view bytes, std::string_view label);

// The EUC-KR, UTF-16 and single-byte decoders themselves.
std::string decodeEucKr(std::string_view bytes);
std::string decodeUtf16(std::string_view bytes, bool bigEndian);
// REQUIRES: encoding is one of the windows-125x ones.
std::string decodeSingleByte(std::string_view bytes, UploadEncoding encoding);

}  // namespace documents
