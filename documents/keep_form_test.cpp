// The keep form of every kind: unchanged values give the upload back byte
// for byte, a changed text changes only its own bytes, and a character the
// upload's encoding cannot hold turns the copy into UTF-8 with its mark.
#include "documents/keep_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/decode.h"
#include "documents/text_diff.h"

namespace documents {
namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kT1 = "00:00:01,000 --> 00:00:02,000";
const std::string kT2 = "00:00:03,000 --> 00:00:04,000";

using Texts = base::Result<std::vector<std::string>> (*)(std::string_view);
using Keep = base::Result<KeptCopy> (*)(std::string_view, const KeepValues&);

struct Kind {
  const char* name;
  Texts texts;
  Keep keep;
};
const Kind kSrt{"srt", keepSrtTexts, keepSrt};
const Kind kSmi{"smi", keepSmiTexts, keepSmi};
const Kind kPremiere{"premiere", keepPremiereTexts, keepPremiere};
const Kind kFinalcut{"finalcut", keepFinalcutTexts, keepFinalcut};

// One SRT entry holding text.
std::string entry(std::string_view text) { return "1\n" + kT1 + "\n" + std::string(text); }

std::string utf16le(std::string_view utf8) {
  return *encodeText(kBom + std::string(utf8), UploadEncoding::kUtf16Le);
}
std::string eucKr(std::string_view utf8) { return *encodeText(utf8, UploadEncoding::kEucKr); }

std::string premiere(std::string_view value) {
  return "<?xml version=\"1.0\"?>\n<xmeml><sequence><media><video><track>\n"
         "  <generatoritem><effect><name>Text</name><effectcategory>Text</effectcategory>"
         "<effecttype>generator</effecttype>\n"
         "    <parameter><parameterid>str</parameterid><name>Text</name>" +
         std::string(value) +
         "</parameter>\n"
         "  </effect></generatoritem>\n</track></video></media></sequence></xmeml>\n";
}

std::string finalcut(std::string_view text) {
  return "<fcpxml version=\"1.9\"><library><event><project><sequence><spine>\n"
         "<asset-clip ref=\"r1\"><title ref=\"r2\" name=\"T\">" +
         std::string(text) + "<text-style-def id=\"a\"/></title></asset-clip>\n" +
         "</spine></sequence></project></event></library></fcpxml>\n";
}

// The texts, the unchanged round trip, and then each text changed in turn:
// the copy reads back with that text new and every other as it was, and
// changing it back in the copy gives the upload again, so nothing outside
// the text moved. (A text that was empty comes back empty in a line or
// element of its own, which is not the upload's bytes.)
void checkInvariant(const Kind& kind, const std::string& upload, size_t maxChanged = 12) {
  auto texts = kind.texts(upload);
  ASSERT_TRUE(texts.has_value()) << texts.error().message;
  auto same = kind.keep(upload, *texts);
  ASSERT_TRUE(same.has_value()) << same.error().message;
  ASSERT_EQ(same->bytes, upload) << "an unchanged save changed the document";
  EXPECT_FALSE(same->encodingChanged);
  for (size_t i = 0; i < texts->size() && i < maxChanged; ++i) {
    SCOPED_TRACE("text " + std::to_string(i) + ": " + (*texts)[i]);
    std::vector<std::string> values = *texts;
    values[i] = "낱 " + (*texts)[i] + " 말";
    auto changed = kind.keep(upload, values);
    ASSERT_TRUE(changed.has_value());
    auto again = kind.texts(changed->bytes);
    ASSERT_TRUE(again.has_value()) << again.error().message;
    EXPECT_EQ(*again, values);
    if (changed->encodingChanged || (*texts)[i].empty()) continue;
    auto back = kind.keep(changed->bytes, *texts);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->bytes, upload) << "the change reached outside its text";
  }
}

// The shared corpus beside the source tree, or where KAVEL_CORPUS says.
std::filesystem::path corpusDir() {
  if (const char* dir = std::getenv("KAVEL_CORPUS")) return dir;
  return KAVEL_SOURCE_DIR "/../shared/corpus";
}

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(KeepFormTest, CorpusDocumentsComeBackByteForByteAndEditsStayInTheirText) {
  const std::filesystem::path corpus = corpusDir();
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  struct Case {
    const char* folder;
    const Kind& kind;
  } cases[] = {{"srt", kSrt}, {"smi", kSmi}, {"xmeml", kPremiere}, {"fcpxml", kFinalcut}};
  for (const auto& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(corpus / c.folder)) {
      SCOPED_TRACE(entry.path().filename().string());
      checkInvariant(c.kind, readBytes(entry.path()));
    }
  }
}

