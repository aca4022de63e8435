// Test fixture: gives each test a fresh temporary folder that holds an empty
// "work" folder, and removes it afterwards; and the check that the SRT and
// SMI tests run on documents in a folder: the corpus's real ones (the caller
// starts with KAVEL_CORPUS_OR_SKIP) or the project's fixtures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/test_files.h"
#include "documents/decode.h"

namespace documents {

using EligibleTexts = base::Result<std::vector<std::string>> (*)(std::string_view);
using Saver = base::Result<void> (*)(const std::string&, std::string_view, const std::string&,
                                     const std::string&);
struct RealDocument {
  std::string file;  // below the folder
  size_t eligible;   // the number of its eligible texts
};

class WorkDirTest : public testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own: create_directory is false for one that exists.
    std::random_device seed;
    do {
      dir_ = std::filesystem::temp_directory_path() / ("kavel_work_" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(dir_));
    std::filesystem::create_directory(dir_ / "work");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The work folder the savers get.
  std::string work() const { return (dir_ / "work").string(); }
  void putWorkFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(work() + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string workFile(const std::string& name) const {
    std::ifstream in(work() + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Each real document reads with its number of eligible texts, and a save
  // without values writes a document that reads back to the same texts.
  void checkRealDocuments(const std::filesystem::path& folder, const std::vector<RealDocument>& documents,
                          EligibleTexts eligible, Saver save) const {
    for (const auto& doc : documents) {
      SCOPED_TRACE(doc.file);
      const std::string bytes = base::testing::readBytes(folder / doc.file);
      ASSERT_FALSE(bytes.empty());
      auto text = getUTF8buffer(bytes);
      ASSERT_TRUE(text.has_value());
      auto texts = eligible(*text);
      ASSERT_TRUE(texts.has_value()) << texts.error().message;
      EXPECT_EQ(texts->size(), doc.eligible);

      putWorkFile("real", bytes);
      ASSERT_TRUE(save(work(), "[]", "real", "real_checked").has_value());
      auto again = eligible(*getUTF8buffer(workFile("real_checked")));
      ASSERT_TRUE(again.has_value());
      EXPECT_EQ(*again, *texts);
    }
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace documents
