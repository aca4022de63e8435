#include "speller/gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace speller {
namespace {

std::string gzipOf(const std::string& data) {
  z_stream zs{};
  EXPECT_EQ(
      deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(DecodeGzip, UnpacksOneOrManyMembers) {
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7919) % 26);
  struct Case {
    std::string packed;
    std::string expected;
  };
  const Case cases[] = {
      {gzipOf("jQuery1_2({});"), "jQuery1_2({});"},
      {gzipOf(""), ""},
      {gzipOf("첫째 ") + gzipOf("둘째 ") + gzipOf("셋째"), "첫째 둘째 셋째"},
      {gzipOf(big), big},
      {gzipOf(big) + gzipOf("tail"), big + "tail"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    auto out = decodeGzip(cases[i].packed);
    ASSERT_TRUE(out) << out.error().message;
    EXPECT_EQ(*out, cases[i].expected);
  }
}

TEST(DecodeGzip, RefusesWhatIsNotWholeGzip) {
  std::string good = gzipOf("some reply text");
  std::string badCrc = good;
  badCrc[badCrc.size() - 6] ^= 0x01;
  const std::string cases[] = {
      "",
      "jQuery1_2({});",
      std::string("\x1f", 1),
      good.substr(0, good.size() - 4),  // truncated trailer
      good.substr(0, 12),               // truncated body
      good + "junk",
      good + std::string(1, '\0'),
      badCrc,
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    auto out = decodeGzip(cases[i]);
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error().message.starts_with("gzip: ")) << out.error().message;
  }
}

TEST(DecodeGzip, ABombIsRefusedAtTheSizeLimit) {
  std::string atLimit = gzipOf(std::string(kMaxUnpackedSize, '\0'));
  auto fits = decodeGzip(atLimit);
  ASSERT_TRUE(fits) << fits.error().message;
  EXPECT_EQ(fits->size(), kMaxUnpackedSize);
  // Two members that each fit make one body that does not.
  auto out = decodeGzip(atLimit + gzipOf("x"));
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().message, "gzip: unpacked data too large");
}

}  // namespace
}  // namespace speller
