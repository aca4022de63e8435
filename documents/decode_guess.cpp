#include "documents/decode_guess.h"

#include <uchardet.h>

#include <memory>

#include "documents/single_byte_index.h"

namespace documents {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct Guess {
  std::string_view name;
  UploadEncoding encoding;
};

constexpr Guess kGuesses[] = {
    {"windows-1252", UploadEncoding::kWindows1252},
    {"iso-8859-1", UploadEncoding::kWindows1252},
    {"windows-1250", UploadEncoding::kWindows1250},
    {"windows-1251", UploadEncoding::kWindows1251},
};

}  // namespace

std::optional<UploadEncoding> guessSingleByteEncoding(std::string_view bytes) {
  std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
  if (!detector) return std::nullopt;
  if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return std::nullopt;
  uchardet_data_end(detector.get());
  const char* charset = uchardet_get_charset(detector.get());
  if (charset == nullptr) return std::nullopt;
  for (const Guess& guess : kGuesses) {
    if (equalsIgnoringCase(charset, guess.name)) return guess.encoding;
  }
  return std::nullopt;
}

const uint16_t* singleByteIndex(UploadEncoding encoding) {
  switch (encoding) {
    case UploadEncoding::kWindows1250:
      return kWindows1250Index;
    case UploadEncoding::kWindows1251:
      return kWindows1251Index;
    case UploadEncoding::kWindows1252:
      return kWindows1252Index;
    default:
      return nullptr;
  }
}

bool decodesCleanly(std::string_view bytes, UploadEncoding encoding) {
  const uint16_t* index = singleByteIndex(encoding);
  bool undefined[128] = {};
  for (int b = 0; b < 128; ++b) undefined[b] = index[b] >= 0x80 && index[b] <= 0x9F;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && undefined[b - 0x80]) return false;
  }
  return true;
}

}  // namespace documents
