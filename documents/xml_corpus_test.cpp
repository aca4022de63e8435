// The real Premiere and Final Cut documents of the shared corpus: each reads
// (or is refused) as its kind says, gives the texts it holds, and saves
// unchanged into a checked file that reads again with the same texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "documents/checked_file_test_fixture.h"
#include "documents/decode.h"
#include "documents/finalcut.h"
#include "documents/premiere.h"
#include "documents/savers.h"

namespace documents {
namespace {

const std::string kMark = "\xE2\x86\xB5";

using base::testing::readBytes;

template <class Doc>
std::vector<std::string> textsOf(Doc& doc, std::vector<std::string*> (*eligible)(Doc&)) {
  std::vector<std::string> texts;
  for (const std::string* t : eligible(doc)) texts.push_back(*t);
  return texts;
}

struct CorpusCase {
  const char* file;
  bool premiere;                   // the kind it is read as
  std::vector<std::string> texts;  // its eligible texts
};

const CorpusCase kCases[] = {
    {"xmeml/havardgulldahl_xmeml_msub_knut_textgen_cr13.xml", true,
     {"fra programmet" + kMark + "\"Gulost - meir enn gouda\"" + kMark + "sendt i 1971"}},
    {"xmeml/havardgulldahl_xmeml_ngxx13_ophelia_textgen.xml", true, {"OPHELIA"}},
    {"xmeml/losslesscut_xmeml3_resolve_cjk_names.xml", true, {}},
    {"xmeml/losslesscut_xmeml_bom_crlf_project_root.xml", true, {}},
    {"xmeml/otio_fcp_adapter_premiere_example_notext.xml", true, {}},
    {"xmeml/otio_fcp_adapter_premiere_generators_graphicandtype.xml", true, {}},
    {"fcpxml/dawfilekit_Complex.fcpxml", false, {"Basic Title 2"}},  // the last of two titles
    {"fcpxml/dawfilekit_Occlusion3.fcpxml", false, {}},
    {"fcpxml/dawfilekit_RolesList.fcpxml", false, {}},
    {"fcpxml/dawfilekit_SyncClipRoles2.fcpxml", false, {}},  // its text is in a sync-clip
    {"fcpxml/dawfilekit_TitlesRoles.fcpxml", false, {"Title"}},
    {"fcpxml/dawfilekit_TransitionMarkers2.fcpxml", false, {}},
    {"fcpxml/openfcpxmlkit_CaptionSample.fcpxml", false, {}},
    {"fcpxml/openfcpxmlkit_TimelineSample.fcpxml", false, {}},
    {"fcpxml/xmemlrepo_brenner_dagdrommer_v1.2_oldstyle.fcpxml", false, {}},
};

class XmlCorpusTest : public WorkDirTest {};

TEST_F(XmlCorpusTest, RealDocumentsReadAndSaveUnchanged) {
  KAVEL_CORPUS_OR_SKIP("");
  const std::filesystem::path corpus = base::testing::corpusDir();
  for (const CorpusCase& c : kCases) {
    SCOPED_TRACE(c.file);
    std::string bytes = readBytes(corpus / c.file);
    ASSERT_FALSE(bytes.empty());
    std::string text = getUTF8buffer(bytes).value();
    putWorkFile("doc", bytes);
    if (c.premiere) {
      EXPECT_FALSE(readFinalcutXML(removeFinalcutXMLIndent(text)));
      auto doc = readPremiereXML(removePremiereXMLIndent(text));
      ASSERT_TRUE(doc) << doc.error().message;
      EXPECT_EQ(textsOf(*doc, premiereEligibleTexts), c.texts);
      ASSERT_TRUE(savePremiereData(work(), "[]", "doc", "checked").has_value());
      std::string checked = workFile("checked");
      EXPECT_EQ(checked.find('\n'), std::string::npos);
      auto again = readPremiereXML(removePremiereXMLIndent(checked));
      ASSERT_TRUE(again) << again.error().message;
      EXPECT_EQ(textsOf(*again, premiereEligibleTexts), c.texts);
    } else {
      EXPECT_FALSE(readPremiereXML(removePremiereXMLIndent(text)));
      auto doc = readFinalcutXML(removeFinalcutXMLIndent(text));
      ASSERT_TRUE(doc) << doc.error().message;
      EXPECT_EQ(textsOf(*doc, finalcutEligibleTexts), c.texts);
      ASSERT_TRUE(saveFinalcutData(work(), "[]", "doc", "checked").has_value());
      auto again = readFinalcutXML(removeFinalcutXMLIndent(workFile("checked")));
      ASSERT_TRUE(again) << again.error().message;
      EXPECT_EQ(textsOf(*again, finalcutEligibleTexts), c.texts);
    }
  }
}

}  // namespace
}  // namespace documents
