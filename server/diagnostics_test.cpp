#include "server/diagnostics.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(DiagnosticsTest, OneLineWithTimeEndpointNameAndError) {
  const base::Error error{base::ErrorCode::kInvalidInput, "time info read error"};
  EXPECT_EQ(diagnosticLine("2026-12-15 10:30:00", "/uploadXML", "movie.srt", error),
            "2026-12-15 10:30:00 /uploadXML movie.srt: time info read error\n");
  EXPECT_EQ(diagnosticLine("t", "/saveData", "", error), "t /saveData -: time info read error\n");
}

// A name sent with bytes that are not UTF-8, or with a line break, stays on
// its one line and escaped, in the name and in an error that quotes it.
TEST(DiagnosticsTest, NamesWithInvalidBytesOrControlCharactersAreEscaped) {
  const base::Error error{base::ErrorCode::kNotFound, "work/a\xff\nb.srt: gone"};
  EXPECT_EQ(diagnosticLine("t", "/saveData", "a\xff\nb.srt", error),
            "t /saveData a\\xff\\x0ab.srt: work/a\\xff\\x0ab.srt: gone\n");
}

TEST(DiagnosticsTest, PrintsOnStandardErrorOnly) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  printDiagnostic("/saveData", "m.srt", base::Error{base::ErrorCode::kNotFound, "gone"});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(err.ends_with(" /saveData m.srt: gone\n")) << err;
  EXPECT_EQ(err.size(), std::string("YYYY-MM-DD hh:mm:ss /saveData m.srt: gone\n").size()) << err;
}

}  // namespace
}  // namespace server
