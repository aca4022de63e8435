#include "documents/decode.h"

#include <cstdint>

#include "base/file_io.h"
#include "base/utf8.h"
#include "documents/euc_kr_index.h"

namespace documents {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isLeadSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isTrailSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

UploadEncoding detectUploadEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return UploadEncoding::kUtf8WithMark;
  if (bytes.starts_with("\xFE\xFF")) return UploadEncoding::kUtf16Be;
  if (bytes.starts_with("\xFF\xFE")) return UploadEncoding::kUtf16Le;
  if (base::isValidUtf8(bytes)) return UploadEncoding::kUtf8;
  return UploadEncoding::kEucKr;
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
  return base::replaceInvalidUtf8(bytes);
}

std::optional<DecodedUpload> decodeUpload(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  UploadEncoding enc = detectUploadEncoding(bytes);
  switch (enc) {
    case UploadEncoding::kUtf8WithMark:
    case UploadEncoding::kUtf8:
      return DecodedUpload{std::string(bytes), enc};
    case UploadEncoding::kUtf16Be:
      return DecodedUpload{convToUTF8(bytes, "utf-16be"), enc};
    case UploadEncoding::kUtf16Le:
      return DecodedUpload{convToUTF8(bytes, "utf-16le"), enc};
    case UploadEncoding::kEucKr:
      break;
  }
  return DecodedUpload{convToUTF8(bytes, "euc-kr"), enc};
}

std::optional<DecodedUpload> decodeUpload(std::string&& bytes) {
  if (bytes.size() >= 2) {
    UploadEncoding enc = detectUploadEncoding(bytes);
    if (enc == UploadEncoding::kUtf8 || enc == UploadEncoding::kUtf8WithMark) {
      return DecodedUpload{std::move(bytes), enc};
    }
  }
  return decodeUpload(std::string_view(bytes));
}

std::optional<std::string> getUTF8buffer(std::string_view bytes) {
  auto decoded = decodeUpload(bytes);
  if (!decoded) return std::nullopt;
  return std::move(decoded->text);
}

base::Result<std::string_view> utf8TextOf(std::string_view bytes, std::string& decoded) {
  if (bytes.size() < 2) return base::fail(base::ErrorCode::kInvalidInput, "empty file");
  const UploadEncoding enc = detectUploadEncoding(bytes);
  if (enc == UploadEncoding::kUtf8 || enc == UploadEncoding::kUtf8WithMark) return bytes;
  decoded = std::move(decodeUpload(bytes)->text);
  return std::string_view(decoded);
}

base::Result<DecodedUpload> decodeUploadFile(const std::string& path) {
  auto bytes = base::readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  auto decoded = decodeUpload(std::move(*bytes));
  if (!decoded) return base::fail(base::ErrorCode::kInvalidInput, "empty file");
  return std::move(*decoded);
}

base::Result<std::string> getUTF8bufferFile(const std::string& path) {
  auto decoded = decodeUploadFile(path);
  if (!decoded) return std::unexpected(decoded.error());
  return std::move(decoded->text);
}

}  // namespace documents
