#include "documents/decode.h"

#include <cstdint>

#include "base/file_io.h"
#include "base/utf8.h"
#include "documents/decode_guess.h"
#include "documents/euc_kr_index.h"
#include "documents/reading_error.h"

namespace documents {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isLeadSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isTrailSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The encoding that the first bytes tell, or nothing when the bytes are
// neither marked nor UTF-8.
std::optional<UploadEncoding> unicodeEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return UploadEncoding::kUtf8WithMark;
  if (bytes.starts_with("\xFE\xFF")) return UploadEncoding::kUtf16Be;
  if (bytes.starts_with("\xFF\xFE")) return UploadEncoding::kUtf16Le;
  if (base::isValidUtf8(bytes)) return UploadEncoding::kUtf8;
  return std::nullopt;
}

// Whether UTF-8 text holds a replacement character, and a Hangul syllable
// or letter (U+AC00-U+D7A3, U+3131-U+318E).
struct TextMarks {
  bool replacement = false, hangul = false;
};

TextMarks marksOf(std::string_view utf8) {
  TextMarks marks;
  for (size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if ((b & 0xF0) != 0xE0) continue;
    const char32_t cp =
        (char32_t(b & 0x0F) << 12) | (char32_t(utf8[i + 1] & 0x3F) << 6) | char32_t(utf8[i + 2] & 0x3F);
    marks.replacement = marks.replacement || cp == 0xFFFD;
    marks.hangul = marks.hangul || (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x3131 && cp <= 0x318E);
    i += 2;
  }
  return marks;
}

// The bytes that are neither marked nor UTF-8, decoded by the rules of the
// header.
DecodedUpload decodeLegacy(std::string_view bytes) {
  std::string korean = decodeEucKr(bytes);
  const TextMarks marks = marksOf(korean);
  if (!marks.replacement && marks.hangul) return DecodedUpload{std::move(korean), UploadEncoding::kEucKr};
  if (auto guess = guessSingleByteEncoding(bytes); guess && decodesCleanly(bytes, *guess)) {
    return DecodedUpload{decodeSingleByte(bytes, *guess), *guess};
  }
  return DecodedUpload{std::move(korean), UploadEncoding::kEucKr, marks.replacement};
}

}  // namespace

UploadEncoding detectUploadEncoding(std::string_view bytes) {
  if (auto encoding = unicodeEncoding(bytes)) return *encoding;
  return decodeLegacy(bytes).encoding;
}

std::string decodeSingleByte(std::string_view bytes, UploadEncoding encoding) {
  const uint16_t* index = singleByteIndex(encoding);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      base::appendUtf8(out, index[b - 0x80]);
    }
  }
  return out;
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2 * 3 + 3);
  const size_t units = bytes.size() / 2;
  auto unitAt = [&](size_t i) -> char16_t {
    auto a = static_cast<unsigned char>(bytes[2 * i]);
    auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  bool pendingLead = false;  // a lead surrogate waits for its trail
  char16_t lead = 0;
  for (size_t i = 0; i < units; ++i) {
    char16_t u = unitAt(i);
    if (pendingLead) {
      pendingLead = false;
      if (isTrailSurrogate(u)) {
        base::appendUtf8(out, 0x10000 + ((char32_t(lead) - 0xD800) << 10) + (char32_t(u) - 0xDC00));
        continue;
      }
      base::appendUtf8(out, kReplacement);  // the unit itself is taken afresh below
    }
    if (isLeadSurrogate(u)) {
      pendingLead = true;
      lead = u;
    } else if (isTrailSurrogate(u)) {
      // A lone trail surrogate; one directly after it goes with it.
      if (i + 1 < units && isTrailSurrogate(unitAt(i + 1))) ++i;
      base::appendUtf8(out, kReplacement);
    } else {
      base::appendUtf8(out, u);
    }
  }
  // A lead surrogate and an odd byte left at the end give one error together.
  if (pendingLead || bytes.size() % 2 != 0) base::appendUtf8(out, kReplacement);
  return out;
}

std::string decodeEucKr(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b == 0x80 || b == 0xFF || i + 1 == n) {
      base::appendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    auto t = static_cast<unsigned char>(bytes[i + 1]);
    char32_t cp = 0;
    if (t >= 0x41 && t <= 0xFE) cp = kEucKrIndex[(b - 0x81) * 190 + (t - 0x41)];
    if (cp != 0) {
      base::appendUtf8(out, cp);
      i += 2;
    } else {
      base::appendUtf8(out, kReplacement);
      i += t < 0x80 ? 1 : 2;  // an ASCII second byte is decoded by itself
    }
  }
  return out;
}

std::string convToUTF8(std::string_view bytes, std::string_view label) {
  if (label == "utf-16be") return decodeUtf16(bytes, true);
  if (label == "utf-16le") return decodeUtf16(bytes, false);
  if (label == "euc-kr") return decodeEucKr(bytes);
  if (label == "windows-1250") return decodeSingleByte(bytes, UploadEncoding::kWindows1250);
  if (label == "windows-1251") return decodeSingleByte(bytes, UploadEncoding::kWindows1251);
  if (label == "windows-1252" || label == "iso-8859-1")
    return decodeSingleByte(bytes, UploadEncoding::kWindows1252);
  return base::replaceInvalidUtf8(bytes);
}

std::optional<DecodedUpload> decodeUpload(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const std::optional<UploadEncoding> enc = unicodeEncoding(bytes);
  if (!enc) return decodeLegacy(bytes);
  if (*enc == UploadEncoding::kUtf16Be || *enc == UploadEncoding::kUtf16Le)
    return DecodedUpload{decodeUtf16(bytes, *enc == UploadEncoding::kUtf16Be), *enc};
  return DecodedUpload{std::string(bytes), *enc};
}

std::optional<DecodedUpload> decodeUpload(std::string&& bytes) {
  if (bytes.size() >= 2) {
    const std::optional<UploadEncoding> enc = unicodeEncoding(bytes);
    if (enc && isUtf8Encoding(*enc)) return DecodedUpload{std::move(bytes), *enc};
  }
  return decodeUpload(std::string_view(bytes));
}

std::optional<std::string> getUTF8buffer(std::string_view bytes) {
  auto decoded = decodeUpload(bytes);
  if (!decoded) return std::nullopt;
  return std::move(decoded->text);
}

base::Result<std::string_view> utf8TextOf(std::string_view bytes, std::string& decoded) {
  if (bytes.size() < 2) return failReading(ReadingError::kEmptyFile);
  const std::optional<UploadEncoding> enc = unicodeEncoding(bytes);
  if (enc && isUtf8Encoding(*enc)) return bytes;
  decoded = std::move(decodeUpload(bytes)->text);
  return std::string_view(decoded);
}

base::Result<DecodedUpload> decodeUploadFile(const std::string& path) {
  auto bytes = base::readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  auto decoded = decodeUpload(std::move(*bytes));
  if (!decoded) return failReading(ReadingError::kEmptyFile);
  return std::move(*decoded);
}

base::Result<std::string> getUTF8bufferFile(const std::string& path) {
  auto decoded = decodeUploadFile(path);
  if (!decoded) return std::unexpected(decoded.error());
  return std::move(decoded->text);
}

}  // namespace documents
