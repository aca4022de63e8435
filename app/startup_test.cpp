#include "app/startup.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(StartupTest, CommandLineWords) {
  using Action = Options::Action;
  struct Case {
    std::vector<std::string> args;
    Action action;
    bool devWeb;
    std::string unknown;
  };
  const Case cases[] = {
      {{"kavel"}, Action::kRun, false, ""},
      {{"kavel", "--dev-web"}, Action::kRun, true, ""},
      {{"kavel", "--dev-web", "--dev-web"}, Action::kRun, true, ""},
      {{"--dev-web"}, Action::kRun, false, ""},
      {{"kavel", "--help"}, Action::kHelp, false, ""},
      {{"kavel", "-h"}, Action::kHelp, false, ""},
      {{"kavel", "--version"}, Action::kVersion, false, ""},
      {{"kavel", "--version", "--help"}, Action::kHelp, false, ""},
      {{"kavel", "--bogus", "--version"}, Action::kVersion, false, "--bogus"},
      // Anything else is a usage error, never a silent start.
      {{"kavel", "x", "--dev-web"}, Action::kUsageError, true, "x"},
      {{"kavel", "--DEV-WEB"}, Action::kUsageError, false, "--DEV-WEB"},
      {{"kavel", "--dev-web=1"}, Action::kUsageError, false, "--dev-web=1"},
      {{"kavel", " --dev-web"}, Action::kUsageError, false, " --dev-web"},
      {{"kavel", ""}, Action::kUsageError, false, "''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Options options = readCommandLine(c.args);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.devWeb, c.devWeb);
    EXPECT_EQ(options.unknown, c.unknown);
  }
}

}  // namespace
}  // namespace app
