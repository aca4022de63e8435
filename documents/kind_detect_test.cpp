#include "documents/kind_detect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/test_files.h"

namespace documents {
namespace {

std::string utf16le(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(KindDetect, KnowsEachKindByItsContent) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string_view kind;
  };
  const Case cases[] = {
      {"premiere", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">", "app"},
      {"premiere after a comment and a mark", "\xEF\xBB\xBF<!-- made -->\r\n<xmeml>", "app"},
      {"final cut", "<?xml version=\"1.0\"?>\n<!DOCTYPE fcpxml>\n\n<fcpxml version=\"1.9\">", "fcp"},
      {"smi", "<SAMI>\n<HEAD><TITLE>t</TITLE></HEAD>\n<BODY>\n<SYNC Start=1000><P>안녕", "smi"},
      {"smi in lower case, no sami tag", "<body>\n<sync start=0><p class=krcc>하나", "smi"},
      {"smi in UTF-16", utf16le("<SAMI><BODY><SYNC Start=1>"), "smi"},
      {"srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n안녕\r\n", "srt"},
      {"srt after blank lines, dot millis", "\xEF\xBB\xBF\n\n12 \n0:00:01.5 --> 0:00:02.0\n", "srt"},
      {"srt without index lines", "\xEF\xBB\xBF" "00:00:01,000 --> 00:00:02,000\nab\n", "srt"},
      {"srt with CR line ends", "\r1\r00:00:01,000 --> 00:00:02,000 X1:1\rab\r", "srt"},
      {"srt in UTF-16", utf16le("1\r\n00:00:01,000 --> 00:00:02,000\r\nab\r\n"), "srt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(detectKind(c.bytes), c.kind);
  }
}

TEST(KindDetect, GivesNoVerdictOnWhatItDoesNotKnow) {
  const std::string cases[] = {
      "",
      "\n\n",
      "그냥 글입니다\n둘째 줄",
      "<?xml version=\"1.0\"?><project><title>x</title></project>",
      "1\n안녕\n",                                 // no time line
      "one\n00:00:01,000 --> 00:00:02,000\n",     // no index
      "1\n00:00:01 --> 00:00:02\n",               // no fraction
      " 1\n00:00:01,000 --> 00:00:02,000\n",     // a space before the index
      "1\n00:00:01,000 --> soon\n",             // no second time
      "<?xml version=\"1.0\"",                    // cut short
      "<!-- never closed <xmeml>",
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(detectKind(bytes), "");
  }
}

TEST(KindDetect, AnSmiUploadedAsSrtIsNotTakenForOne) {
  // An SMI whose first lines could pass for an index: the tags win.
  EXPECT_EQ(detectKind("<SAMI>\n1\n00:00:01,000 --> 00:00:02,000\n<SYNC Start=0>"), "smi");
}

TEST(KindDetect, LooksOnlyAtTheStart) {
  std::string late(70 * 1024, 'a');
  late += "<SYNC Start=0>";
  EXPECT_EQ(detectKind(late), "");
}

// Every document of the shared corpus is known for what its folder says it is.
TEST(KindDetect, KnowsTheCorpusDocuments) {
  KAVEL_CORPUS_OR_SKIP("");
  const std::filesystem::path corpus = base::testing::corpusDir();
  const std::map<std::string, std::string_view> kinds = {
      {"xmeml", "app"}, {"fcpxml", "fcp"}, {"smi", "smi"}, {"srt", "srt"}};
  int seen = 0;
  for (const auto& [folder, kind] : kinds) {
    if (!std::filesystem::exists(corpus / folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(corpus / folder)) {
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(detectKind(base::testing::readBytes(entry.path())), kind);
      ++seen;
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace documents
