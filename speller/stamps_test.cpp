#include "speller/stamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <thread>
#include <vector>

namespace speller {
namespace {

TEST(Dice, StepsFromSeedOneGiveTheMinimalStandardSequence) {
  Dice dice;
  dice.init();
  EXPECT_EQ(dice.randM, 2147483647);
  EXPECT_EQ(dice.randQ, 127773);
  EXPECT_EQ(dice.randA, 16807);
  EXPECT_EQ(dice.randR, 2836);
  dice.randSeed = 1;
  const int64_t expected[] = {16807,     282475249, 1622650073, 984943658, 1144108930,
                              470211272, 101027544, 1457850878, 1458777923};
  for (int64_t value : expected) EXPECT_EQ(dice.random(), value);
}

TEST(Dice, InitSeedsWithTheUnixTime) {
  Dice dice;
  int64_t before = static_cast<int64_t>(std::time(nullptr));
  dice.init();
  int64_t after = static_cast<int64_t>(std::time(nullptr));
  EXPECT_GE(dice.randSeed, before);
  EXPECT_LE(dice.randSeed, after);
}

TEST(Dice, SeedsAtAndAboveTheModulus) {
  Dice dice;
  dice.init();
  dice.randSeed = 2147483647;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dice.random(), 2147483647);
  dice.randSeed = 2147483647LL * 5;
  EXPECT_EQ(dice.random(), 2147483647);
  dice.randSeed = 2147483648LL;
  EXPECT_EQ(dice.random(), 16807);
}

TEST(InitJQuery, RenewalVectors) {
  struct Case {
    int64_t seed;
    const char* callbackSeed;
    const char* callbackTime;
    int64_t serial;
  };
  const Case cases[] = {
      {1, "16807152491007313658130", "1441781237272", 7272},
      {2147483647, "13647136471364713647147", "1471471473647", 3647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    setDiceSeed(c.seed);
    initJQuery();
    StampsSnapshot s = currentStamps();
    EXPECT_EQ(s.callbackSeed, c.callbackSeed);
    EXPECT_EQ(s.callbackTime, c.callbackTime);
    EXPECT_EQ(s.requestSerial, c.serial);
    EXPECT_EQ(callbackName(), std::string("jQuery") + c.callbackSeed + "_" + c.callbackTime);
    EXPECT_EQ(callbackName().size(), 43u);
  }
  // The generator goes on from where the renewal left it.
  setDiceSeed(1);
  initJQuery();
  Dice next;
  next.init();
  next.randSeed = 1458777923;
  int64_t expectedDraw = next.random() % 10000 + 10000;
  initJQuery();
  EXPECT_EQ(currentStamps().callbackSeed.substr(0, 5), std::to_string(expectedDraw));
}

TEST(InitJQuery, StampsKeepTheirShapeAndChangeOnEveryRenewal) {
  initDice();
  std::string previousName;
  for (int i = 0; i < 200; ++i) {
    initJQuery();
    StampsSnapshot s = currentStamps();
    ASSERT_EQ(s.callbackSeed.size(), 23u);
    ASSERT_EQ(s.callbackTime.size(), 13u);
    ASSERT_EQ(s.callbackSeed[0], '1');
    ASSERT_EQ(s.callbackTime[0], '1');
    ASSERT_GE(s.requestSerial, 1000);
    ASSERT_LE(s.requestSerial, 9999);
    ASSERT_EQ(s.callbackTime.substr(9), std::to_string(s.requestSerial));
    std::string name = callbackName();
    ASSERT_NE(name, previousName);
    previousName = name;
  }
}

TEST(TakeRequestStamp, CountsTheSerialUpAndKeepsTheName) {
  setDiceSeed(1);
  initJQuery();
  for (int64_t serial : {7272, 7273, 7274}) {
    RequestStamp stamp = takeRequestStamp();
    EXPECT_EQ(stamp.serial, serial);
    EXPECT_EQ(stamp.callbackName, "jQuery16807152491007313658130_1441781237272");
  }
  EXPECT_EQ(currentStamps().requestSerial, 7275);
}

TEST(TakeRequestStamp, NoSerialIsTakenTwiceUnderConcurrentUse) {
  setDiceSeed(1);
  initJQuery();
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<int64_t>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&taken, t] {
      for (int i = 0; i < kEach; ++i) taken[t].push_back(takeRequestStamp().serial);
    });
  }
  for (auto& th : threads) th.join();
  std::vector<int64_t> all;
  for (auto& v : taken) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], 7272 + static_cast<int64_t>(i));
}

}  // namespace
}  // namespace speller
