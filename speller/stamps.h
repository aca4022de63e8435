// Request stamps: the callback name and serial number that every request to
// the spell-checker service carries, and the process's only random generator
// that renews them.
//
// Thread-safety: one process-wide mutex guards the generator (the Dice record
// behind initDice) and the three stamps. initJQuery holds it for all nine
// draws and the three stores; takeRequestStamp and callbackName hold it while
// they read (and, for the serial, count up), so no reader sees a
// half-renewed set. Nothing here can fail.
#pragma once

#include <cstdint>
#include <string>

namespace speller {

// Park-Miller minimal standard generator, stepped by Schrage's method so that
// no product leaves 64-bit range. After every step randSeed is in
// 1 ... 2147483647, whatever the seed was.
struct Dice {
  int64_t randM = 0;
  int64_t randQ = 0;
  int64_t randA = 0;
  int64_t randR = 0;
  int64_t randSeed = 0;

  // Sets the constants and seeds randSeed with the Unix time in seconds.
  void init();
  // One step; returns the new randSeed.
  int64_t random();
};

// Creates and seeds the process's generator. Call it first thing at start-up,
// once.
void initDice();

// Replaces the generator's state (for tests and benchmarks that need known
// stamps). Sets the constants too, so it also works without initDice.
void setDiceSeed(int64_t seed);

// Renews callbackSeed (23 digits), requestSerial (1000 ... 9999) and
// callbackTime (13 digits, ending in that serial) from the generator.
// REQUIRES: initDice (or setDiceSeed) ran before.
void initJQuery();

struct StampsSnapshot {
  std::string callbackSeed;
  std::string callbackTime;
  int64_t requestSerial = 0;
};

// The three stamps as one consistent set. Empty strings before the first
// renewal.
StampsSnapshot currentStamps();

// "jQuery" + callbackSeed + "_" + callbackTime, from one consistent read.
std::string callbackName();

struct RequestStamp {
  std::string callbackName;
  int64_t serial = 0;
};

// What one spell-check request sends: the callback name and the current
// serial, which is counted up in the same locked step. The number is used up
// whether or not the request then succeeds.
RequestStamp takeRequestStamp();

}  // namespace speller