TEST(KeepFormTest, FinalcutTitlesAreTakenWhereverTheyStand) {
  const std::filesystem::path corpus = corpusDir() / "fcpxml";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  // Titles on asset clips, generators, sync clips, in the spine and connected
  // (runs), the bare texts of a project-rooted export, and captions of every
  // role and language.
  struct Case {
    const char* file;
    size_t texts;
  } cases[] = {
      {"dawfilekit_Complex.fcpxml", 2},
      {"dawfilekit_RolesList.fcpxml", 16},
      {"dawfilekit_SyncClipRoles2.fcpxml", 3},  // a title, two captions
      {"dawfilekit_TitlesRoles.fcpxml", 2},
      {"dawfilekit_TransitionMarkers2.fcpxml", 2},
      {"openfcpxmlkit_CaptionSample.fcpxml", 45},
      {"xmemlrepo_brenner_dagdrommer_v1.2_oldstyle.fcpxml", 27},  // and one empty title
      {"openfcpxmlkit_TimelineSample.fcpxml", 2},
      {"dawfilekit_Occlusion3.fcpxml", 8},  // four titles, four captions
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto texts = keepFinalcutTexts(readBytes(corpus / c.file));
    ASSERT_TRUE(texts.has_value()) << texts.error().message;
    EXPECT_EQ(texts->size(), c.texts);
  }
}

struct Fixture {
  const char* what;
  const Kind& kind;
  std::string upload;
  std::vector<std::string> texts;   // as the table shows them
  std::vector<std::string> values;  // the save's values
  std::string copy;                 // the copy expected
  bool encodingChanged = false;
};

