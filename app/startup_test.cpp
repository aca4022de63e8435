#include "app/startup.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(StartupTest, DevWebCountsOnlyExactlyAfterTheProgramName) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"kavel"}, false},
      {{"kavel", "--dev-web"}, true},
      {{"kavel", "x", "--dev-web", "--dev-web"}, true},
      {{"--dev-web"}, false},
      {{"kavel", "--DEV-WEB"}, false},
      {{"kavel", "--dev-web=1"}, false},
      {{"kavel", " --dev-web"}, false},
  };
  for (const auto& [args, devWeb] : cases) {
    SCOPED_TRACE(args.back());
    EXPECT_EQ(readCommandLine(args).devWeb, devWeb);
  }
}

TEST(StartupTest, FolderOfAPath) {
  EXPECT_EQ(folderOf("/opt/kavel/kavel"), "/opt/kavel");
  EXPECT_EQ(folderOf("/kavel"), "/");
  EXPECT_EQ(folderOf("kavel"), ".");
  EXPECT_EQ(folderOf("C:/Users/김/KAVEL.exe"), "C:/Users/김");
  EXPECT_EQ(folderOf("C:/KAVEL.exe"), "C:/");
}

}  // namespace
}  // namespace app
