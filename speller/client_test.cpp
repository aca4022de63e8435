#include "speller/client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "speller/service_settings.h"
#include "speller/stamps.h"
#include "speller/standin_fixture.h"

namespace speller {
namespace {

using testing::Standin;
using testing::writeTempFile;

constexpr char kKey[] = "0123456789abcdefghijABCDEFGHIJ0123456789";

const std::vector<std::pair<std::string, std::string>> kCommonHeaders = {
    {"accept", "application/json, text/plain, */*"},
    {"accept-encoding", "gzip, deflate, br"},
    {"accept-language", "en-US,en;q=0.9,ko;q=0.8"},
    {"sec-fetch-mode", "cors"},
    {"sec-fetch-site", "same-origin"},
    {"user-agent",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/117.0.0.0 Safari/537.36"},
    {"x-accept-language", "ko-KR"},
};

// The headers as sent, without Host (which libcurl puts first) and with
// lower-case names.
std::vector<std::pair<std::string, std::string>> sentHeaders(const testing::LoggedRequest& r) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto [name, value] : r.headers) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "host") out.emplace_back(name, value);
  }
  return out;
}

TEST(EscapeQueryComponent, EscapesEveryByteButTheUnreservedOnes) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"가 a+b", "%EA%B0%80+a%2Bb"},
      {"줄\r\n", "%EC%A4%84%0D%0A"},
      {"↵", "%E2%86%B5"},
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"%&=?/#;", "%25%26%3D%3F%2F%23%3B"},
      {std::string("\x00\x7F\xFF", 3), "%00%7F%FF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(escapeQueryComponent(c.text), c.escaped);
  }
}

TEST(SpellCheckQuery, KeysInOrderKeyAndNameUnescaped) {
  EXPECT_EQ(spellCheckQuery("k+y/", "jQuery1_2", "a b\r\n", 7272),
            "passportKey=k+y/&_callback=jQuery1_2&q=a+b%0D%0A&where=nexearch&color_blindness=0&_="
            "7272");
}

TEST(ServiceSettings, OriginReplacesSchemeHostAndPortOfAllThreeAddresses) {
  ServiceSettings settings;
  settings.origin = "https://127.0.0.1:8443/";
  setServiceSettings(settings);
  EXPECT_EQ(searchPageUrl(),
            "https://127.0.0.1:8443/search.naver?where=nexearch&sm=top_hty&fbm=0&ie=utf8&query="
            "%EB%A7%9E%EC%B6%A4%EB%B2%95%EA%B2%80%EC%82%AC%EA%B8%B0");
  EXPECT_EQ(spellerEndpointUrl(), "https://127.0.0.1:8443/p/csearch/ocontent/util/SpellerProxy");
  EXPECT_EQ(homePageUrl(), "https://127.0.0.1:8443/");
  setServiceSettings({});
  EXPECT_EQ(homePageUrl(), "https://www.naver.com/");
  EXPECT_TRUE(searchPageUrl().starts_with("https://search.naver.com/search.naver?where="));
  EXPECT_EQ(spellerEndpointUrl(),
            "https://m.search.naver.com/p/csearch/ocontent/util/SpellerProxy");
}

TEST(GetSpellCheck, SendsTheHeadersQueryAndSerialsOfTheBrowserPage) {
  Standin standin;
  setDiceSeed(1);
  initJQuery();
  const std::string name = "jQuery16807152491007313658130_1441781237272";
  for (int i = 0; i < 3; ++i) {
    auto reply = getSpellCheck("가 a+b\r\n", kKey);
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->callbackName, name);
    EXPECT_EQ(reply->serial, 7272 + i);
    EXPECT_TRUE(reply->body.starts_with(name + "(")) << reply->body;
  }
  auto requests = standin.spellerRequests();
  ASSERT_EQ(requests.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& r = requests[i];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.query, std::string("passportKey=") + kKey + "&_callback=" + name +
                           "&q=%EA%B0%80+a%2Bb%0D%0A&where=nexearch&color_blindness=0&_=" +
                           std::to_string(7272 + i));
    auto expected = kCommonHeaders;
    expected.emplace_back("referer", searchPageUrl());
    EXPECT_EQ(sentHeaders(r), expected);
  }
}

TEST(GetPassportKey, SendsTheHeadersWithTheHomePageAsReferer) {
  Standin standin;
  auto key = getPassportKey();
  ASSERT_TRUE(key) << key.error().message;
  EXPECT_EQ(key->size(), 40u);
  auto requests = standin.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/search.naver");
  EXPECT_EQ(requests[0].query,
            "where=nexearch&sm=top_hty&fbm=0&ie=utf8&query="
            "%EB%A7%9E%EC%B6%A4%EB%B2%95%EA%B2%80%EC%82%AC%EA%B8%B0");
  auto expected = kCommonHeaders;
  expected.emplace_back("referer", standin.origin() + "/");
  EXPECT_EQ(sentHeaders(requests[0]), expected);
}

