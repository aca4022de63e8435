#include "speller/offline_dictionary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "base/clock.h"

namespace speller {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

// Polls until the dictionary is loaded or not; false after half a minute.
bool waitLoaded(bool loaded) {
  for (int i = 0; i < 3000; ++i) {
    if (dictionaryLoaded() == loaded) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dictionaryPresent()) GTEST_SKIP() << "no Korean dictionary under " << dictionarySettings().folder;
  }
  void TearDown() override { setDictionarySettings({}); }

  static void setIdleTime(milliseconds idle) {
    DictionarySettings settings;
    settings.idleTime = idle;
    setDictionarySettings(settings);
  }
};

TEST_F(DictionaryTest, LoadsOnTheFirstLeaseAndFreesAfterTheIdleTime) {
  setIdleTime(milliseconds(0));
  ASSERT_TRUE(waitLoaded(false)) << "an earlier lease's dictionary was never freed";
  base::TestClock clock;
  base::ScopedClock useClock(clock);
  setIdleTime(hours(1));
  {
    auto lease = DictionaryLease::acquire();
    ASSERT_TRUE(lease) << lease.error().message;
    EXPECT_TRUE(dictionaryLoaded());
    EXPECT_TRUE(lease->spell("안녕하세요"));
    EXPECT_FALSE(lease->spell("됬다"));
    auto second = DictionaryLease::acquire();
    ASSERT_TRUE(second);
  }
  // Kept up to the end of the idle time: the freeing waits on the clock,
  // and has looked at the time again after each advance.
  ASSERT_TRUE(clock.awaitWaiters(1));
  clock.advance(hours(1) - milliseconds(1));
  ASSERT_TRUE(clock.awaitWaiters(1));
  EXPECT_TRUE(dictionaryLoaded());
  // A lease taken meanwhile holds it past the idle time, also a shorter one.
  auto held = DictionaryLease::acquire();
  setIdleTime(milliseconds(0));
  clock.advance(hours(2));
  EXPECT_TRUE(dictionaryLoaded());
  { auto moved = std::move(*held); }
  EXPECT_TRUE(waitLoaded(false));
}

TEST_F(DictionaryTest, IsFreedOnceTheIdleTimeHasPassed) {
  base::TestClock clock;
  base::ScopedClock useClock(clock);
  setIdleTime(milliseconds(500));
  { ASSERT_TRUE(DictionaryLease::acquire()); }
  ASSERT_TRUE(clock.awaitWaiters(1));
  clock.advance(milliseconds(500));
  EXPECT_TRUE(waitLoaded(false));
}

TEST_F(DictionaryTest, AMissingFileIsAnErrorAndLoadsNothing) {
  setIdleTime(milliseconds(0));
  ASSERT_TRUE(waitLoaded(false));
  DictionarySettings missing;
  missing.folder = "/nonexistent/dict";
  setDictionarySettings(missing);
  EXPECT_FALSE(dictionaryPresent());
  auto lease = DictionaryLease::acquire();
  ASSERT_FALSE(lease);
  EXPECT_EQ(lease.error().code, base::ErrorCode::kNotFound);
  EXPECT_EQ(lease.error().message, "dictionary not found: /nonexistent/dict/ko.aff");
  EXPECT_FALSE(dictionaryLoaded());
}

TEST(DictionarySettings, TheFolderComesFromTheEnvironment) {
  EXPECT_EQ(dictionarySettings().folder, "/usr/share/hunspell");
  ::setenv("KAVEL_DICTIONARY_DIR", "/opt/kavel/dict", 1);
  loadDictionarySettings();
  ::unsetenv("KAVEL_DICTIONARY_DIR");
  EXPECT_EQ(dictionarySettings().folder, "/opt/kavel/dict");
  EXPECT_EQ(dictionarySettings().name, "ko");
  setDictionarySettings({});
}

TEST(DictionarySettings, ARelativeFolderLiesBesideTheProgramWhateverTheCurrentFolder) {
  loadDictionarySettings("/opt/kavel");
  EXPECT_EQ(dictionarySettings().folder, "/usr/share/hunspell") << "an absolute folder stays";
  DictionarySettings beside;
  beside.folder = "dict";
  setDictionarySettings(beside);
  loadDictionarySettings("/opt/카벨");
  EXPECT_EQ(dictionarySettings().folder, "/opt/카벨/dict");
  setDictionarySettings(beside);
  ::setenv("KAVEL_DICTIONARY_DIR", "mine", 1);
  loadDictionarySettings("/opt/kavel");
  ::unsetenv("KAVEL_DICTIONARY_DIR");
  EXPECT_EQ(dictionarySettings().folder, "mine") << "the environment's folder is taken as given";
  setDictionarySettings({});
}

}  // namespace
}  // namespace speller
