#include "speller/checker_choice.h"

#include <gtest/gtest.h>

#include <thread>

#include "speller/offline_dictionary.h"
#include "speller/stamps.h"
#include "speller/standin_fixture.h"

namespace speller {
namespace {

TEST(CheckerChoice, NamesFromThePage) {
  const std::pair<std::string, CheckerKind> cases[] = {
      {"offline", CheckerKind::kOffline}, {"naver", CheckerKind::kPortal},    {"", CheckerKind::kPortal},
      {"Offline", CheckerKind::kPortal},  {"hunspell", CheckerKind::kPortal},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(checkerKindByName(name), kind) << name;
  EXPECT_EQ(checkerName(CheckerKind::kOffline), "offline");
  EXPECT_EQ(checkerName(CheckerKind::kPortal), "naver");
}

// Which checker is made, whether the service was asked, and why not the portal.
TEST(CheckerChoice, ThePortalWhenItsKeyComesTheOfflineCheckerOtherwise) {
  if (!dictionaryPresent()) GTEST_SKIP() << "no Korean dictionary under " << dictionarySettings().folder;
  initDice();
  struct Case {
    std::vector<std::string> standinArgs;
    CheckerKind wanted;
    CheckerKind made;
    bool asked;        // the service got a request
    bool portalError;  // the portal was wanted but could not be used
  };
  const Case cases[] = {
      {{}, CheckerKind::kPortal, CheckerKind::kPortal, true, false},
      {{}, CheckerKind::kOffline, CheckerKind::kOffline, false, false},
      {{"--no-key"}, CheckerKind::kPortal, CheckerKind::kOffline, true, true},
      {{"--no-key"}, CheckerKind::kOffline, CheckerKind::kOffline, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.standinArgs) + " " + std::string(checkerName(c.wanted)));
    testing::Standin standin(c.standinArgs);
    auto choice = chooseChecker(c.wanted);
    ASSERT_TRUE(choice) << choice.error().message;
    EXPECT_EQ(choice->checker->kind(), c.made);
    EXPECT_EQ(!standin.requests().empty(), c.asked);
    ASSERT_EQ(choice->portalError.has_value(), c.portalError);
    if (c.portalError) {
      EXPECT_EQ(choice->portalError->message, "passportKey not found");
    }
  }
}

TEST(CheckerChoice, WithoutKeyAndDictionaryTheErrorGivesBothReasons) {
  initDice();
  testing::Standin standin({"--no-key"});
  DictionarySettings missing;
  missing.folder = "/nonexistent";
  missing.idleTime = std::chrono::milliseconds(0);
  setDictionarySettings(missing);
  // A dictionary that an earlier test loaded stays until it is freed.
  for (int i = 0; i < 3000 && dictionaryLoaded(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(dictionaryLoaded());
  auto offline = chooseChecker(CheckerKind::kOffline);
  auto portal = chooseChecker(CheckerKind::kPortal);
  setDictionarySettings({});
  ASSERT_FALSE(offline);
  EXPECT_EQ(offline.error().message, "dictionary not found: /nonexistent/ko.aff");
  ASSERT_FALSE(portal);
  EXPECT_EQ(portal.error().message, "passportKey not found; dictionary not found: /nonexistent/ko.aff");
}

}  // namespace
}  // namespace speller
