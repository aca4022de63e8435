#include "app/check_options.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using Args = std::vector<std::string>;

TEST(CheckOptionsTest, ReadsOptionsInTheGnuForm) {
  auto options = readCheckOptions({"a.srt", "--type=smi", "--checker", "offline", "--apply", "--out",
                                   "out dir", "--format=json", "b.smi", "--words", "my words.txt"});
  ASSERT_TRUE(options.has_value()) << options.error().message;
  EXPECT_EQ(options->files, (Args{"a.srt", "b.smi"}));
  EXPECT_EQ(options->type, "smi");
  EXPECT_EQ(options->checker, speller::CheckerKind::kOffline);
  EXPECT_TRUE(options->apply);
  EXPECT_EQ(options->outDir, "out dir");
  EXPECT_EQ(options->format, ReportFormat::kJson);
  EXPECT_EQ(options->wordsFile, "my words.txt");

  auto plain = readCheckOptions({"--", "--apply"});
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->files, Args{"--apply"});
  EXPECT_FALSE(plain->apply);
  EXPECT_EQ(plain->checker, speller::CheckerKind::kPortal);
  EXPECT_EQ(plain->format, ReportFormat::kText);
  EXPECT_EQ(plain->wordsFile, "");
}

TEST(CheckOptionsTest, RefusesWhatItCannotRead) {
  const std::pair<Args, std::string> cases[] = {
      {{}, "no file to check"},
      {{"--apply"}, "no file to check"},
      {{"--type=vtt", "a"}, "unknown type 'vtt' (srt, smi, app or fcp)"},
      {{"--checker=google", "a"}, "unknown checker 'google' (naver or offline)"},
      {{"--format=xml", "a"}, "unknown format 'xml' (text or json)"},
      {{"--bogus", "a"}, "unknown option '--bogus'"},
      {{"a", "--type"}, "option '--type' needs a value"},
      {{"--out=x", "a"}, "--out needs --apply"},
      {{"--words=", "a"}, "--words needs a file"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    auto options = readCheckOptions(args);
    ASSERT_FALSE(options.has_value());
    EXPECT_EQ(options.error().message, message);
  }
}

TEST(CheckOptionsTest, HelpAndVersionNeedNoFile) {
  EXPECT_TRUE(readCheckOptions({"--help"})->help);
  EXPECT_TRUE(readCheckOptions({"-h"})->help);
  EXPECT_TRUE(readCheckOptions({"--version"})->version);
  EXPECT_NE(checkUsage().find("--checker=naver|offline"), std::string::npos);
}

}  // namespace
}  // namespace app