TEST(KeepFormTest, ChangedTextsAreSplicedIntoTheOriginal) {
  const Fixture cases[] = {
      {"LF lines stay LF, tags around the changed word stay",
       kSrt,
       "1\n" + kT1 + "\n<i>Hello</i> world\nagain\n\n2\n" + kT2 + "\nB\n",
       {"Hello world↵again", "B"},
       {"Hallo world↵again", "B"},
       "1\n" + kT1 + "\n<i>Hallo</i> world\nagain\n\n2\n" + kT2 + "\nB\n"},
      {"a new line break is a CR LF line end in a CR LF document",
       kSrt,
       "1\r\n" + kT1 + "\r\nA B\r\n\r\n",
       {"A B"},
       {"A↵B"},
       "1\r\n" + kT1 + "\r\nA\r\nB\r\n\r\n"},
      {"a line of one space ends a subtitle and stays",
       kSrt,
       "1\n" + kT1 + "\nA\n \n2\n" + kT2 + "\nB\n",
       {"A", "B"},
       {"A", "C"},
       "1\n" + kT1 + "\nA\n \n2\n" + kT2 + "\nC\n"},
      {"a tag inside the changed word stays",
       kSrt,
       entry("<i>hel<b>l</b>o</i> there\n"),
       {"hello there"},
       {"help there"},
       entry("<i>hel<b>p</b></i> there\n")},
      {"deleting a whole tagged word keeps the tags, which show nothing",
       kSrt,
       entry("a <i>big</i> dog\n"),
       {"a big dog"},
       {"a dog"},
       entry("a <i></i>dog\n")},
      {"a <br> stays a <br>; a text for an entry without one gets its own line",
       kSrt,
       "1\n" + kT1 + "\nx<br>y\n\n2\n" + kT2 + "\n\n",
       {"x↵y", ""},
       {"z↵y", "new"},
       "1\n" + kT1 + "\nz<br>y\n\n2\n" + kT2 + "\nnew\n\n"},
      {"UTF-16 stays UTF-16 with its mark",
       kSrt,
       utf16le("1\r\n" + kT1 + "\r\n안녕 세상\r\n"),
       {"안녕 세상"},
       {"안녕 세계"},
       utf16le("1\r\n" + kT1 + "\r\n안녕 세계\r\n")},
      {"EUC-KR stays EUC-KR",
       kSrt,
       eucKr("1\r\n" + kT1 + "\r\n안녕 세상\r\n"),
       {"안녕 세상"},
       {"안녕 세계"},
       eucKr("1\r\n" + kT1 + "\r\n안녕 세계\r\n")},
      {"a character EUC-KR cannot hold makes the copy UTF-8 with its mark",
       kSrt,
       eucKr("1\r\n" + kT1 + "\r\n안녕 세상\r\n"),
       {"안녕 세상"},
       {"안녕 😀"},
       kBom + "1\r\n" + kT1 + "\r\n안녕 😀\r\n",
       true},
      {"SMI: mixed-case tags, the document's own <BR>, closers and &nbsp; blocks stay",
       kSmi,
       "<SAMI><Body>\r\n<SYNC Start=1><P Class=KRCC>하나<BR>둘</P>\r\n"
       "<Sync Start=2><p Class=KRCC>&nbsp;\r\n<sYnC Start=3><P Class=KRCC><font color=red>셋</font>\r\n"
       "</bOdY></SAMI>",
       {"하나↵둘", "셋"},
       {"하나↵둘↵넷", "다섯"},
       "<SAMI><Body>\r\n<SYNC Start=1><P Class=KRCC>하나<BR>둘<BR>넷</P>\r\n"
       "<Sync Start=2><p Class=KRCC>&nbsp;\r\n<sYnC Start=3><P Class=KRCC><font color=red>다섯</font>\r\n"
       "</bOdY></SAMI>"},
      {"SMI in EUC-KR stays EUC-KR",
       kSmi,
       eucKr("<SAMI><BODY><SYNC Start=1><P>가나다\r\n</BODY></SAMI>"),
       {"가나다"},
       {"가나라"},
       eucKr("<SAMI><BODY><SYNC Start=1><P>가나라\r\n</BODY></SAMI>")},
      {"Premiere: &#13; and references outside the change stay, new marks are &#13;",
       kPremiere,
       premiere("<value>One&#13;Two &amp; three</value>"),
       {"One↵Two & three"},
       {"One↵Deux & three↵<4>"},
       premiere("<value>One&#13;Deux &amp; three&#13;&lt;4&gt;</value>")},
      {"Premiere: an empty value written <value/> gets its text",
       kPremiere,
       premiere("<value/>"),
       {""},
       {"A&B"},
       premiere("<value>A&amp;B</value>")},
      {"Final Cut: a title of two runs is one text; each run keeps its own characters",
       kFinalcut,
       finalcut("<text>\n  <text-style ref=\"a\">Hello </text-style>\n"
                "  <text-style ref=\"b\">World</text-style>\n</text>"),
       {"Hello World"},
       {"Hello There"},
       finalcut("<text>\n  <text-style ref=\"a\">Hello </text-style>\n"
                "  <text-style ref=\"b\">There</text-style>\n</text>")},
      {"Premiere with the UTF-8 mark and CR LF lines",
       kPremiere,
       kBom + premiere("<value>\r\nOne &amp; two</value>"),
       {"↵One & two"},
       {"↵One & three"},
       kBom + premiere("<value>\r\nOne &amp; three</value>")},
      {"Final Cut in UTF-16 stays UTF-16",
       kFinalcut,
       utf16le(finalcut("<text><text-style ref=\"a\">가나</text-style></text>")),
       {"가나"},
       {"가다"},
       utf16le(finalcut("<text><text-style ref=\"a\">가다</text-style></text>"))},
      {"Final Cut: a bare text with a line break",
       kFinalcut,
       finalcut("<text>Line one\nline two</text>"),
       {"Line one↵line two"},
       {"Line 1↵line two↵three"},
       finalcut("<text>Line 1\nline two\nthree</text>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind.name) + ": " + c.what);
    auto texts = c.kind.texts(c.upload);
    ASSERT_TRUE(texts.has_value()) << texts.error().message;
    EXPECT_EQ(*texts, c.texts);
    auto copy = c.kind.keep(c.upload, c.values);
    ASSERT_TRUE(copy.has_value()) << copy.error().message;
    EXPECT_EQ(copy->bytes, c.copy);
    EXPECT_EQ(copy->encodingChanged, c.encodingChanged);
    checkInvariant(c.kind, c.upload);
  }
}

TEST(KeepFormTest, RefusesWhatDoesNotRead) {
  struct Case {
    const Kind& kind;
    std::string upload;
    std::string error;
  } cases[] = {
      {kSrt, "x", "empty file"},
      {kSrt, "\n\n \n", "data is empty"},
      {kSmi, "<SAMI></SAMI>", "<body> not found"},
      {kPremiere, "<xmeml><sequence>", "bad XML: no element found"},
      {kPremiere, "<!DOCTYPE x [<!ENTITY a \"b\">]><xmeml/>", "entity declarations are not read"},
      {kFinalcut, "<fcpxml>&nope;</fcpxml>", "bad XML: undefined entity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upload);
    auto copy = c.kind.keep(c.upload, {});
    ASSERT_FALSE(copy.has_value());
    EXPECT_EQ(copy.error().message, c.error);
  }
}

TEST(TextDiffTest, FindsTheChangedSpans) {
  struct Case {
    std::string before, after;
    std::vector<std::pair<std::string, std::string>> changes;  // before's span, after's
  } cases[] = {
      {"same", "same", {}},
      {"a b c", "x b y", {{"a", "x"}, {"c", "y"}}},
      {"안녕하세요", "안녕히 가세요", {{"하", "히 가"}}},
      {"abc", "", {{"abc", ""}}},
      {"", "new", {{"", "new"}}},
      // A byte that is not UTF-8 is a character of its own; a character is never cut.
      {"a\xFF\xE2\x86" "b", "a\xFE\xE2\x86" "b", {{"\xFF", "\xFE"}}},
      {"가나", "가다", {{"나", "다"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& d : diffText(c.before, c.after))
      got.emplace_back(c.before.substr(d.from, d.to - d.from), std::string(d.after));
    EXPECT_EQ(got, c.changes);
  }
}

}  // namespace
}  // namespace documents
