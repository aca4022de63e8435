#include "speller/portal_checker.h"

#include <gtest/gtest.h>

#include "speller/job.h"
#include "speller/service_settings.h"
#include "speller/stamps.h"
#include "speller/standin_fixture.h"

namespace speller {
namespace {

constexpr char kKey[] = "0123456789abcdefghijABCDEFGHIJ0123456789";

Chunk chunkOf(const std::vector<std::string>& texts) {
  ChunkMap chunks = makeChunkMap(texts);
  EXPECT_EQ(chunks.size(), 1u);
  return chunks.begin()->second;
}

TEST(PortalChecker, GivesOnePairPerTextFromTheServiceReply) {
  initDice();
  initJQuery();
  testing::Standin standin;
  auto checker = makePortalChecker(kKey);
  EXPECT_EQ(checker->kind(), CheckerKind::kPortal);
  EXPECT_EQ(checker->pauseAfterChunk(), kRequestPause);
  auto pairs = checker->checkChunk(chunkOf({"안되", "", "a<b"}));
  ASSERT_TRUE(pairs) << pairs.error().message;
  ASSERT_EQ(pairs->size(), 3u);
  EXPECT_EQ((*pairs)[0].HTML, "<em class='red_text'>안 돼</em>");
  EXPECT_EQ((*pairs)[1].OriginHTML, "");
  EXPECT_EQ((*pairs)[2].OriginHTML, "a&lt;b");
  EXPECT_EQ(standin.spellerRequests().at(0).param("passportKey"), kKey);
}

TEST(PortalChecker, AFailedChunkSaysWhyAndWhetherItIsWorthATry) {
  initDice();
  initJQuery();
  struct Case {
    std::vector<std::string> args;
    base::ErrorCode code;
    std::string message;
  };
  const Case cases[] = {
      {{"--bad-body"}, base::ErrorCode::kInvalidInput, "unreadable reply: "},
      {{"--wrong-callback"}, base::ErrorCode::kInvalidInput, "unreadable reply: "},
      {{"--mismatch"}, base::ErrorCode::kInvalidInput, std::string("mismatch: ") + kPieceMismatch},
      {{"--bad-body", "--status", "503"}, base::ErrorCode::kInvalidInput, "status 503: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    testing::Standin standin(c.args);
    auto pairs = makePortalChecker(kKey)->checkChunk(chunkOf({"안되", "줄"}));
    ASSERT_FALSE(pairs);
    EXPECT_EQ(pairs.error().code, c.code);
    EXPECT_EQ(pairs.error().message.rfind(c.message, 0), 0u) << pairs.error().message;
  }
  ServiceSettings closed;
  closed.origin = "https://127.0.0.1:1";
  setServiceSettings(closed);
  auto pairs = makePortalChecker(kKey)->checkChunk(chunkOf({"안되"}));
  ASSERT_FALSE(pairs);
  EXPECT_EQ(pairs.error().code, base::ErrorCode::kUnavailable) << "worth one more try";
  EXPECT_EQ(pairs.error().message.rfind("connection: ", 0), 0u) << pairs.error().message;
  setServiceSettings({});
}

}  // namespace
}  // namespace speller
