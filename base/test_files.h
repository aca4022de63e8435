// Test helper: where the tests find their input documents, for the unit
// tests of every folder.
//
// - The project's own fixtures live in tests/fixtures/<kind>/ (srt, smi,
//   premiere, finalcut, ...); fixture("srt/crlf_mark.srt") reads one. To add
//   one, drop the file into its kind's folder and name it in a test; the
//   folder's README says what each file holds.
// - The shared corpus of real documents (../shared/corpus beside the source
//   tree, or where KAVEL_CORPUS says) is optional: a test that reads it
//   starts with KAVEL_CORPUS_OR_SKIP(), which skips the test when the corpus
//   is missing, or fails it when KAVEL_REQUIRE_CORPUS=1 is set (as in CI).
//   Nothing may read the corpus before that line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace base::testing {

inline std::filesystem::path corpusDir() {
  if (const char* dir = std::getenv("KAVEL_CORPUS"); dir != nullptr && *dir != '\0') return dir;
  return KAVEL_SOURCE_DIR "/../shared/corpus";
}

inline bool corpusRequired() {
  const char* required = std::getenv("KAVEL_REQUIRE_CORPUS");
  return required != nullptr && std::string_view(required) == "1";
}

inline std::filesystem::path fixturesDir() { return KAVEL_SOURCE_DIR "/tests/fixtures"; }

// The bytes of a file, or "" when it cannot be read.
inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fixture by its path below tests/fixtures; an empty fixture is a mistake.
inline std::string fixture(const std::string& path) {
  std::string bytes = readBytes(fixturesDir() / path);
  EXPECT_FALSE(bytes.empty()) << "no fixture " << (fixturesDir() / path);
  return bytes;
}

}  // namespace base::testing

// Skips (or, with KAVEL_REQUIRE_CORPUS=1, fails) the calling test when the
// corpus folder `sub` ("" for the whole corpus) is missing. A statement of
// the test body itself, as it returns from it.
#define KAVEL_CORPUS_OR_SKIP(sub)                                                       \
  do {                                                                                  \
    const std::filesystem::path kavel_corpus_ = ::base::testing::corpusDir() / (sub);   \
    if (!std::filesystem::is_directory(kavel_corpus_)) {                                \
      if (::base::testing::corpusRequired()) {                                          \
        FAIL() << "no corpus at " << kavel_corpus_ << " and KAVEL_REQUIRE_CORPUS=1";    \
      }                                                                                 \
      GTEST_SKIP() << "no corpus at " << kavel_corpus_;                                 \
    }                                                                                   \
  } while (0)