TEST(GetPassportKey, CutsFortyBytesAfterTheFirstMarker) {
  const std::string forty(kKey);
  struct Case {
    std::vector<std::string> args;
    std::string key;  // empty: expect error
    std::string error;
  };
  const Case cases[] = {
      {{"--search-body", writeTempFile("twice.html", "x passportKey=" + forty +
                                                         " passportKey=" + std::string(40, 'z'))},
       forty,
       ""},
      {{"--search-body", writeTempFile("end.html", "passportKey=" + forty)}, forty, ""},
      {{"--search-body", writeTempFile("short.html", "passportKey=" + forty.substr(0, 39))},
       "",
       "passportKey not found"},
      {{"--search-body", writeTempFile("case.html", "PassportKey=" + forty)},
       "",
       "passportKey not found"},
      {{"--no-key"}, "", "passportKey not found"},
      {{"--search-body", writeTempFile("empty.html", "")}, "", "html string is empty"},
      {{"--gzip", "--gzip-members", "3", "--passport-key", forty}, forty, ""},
      {{"--bad-gzip"}, "", "html string is empty"},
      // Only exactly "gzip" is unpacked: a gzip body marked otherwise holds no marker.
      {{"--gzip", "--encoding", "GZIP"}, "", "passportKey not found"},
      {{"--gzip", "--encoding", "x-gzip"}, "", "passportKey not found"},
      {{"--gzip", "--encoding", "gzip, br"}, "", "passportKey not found"},
      {{"--status", "503", "--passport-key", forty}, forty, ""},
      {{"--redirect", "--passport-key", forty}, forty, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Standin standin(c.args);
    auto key = getPassportKey();
    if (c.key.empty()) {
      ASSERT_FALSE(key);
      EXPECT_EQ(key.error().message, c.error);
    } else {
      ASSERT_TRUE(key) << key.error().message;
      EXPECT_EQ(*key, c.key);
    }
  }
}

TEST(GetPassportKey, AnOversizedPageIsRefusedNotKept) {
  std::string page = "passportKey=" + std::string(kKey) + std::string(64 * 1024 * 1024, ' ');
  Standin standin({"--search-body", writeTempFile("huge.html", page)});
  auto key = getPassportKey();
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().message, "html string is empty");
}

TEST(GetSpellCheck, UnpacksOnlyExactlyGzip) {
  setDiceSeed(1);
  initJQuery();
  std::string plain;
  {
    Standin standin;
    auto reply = getSpellCheck("안되\r\n", kKey);
    ASSERT_TRUE(reply) << reply.error().message;
    plain = reply->body;
  }
  struct Case {
    std::vector<std::string> args;
    bool same;  // the body equals the plain one
  };
  const Case cases[] = {
      {{"--gzip"}, true},
      {{"--gzip", "--gzip-members", "4"}, true},
      {{"--gzip", "--encoding", "GZIP"}, false},
      {{"--gzip", "--encoding", "gzip, br"}, false},
      {{"--encoding", "br"}, true},  // named but not unpacked: the plain body as it came
      {{"--status", "500"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Standin standin(c.args);
    setDiceSeed(1);
    initJQuery();
    auto reply = getSpellCheck("안되\r\n", kKey);
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->body == plain, c.same);
    if (!c.same) {
      EXPECT_TRUE(reply->body.starts_with("\x1f\x8b"));
    }
  }
}

TEST(GetSpellCheck, ABadGzipBodyIsADecodeErrorAndUsesTheSerialUp) {
  Standin standin({"--bad-gzip"});
  setDiceSeed(1);
  initJQuery();
  auto reply = getSpellCheck("가\r\n", kKey);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "response decode falied ");
  EXPECT_EQ(currentStamps().requestSerial, 7273);
}

TEST(GetSpellCheck, RequestsEndWithinTheirTimeLimit) {
  Standin standin({"--delay", "5000", "--search-delay", "5000"});
  ServiceSettings settings = serviceSettings();
  settings.requestTimeout = std::chrono::milliseconds(300);
  setServiceSettings(settings);
  auto start = std::chrono::steady_clock::now();
  auto reply = getSpellCheck("가\r\n", kKey);
  auto key = getPassportKey();
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(reply);
  EXPECT_FALSE(key);
  EXPECT_LT(elapsed, std::chrono::seconds(4));
}

TEST(GetSpellCheck, FailsWithoutTrustOrService) {
  std::string origin;
  {
    Standin standin;  // gone at the end of the block: its port refuses
    origin = standin.origin();
    ServiceSettings untrusted;
    untrusted.origin = origin;
    setServiceSettings(untrusted);
    EXPECT_FALSE(getSpellCheck("가\r\n", kKey)) << "a self-signed certificate is not trusted";
    ServiceSettings missingCa = untrusted;
    missingCa.caFile = "/nonexistent/ca.pem";
    setServiceSettings(missingCa);
    EXPECT_FALSE(getPassportKey());
  }
  ServiceSettings refused;
  refused.origin = origin;
  setServiceSettings(refused);
  auto reply = getSpellCheck("가\r\n", kKey);
  ASSERT_FALSE(reply);
  EXPECT_FALSE(reply.error().message.empty());
}

}  // namespace
}  // namespace speller
