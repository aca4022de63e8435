// Test fixture: runs each test in a fresh temporary folder that holds an
// empty "work" folder, and puts back the working directory afterwards; and
// the check that the SRT and SMI tests run on the real documents of the corpus.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "documents/decode.h"

namespace documents {

using EligibleTexts = base::Result<std::vector<std::string>> (*)(std::string_view);
using Saver = std::map<std::string, std::string> (*)(std::string_view, const std::string&,
                                                     const std::string&);
struct RealDocument {
  std::string file;  // below the corpus folder
  size_t eligible;   // the number of its eligible texts
};

class WorkDirTest : public testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    char templ[] = "/tmp/kavel_work_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    std::filesystem::create_directory(dir_ / "work");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void putWorkFile(const std::string& name, const std::string& bytes) {
    std::ofstream("work/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string workFile(const std::string& name) {
    std::ifstream in("work/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Each real document reads with its number of eligible texts, and a save
  // without values writes a document that reads back to the same texts.
  static void checkRealDocuments(const std::vector<RealDocument>& documents, EligibleTexts eligible,
                                 Saver save) {
    const std::filesystem::path corpus = KAVEL_SOURCE_DIR "/../shared/corpus";
    if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
    for (const auto& doc : documents) {
      SCOPED_TRACE(doc.file);
      std::ifstream in(corpus / doc.file, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      auto text = getUTF8buffer(bytes.str());
      ASSERT_TRUE(text.has_value());
      auto texts = eligible(*text);
      ASSERT_TRUE(texts.has_value()) << texts.error().message;
      EXPECT_EQ(texts->size(), doc.eligible);

      putWorkFile("real", bytes.str());
      ASSERT_EQ(save("[]", "real", "real_checked").at("result"), "OK");
      auto again = eligible(*getUTF8buffer(workFile("real_checked")));
      ASSERT_TRUE(again.has_value());
      EXPECT_EQ(*again, *texts);
    }
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace documents
