#include "documents/encode.h"

#include <unordered_map>

#include "base/utf8.h"
#include "documents/decode_guess.h"
#include "documents/euc_kr_index.h"
#include "documents/reading_error.h"

namespace documents {
namespace {

char32_t codePointAt(std::string_view s, size_t i, size_t n) {
  auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
  if (n == 1) return b(0);
  if (n == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (n == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

// Code point to the first pointer that decodes to it.
const std::unordered_map<char32_t, uint16_t>& eucKrPointers() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<char32_t, uint16_t>();
    t->reserve(kEucKrIndexSize);
    for (size_t p = 0; p < kEucKrIndexSize; ++p)
      if (kEucKrIndex[p] != 0) t->emplace(kEucKrIndex[p], static_cast<uint16_t>(p));
    return t;
  }();
  return *table;
}

void appendUnit(std::string& out, char16_t u, bool bigEndian) {
  char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
  out += bigEndian ? hi : lo;
  out += bigEndian ? lo : hi;
}

// How many bytes of upload (from `at`) decode to the next `count` bytes of
// UTF-8, stepping one decoded character at a time; nothing when the UTF-8
// boundary falls inside a character or the bytes run out.
class ByteMapper {
 public:
  ByteMapper(std::string_view bytes, UploadEncoding encoding) : bytes_(bytes), enc_(encoding) {
    if (enc_ == UploadEncoding::kUtf16Be || enc_ == UploadEncoding::kUtf16Le) units_ = bytes.size() / 2;
  }

  std::optional<size_t> map(size_t utf8Offset) {
    while (utf8_ < utf8Offset) {
      auto [byteLen, utf8Len] = step();
      if (byteLen == 0) return std::nullopt;
      byte_ += byteLen;
      utf8_ += utf8Len;
    }
    if (utf8_ != utf8Offset) return std::nullopt;
    return byte_;
  }

 private:
  static size_t utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

  std::pair<size_t, size_t> step() {
    const size_t n = bytes_.size();
    if (byte_ >= n) return {0, 0};
    if (const uint16_t* index = singleByteIndex(enc_)) {
      auto b = static_cast<unsigned char>(bytes_[byte_]);
      return {1, b < 0x80 ? 1 : utf8Length(index[b - 0x80])};
    }
    if (enc_ == UploadEncoding::kEucKr) {
      auto b = static_cast<unsigned char>(bytes_[byte_]);
      if (b < 0x80) return {1, 1};
      if (b == 0x80 || b == 0xFF || byte_ + 1 == n) return {1, 3};
      auto t = static_cast<unsigned char>(bytes_[byte_ + 1]);
      char32_t cp = 0;
      if (t >= 0x41 && t <= 0xFE) cp = kEucKrIndex[(b - 0x81) * 190 + (t - 0x41)];
      if (cp != 0) return {2, utf8Length(cp)};
      return {t < 0x80 ? 1 : 2, 3};
    }
    const bool be = enc_ == UploadEncoding::kUtf16Be;
    auto unitAt = [&](size_t i) -> char16_t {
      auto a = static_cast<unsigned char>(bytes_[2 * i]);
      auto c = static_cast<unsigned char>(bytes_[2 * i + 1]);
      return static_cast<char16_t>(be ? (a << 8 | c) : (c << 8 | a));
    };
    size_t i = byte_ / 2;
    if (i >= units_) return {n - byte_, 3};  // the odd byte left at the end
    char16_t u = unitAt(i);
    bool lead = u >= 0xD800 && u <= 0xDBFF, trail = u >= 0xDC00 && u <= 0xDFFF;
    if (lead) {
      if (i + 1 < units_) {
        char16_t v = unitAt(i + 1);
        if (v >= 0xDC00 && v <= 0xDFFF) return {4, 4};
        return {2, 3};
      }
      return {n - byte_, 3};  // with an odd byte after it: one error together
    }
    if (trail) {
      if (i + 1 < units_ && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) return {4, 3};
      return {2, 3};
    }
    return {2, utf8Length(u)};
  }

  std::string_view bytes_;
  UploadEncoding enc_;
  size_t units_ = 0;
  size_t byte_ = 0, utf8_ = 0;
};

std::string decodeAs(std::string_view bytes, UploadEncoding encoding) {
  if (encoding == UploadEncoding::kEucKr) return decodeEucKr(bytes);
  if (singleByteIndex(encoding) != nullptr) return decodeSingleByte(bytes, encoding);
  return decodeUtf16(bytes, encoding == UploadEncoding::kUtf16Be);
}

// The byte of a windows-125x encoding for cp; 0 when it has none.
char singleByteOf(char32_t cp, const uint16_t* index) {
  if (cp < 0x80) return static_cast<char>(cp);
  for (int b = 0; b < 128; ++b) {
    // The bytes the encoding leaves undefined decode to C1 controls; no
    // text of ours is written with them.
    if (index[b] == cp && (cp < 0x80 || cp > 0x9F)) return static_cast<char>(0x80 + b);
  }
  return 0;
}

base::Result<KeptCopy> asUtf8WithMark(const DecodedUpload& decoded, const std::vector<RawEdit>& edits) {
  if (decoded.undecoded) {
    return failReading(ReadingError::kUndecodedBytes);
  }
  KeptCopy copy{applyEdits(decoded.text, edits), true};
  if (!copy.bytes.starts_with("\xEF\xBB\xBF")) copy.bytes.insert(0, "\xEF\xBB\xBF");
  return copy;
}

}  // namespace

std::optional<std::string> encodeText(std::string_view utf8, UploadEncoding encoding) {
  if (isUtf8Encoding(encoding)) return std::string(utf8);
  const uint16_t* singleByte = singleByteIndex(encoding);
  std::string out;
  out.reserve(utf8.size() * 2);
  for (size_t i = 0; i < utf8.size();) {
    size_t n = base::validUtf8SequenceLength(utf8.substr(i, 4));
    if (n == 0) return std::nullopt;
    char32_t cp = codePointAt(utf8, i, n);
    i += n;
    if (singleByte != nullptr) {
      const char b = singleByteOf(cp, singleByte);
      if (b == 0 && cp != 0) return std::nullopt;
      out += b;
      continue;
    }
    if (encoding == UploadEncoding::kEucKr) {
      if (cp < 0x80) {
        out += static_cast<char>(cp);
        continue;
      }
      const auto& pointers = eucKrPointers();
      auto it = pointers.find(cp);
      if (it == pointers.end()) return std::nullopt;
      out += static_cast<char>(it->second / 190 + 0x81);
      out += static_cast<char>(it->second % 190 + 0x41);
      continue;
    }
    const bool be = encoding == UploadEncoding::kUtf16Be;
    if (cp < 0x10000) {
      appendUnit(out, static_cast<char16_t>(cp), be);
    } else {
      appendUnit(out, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), be);
      appendUnit(out, static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)), be);
    }
  }
  return out;
}

base::Result<KeptCopy> writeKeptCopy(std::string_view upload, const DecodedUpload& decoded,
                                     const std::vector<RawEdit>& edits) {
  if (isUtf8Encoding(decoded.encoding)) return KeptCopy{applyEdits(upload, edits), false};
  std::vector<RawEdit> byteEdits;
  byteEdits.reserve(edits.size());
  ByteMapper mapper(upload, decoded.encoding);
  for (const RawEdit& e : edits) {
    auto text = encodeText(e.text, decoded.encoding);
    auto from = mapper.map(e.from);
    auto to = from ? mapper.map(e.to) : std::nullopt;
    if (!text || !to) return asUtf8WithMark(decoded, edits);
    byteEdits.push_back({*from, *to, std::move(*text)});
  }
  KeptCopy copy{applyEdits(upload, byteEdits), false};
  // Bytes that decode to U+FFFD may join new bytes into another character;
  // such a copy would not say what the user wrote.
  if (!edits.empty() && decodeAs(copy.bytes, decoded.encoding) != applyEdits(decoded.text, edits))
    return asUtf8WithMark(decoded, edits);
  return copy;
}

}  // namespace documents
