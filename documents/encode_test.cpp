#include "documents/encode.h"

#include <gtest/gtest.h>

#include "documents/reading_error.h"

namespace documents {
namespace {

std::string decodeAs(std::string_view bytes, UploadEncoding encoding) {
  switch (encoding) {
    case UploadEncoding::kUtf16Be:
      return decodeUtf16(bytes, true);
    case UploadEncoding::kUtf16Le:
      return decodeUtf16(bytes, false);
    case UploadEncoding::kEucKr:
      return decodeEucKr(bytes);
    case UploadEncoding::kWindows1250:
    case UploadEncoding::kWindows1251:
    case UploadEncoding::kWindows1252:
      return decodeSingleByte(bytes, encoding);
    default:
      return std::string(bytes);
  }
}

// Character boundaries of UTF-8 text.
std::vector<size_t> boundaries(std::string_view text) {
  std::vector<size_t> out;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) out.push_back(i);
  return out;
}

// An edit at any character boundary of the decoded text lands on the bytes
// that decode to that place, even among bytes that decode to U+FFFD; where
// such bytes would join the new ones, the copy is UTF-8 instead.
TEST(EncodeTest, EditsLandWhereTheDecodedTextSaysInEveryEncoding) {
  struct Case {
    const char* what;
    std::string bytes;
    UploadEncoding encoding;
    std::string inserted = "가";  // a character the encoding holds
  } cases[] = {
      {"EUC-KR with a bad lead, an ASCII trail and a cut pair",
       "a\xB0\xA1\x80z\xB0"
       "b\xC8\xFE\xFF\xB0",
       UploadEncoding::kEucKr},
      {"EUC-KR of the extension", "\x81\x41\xC6\x52x", UploadEncoding::kEucKr},
      // The 19th byte, the odd one at the end, is the literal's closing NUL.
      {"UTF-16LE with its mark, a pair, lone halves, a lead and an odd byte at the end",
       std::string("\xFF\xFE"
                   "a\0\x3D\xD8\x00\xDE\x00\xDC\x01\xDC\x00\xD8"
                   "b\0\x00\xD8",
                   19),
       UploadEncoding::kUtf16Le},
      {"UTF-16BE", std::string("\xFE\xFF\0a\xAC\x00\xD8\x3D", 8), UploadEncoding::kUtf16Be},
      {"windows-1252", "caf\xE9 \x80\xFF", UploadEncoding::kWindows1252, "é"},
      {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", UploadEncoding::kWindows1251, "Ж"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedUpload decoded{decodeAs(c.bytes, c.encoding), c.encoding};
    const std::vector<size_t> bounds = boundaries(decoded.text);
    for (size_t k = 0; k < bounds.size(); ++k) {
      SCOPED_TRACE(bounds[k]);
      // An insertion there, and the deletion of the character that starts there.
      std::vector<std::vector<RawEdit>> tries = {{{bounds[k], bounds[k], c.inserted}}};
      if (k + 1 < bounds.size()) tries.push_back({{bounds[k], bounds[k + 1], ""}});
      for (const auto& edits : tries) {
        auto kept = writeKeptCopy(c.bytes, decoded, edits);
        ASSERT_TRUE(kept.has_value());
        const KeptCopy& copy = *kept;
        std::string expected = applyEdits(decoded.text, edits);
        if (!copy.encodingChanged) {
          EXPECT_EQ(decodeAs(copy.bytes, c.encoding), expected);
        } else {
          // Only beside bytes that do not decode; then the decoded text in UTF-8.
          EXPECT_NE(decoded.text.find("\xEF\xBF\xBD"), std::string::npos);
          EXPECT_TRUE(copy.bytes == expected || copy.bytes == "\xEF\xBB\xBF" + expected);
        }
      }
    }
  }
}

TEST(EncodeTest, EncodesOrSaysItCannot) {
  EXPECT_EQ(encodeText("a가", UploadEncoding::kEucKr), "a\xB0\xA1");
  EXPECT_EQ(encodeText("똠", UploadEncoding::kEucKr), "\x8C\x63");  // the extension
  EXPECT_EQ(encodeText("😀", UploadEncoding::kEucKr), std::nullopt);
  EXPECT_EQ(encodeText("a😀", UploadEncoding::kUtf16Le), std::string("a\0\x3D\xD8\x00\xDE", 6));
  EXPECT_EQ(encodeText("가", UploadEncoding::kUtf16Be), std::string("\xAC\x00", 2));
  EXPECT_EQ(encodeText("café €", UploadEncoding::kWindows1252), "caf\xE9 \x80");
  EXPECT_EQ(encodeText("ő", UploadEncoding::kWindows1252), std::nullopt);
  EXPECT_EQ(encodeText("ő", UploadEncoding::kWindows1250), "\xF5");
  EXPECT_EQ(encodeText("Я", UploadEncoding::kWindows1251), "\xDF");
  // The bytes a single-byte encoding leaves undefined are never written.
  EXPECT_EQ(encodeText("\xC2\x81", UploadEncoding::kWindows1252), std::nullopt);
}

// Bytes that no decoding reads stay as they are: edits go in beside them, and
// a copy that would have to be written anew in UTF-8 is refused.
TEST(EncodeTest, AnUploadWithUndecodedBytesIsNeverWrittenAnew) {
  const std::string bytes = "1\r\nA \x80\x80 B\r\n";
  DecodedUpload decoded{decodeEucKr(bytes), UploadEncoding::kEucKr, true};
  auto inPlace = writeKeptCopy(bytes, decoded, {{3, 4, "가"}});
  ASSERT_TRUE(inPlace.has_value());
  EXPECT_EQ(inPlace->bytes, "1\r\n\xB0\xA1 \x80\x80 B\r\n");
  auto anew = writeKeptCopy(bytes, decoded, {{3, 4, "😀"}});
  ASSERT_FALSE(anew.has_value());
  EXPECT_EQ(readingErrorOf(anew.error()), ReadingError::kUndecodedBytes);
}

}  // namespace
}  // namespace documents
