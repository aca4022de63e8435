#include "documents/decode.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/test_files.h"
#include "documents/euc_kr_index.h"
#include "documents/reading_error.h"

namespace documents {
namespace {

const std::string kMark = "\xEF\xBB\xBF";
const std::string kFffd = "\xEF\xBF\xBD";

struct Case {
  std::string input;
  std::string expected;
};

TEST(DecodeTest, ChoosesTheDecodingByTheFirstBytes) {
  struct DetectCase {
    std::string input;
    UploadEncoding encoding;
    std::string text;
  } cases[] = {
      {"ab", UploadEncoding::kUtf8, "ab"},
      {kMark + "1\r\n", UploadEncoding::kUtf8WithMark, kMark + "1\r\n"},
      // Behind the mark nothing is validated.
      {kMark + "\xB0\xA1", UploadEncoding::kUtf8WithMark, kMark + "\xB0\xA1"},
      {std::string("\xFE\xFF\x00\x41", 4), UploadEncoding::kUtf16Be, kMark + "A"},
      {std::string("\xFF\xFE\x41\x00", 4), UploadEncoding::kUtf16Le, kMark + "A"},
      {"\xB0\xA1", UploadEncoding::kEucKr, "가"},
      // EF BB alone is no mark and not valid UTF-8; as CP949 it holds no
      // Hangul, and the guess reads it as windows-1252.
      {"\xEF\xBB", UploadEncoding::kWindows1252, "ï»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto got = decodeUpload(c.input);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->encoding, c.encoding);
    EXPECT_EQ(got->text, c.text);
    EXPECT_EQ(getUTF8buffer(c.input), c.text);
    std::string decoded;
    auto view = utf8TextOf(c.input, decoded);
    ASSERT_TRUE(view);
    EXPECT_EQ(*view, c.text);
    // UTF-8 is the upload's own bytes, not a copy.
    const bool utf8 = c.encoding == UploadEncoding::kUtf8 || c.encoding == UploadEncoding::kUtf8WithMark;
    EXPECT_EQ(view->data() == c.input.data(), utf8);
  }
}

TEST(DecodeTest, FewerThanTwoBytesGiveNothingButAnEmptyDecodingIsAResult) {
  EXPECT_FALSE(getUTF8buffer("").has_value());
  EXPECT_FALSE(getUTF8buffer("a").has_value());
  EXPECT_FALSE(getUTF8buffer("\xFE").has_value());
  std::string decoded;
  EXPECT_EQ(readingErrorOf(utf8TextOf("a", decoded).error()), ReadingError::kEmptyFile);
  // The mark alone decodes to U+FEFF; a UTF-8 mark's first two bytes are EUC-KR.
  EXPECT_EQ(getUTF8buffer("\xFE\xFF"), kMark);
}

TEST(DecodeTest, Utf8WithoutMarkIsKeptInsteadOfReadAsEucKr) {
  const std::string text = "1\r\n00:00:01,000 --> 00:00:02,000\r\n안녕하세요 ↵ 😀\r\n";
  auto got = decodeUpload(text);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->encoding, UploadEncoding::kUtf8);
  EXPECT_EQ(got->text, text);
  // One bad byte is enough to make the whole file EUC-KR.
  EXPECT_EQ(decodeUpload(text + "\xB0\xA1")->encoding, UploadEncoding::kEucKr);
}

TEST(DecodeTest, Utf16FollowsTheStandardButTwoLowSurrogatesGiveOneReplacement) {
  auto be = [](std::initializer_list<unsigned> units, std::string tail = "") {
    std::string s;
    for (unsigned u : units) {
      s += static_cast<char>(u >> 8);
      s += static_cast<char>(u & 0xFF);
    }
    return s + tail;
  };
  Case cases[] = {
      {be({0xAC00, 0x0041}), "가A"},
      {be({0xD83D, 0xDE00}), "😀"},
      {be({0xDC00, 0xDC00}), kFffd},
      {be({0xDC00, 0xDC00, 0xDC00}), kFffd + kFffd},
      {be({0xDC00, 0x0041}), kFffd + "A"},
      {be({0xD800, 0x0041}), kFffd + "A"},
      {be({0xD800, 0xD800, 0xDC00}), kFffd + "\xF0\x90\x80\x80"},
      {be({0xD800}), kFffd},
      {be({0x0041}, std::string(1, '\0')), "A" + kFffd},
      // A waiting lead surrogate and an odd last byte are one error.
      {be({0xD800}, "\x41"), kFffd},
      {be({0x0000}), std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    EXPECT_EQ(convToUTF8(c.input, "utf-16be"), c.expected);
    std::string le = c.input;
    for (size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
    EXPECT_EQ(convToUTF8(le, "utf-16le"), c.expected);
  }
}

TEST(DecodeTest, EucKrEdgeCases) {
  Case cases[] = {
      {"\xB0\xA1", "가"},
      {"\x81\x41", "갂"},  // code page 949 extension
      {"\xA1\xA1", "\xE3\x80\x80"},
      {"abc", "abc"},
      {"\x80", kFffd},
      {"\xFF"
       "a",
       kFffd + "a"},
      {"a\xB0", "a" + kFffd},  // lead byte at the end
      // Unmapped pairs: an ASCII second byte is decoded by itself.
      {"\x81\x5B", kFffd + "["},
      {"\xB0\x40", kFffd + "@"},
      {"\xC9\xA1"
       "a",
       kFffd + "a"},
      {"\xFE\xFE", kFffd},
      {"\xB0\x80", kFffd},
      {"\xB0\xFF", kFffd},
      {"\xB0\xB0\xA1", "같" + kFffd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    EXPECT_EQ(convToUTF8(c.input, "euc-kr"), c.expected);
  }
}

std::string iconvFrom(const char* encoding, const std::string& in, bool* ok) {
  iconv_t cd = iconv_open("UTF-8", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    *ok = false;
    return {};
  }
  std::string out(in.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  *ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

std::string iconvCp949(const std::string& in, bool* ok) { return iconvFrom("CP949", in, ok); }

// Every byte of the single-byte tables agrees with glibc, which leaves
// undefined the few bytes that the tables map to C1 controls.
TEST(DecodeTest, EverySingleByteAgreesWithIconv) {
  struct Table {
    const char* iconvName;
    const char* label;
    int undefined;
  } tables[] = {{"CP1250", "windows-1250", 5}, {"CP1251", "windows-1251", 1}, {"CP1252", "windows-1252", 5}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.label);
    int undefined = 0;
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
      const std::string byte(1, static_cast<char>(b));
      bool ok = false;
      const std::string want = iconvFrom(t.iconvName, byte, &ok);
      const std::string got = convToUTF8(byte, t.label);
      if (ok) {
        EXPECT_EQ(got, want) << std::hex << b;
      } else {
        ++undefined;
        const std::string c1 = {static_cast<char>(0xC2), static_cast<char>(b)};
        EXPECT_EQ(got, c1) << std::hex << b;
      }
    }
    EXPECT_EQ(undefined, t.undefined);
  }
  EXPECT_EQ(convToUTF8("\xE9", "iso-8859-1"), "é");
  EXPECT_EQ(convToUTF8("\x80", "iso-8859-1"), "€");  // read as windows-1252
}

// Uploads that are neither marked nor UTF-8: Korean stays CP949, however
// short; other languages get the guess; what nothing reads is CP949 with
// replacement characters, and says so.
TEST(DecodeTest, GuessesTheEncodingOfWhatIsNeitherUtf8NorKorean) {
  struct Guess {
    std::string file;
    UploadEncoding encoding;
    std::string excerpt;
    bool undecoded;
  } cases[] = {
      {"french_windows1252.srt", UploadEncoding::kWindows1252, "DES ÉVÉNEMENTS ÉTRANGES", false},
      {"polish_windows1250.srt", UploadEncoding::kWindows1250, "Żółć i gęś", false},
      {"russian_windows1251.srt", UploadEncoding::kWindows1251, "Зима близко", false},
      {"korean_cp949_short.srt", UploadEncoding::kEucKr, "안녕", false},
      {"undecodable.srt", UploadEncoding::kEucKr, "첫 줄입니다", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = base::testing::fixture("srt/" + c.file);
    auto got = decodeUpload(bytes);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->encoding, c.encoding);
    EXPECT_NE(got->text.find(c.excerpt), std::string::npos) << got->text;
    EXPECT_EQ(got->undecoded, c.undecoded);
    EXPECT_EQ(got->text.find(kFffd) != std::string::npos, c.undecoded);
  }
}

TEST(DecodeTest, EveryMappedPairAgreesWithIconvCp949) {
  std::string pairs;
  int mapped = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
      uint16_t cp = kEucKrIndex[(lead - 0x81) * 190 + (trail - 0x41)];
      if (cp == 0) continue;
      ++mapped;
      std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      bool ok = false;
      std::string want = iconvCp949(pair, &ok);
      ASSERT_TRUE(ok) << std::hex << lead << " " << trail;
      ASSERT_EQ(decodeEucKr(pair), want) << std::hex << lead << " " << trail;
      pairs += pair;
    }
  }
  EXPECT_EQ(mapped, 17048);
  bool ok = false;
  EXPECT_EQ(decodeEucKr(pairs), iconvCp949(pairs, &ok));
  EXPECT_TRUE(ok);
}

class DecodeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kavel_decode_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(DecodeFileTest, ReportsEmptyFilesAndReadErrors) {
  for (const std::string& bytes : {std::string(), std::string("a")}) {
    auto got = getUTF8bufferFile(write("short", bytes));
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(readingErrorOf(got.error()), ReadingError::kEmptyFile);
  }
  auto missing = getUTF8bufferFile((dir_ / "missing").string());
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().code, base::ErrorCode::kNotFound);
  EXPECT_EQ(getUTF8bufferFile(write("euc", "\xB0\xA1")), "가");
}

}  // namespace
}  // namespace documents
