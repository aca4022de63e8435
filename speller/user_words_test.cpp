#include "speller/user_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "base/file_io.h"

namespace speller {
namespace {

class UserWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kavel-words-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / kUserWordsFileName).string();
    setUserWordsFile(path_);
  }
  void TearDown() override {
    setUserWordsFile("");
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(UserWordsTest, ReadsOneWordALineAndAddsEachOnce) {
  auto none = readUserWords();
  ASSERT_TRUE(none);  // no file yet: no words
  EXPECT_TRUE(none->empty());
  ASSERT_TRUE(base::writeFileAtomic(path_, "\xEF\xBB\xBF삼손\r\n  블레셋  \n\n로비스트"));
  ASSERT_TRUE(addUserWord("기숙학교"));
  ASSERT_TRUE(addUserWord("삼손"));
  auto words = readUserWords();
  ASSERT_TRUE(words);
  EXPECT_EQ(*words, (std::unordered_set<std::string>{"삼손", "블레셋", "로비스트", "기숙학교"}));
  EXPECT_EQ(*base::readFile(path_), "\xEF\xBB\xBF삼손\r\n  블레셋  \n\n로비스트\n기숙학교\n");
  for (std::string_view bad : {"", "두 낱말", "a\nb", "\xFF"}) {
    EXPECT_EQ(addUserWord(bad).error().code, base::ErrorCode::kInvalidInput);
  }
}

TEST_F(UserWordsTest, AListThatCannotBeReadIsAnError) {
  ASSERT_TRUE(base::writeFileAtomic(path_, "삼손\n\xFF\xFE\n"));
  EXPECT_FALSE(readUserWords());
  setUserWordsFile((dir_ / "folder").string());
  std::filesystem::create_directories(dir_ / "folder");
  EXPECT_FALSE(readUserWords());
  setUserWordsFile("");
  EXPECT_TRUE(readUserWords());
  EXPECT_FALSE(addUserWord("삼손"));
}

}  // namespace
}  // namespace speller
