#include "speller/curl_library.h"

#include <gtest/gtest.h>

#include <string>

namespace speller {
namespace {

TEST(CurlLibraryTest, TheSystemsLibraryLoadsOnceAndAnswers) {
  auto first = curlLibrary();
  ASSERT_TRUE(first.has_value()) << first.error().message;
  auto second = curlLibrary();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*first, *second);
  const curl_version_info_data* info = (*first)->versionInfo(CURLVERSION_NOW);
  ASSERT_NE(info, nullptr);
  EXPECT_GE(info->version_num, 0x075300u);  // curl_easy_header came with 7.83
}

TEST(CurlLibraryTest, AMissingOrForeignLibraryIsANetworkError) {
  struct Case {
    const char* file;
    const char* why;  // part of the system's reason
  };
  for (const Case& c : {Case{"libkavel-absent.so.4", "No such file"},
                        Case{"libz.so.1", "curl_global_init"}}) {
    SCOPED_TRACE(c.file);
    auto loaded = loadCurlLibrary(c.file);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().code, base::ErrorCode::kNetwork);
    const std::string& message = loaded.error().message;
    EXPECT_EQ(message.rfind(std::string("cannot load ") + c.file + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace speller
