// The keep form of every kind: unchanged values give the upload back byte
// for byte, a changed text changes only its own bytes, and a character the
// upload's encoding cannot hold turns the copy into UTF-8 with its mark.
#include "documents/keep_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/test_files.h"
#include "documents/decode.h"
#include "documents/reading_error.h"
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

using base::testing::corpusDir;
using base::testing::readBytes;

TEST(KeepFormTest, CorpusDocumentsComeBackByteForByteAndEditsStayInTheirText) {
  KAVEL_CORPUS_OR_SKIP("");
  const std::filesystem::path corpus = corpusDir();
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

TEST(KeepFormTest, FixturesComeBackByteForByteAndEditsStayInTheirText) {
  const std::filesystem::path fixtures = base::testing::fixturesDir();
  struct Case {
    const char* folder;
    const Kind& kind;
  } cases[] = {{"srt", kSrt}, {"smi", kSmi}, {"premiere", kPremiere}, {"finalcut", kFinalcut}};
  int seen = 0;
  for (const auto& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(fixtures / c.folder)) {
      SCOPED_TRACE(entry.path().filename().string());
      checkInvariant(c.kind, readBytes(entry.path()));
      ++seen;
    }
  }
  EXPECT_GE(seen, 10);
}

TEST(KeepFormTest, FinalcutTitlesAreTakenWhereverTheyStand) {
  KAVEL_CORPUS_OR_SKIP("fcpxml");
  const std::filesystem::path corpus = corpusDir() / "fcpxml";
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
      {"a new line break is a CR in a CR-only document",
       kSrt,
       "1\r" + kT1 + "\rA B\r\r2\r" + kT2 + "\r\r",
       {"A B", ""},
       {"A↵B", "C"},
       "1\r" + kT1 + "\rA\rB\r\r2\r" + kT2 + "\rC\r\r"},
      {"entries without index lines stay without them; the mark stays",
       kSrt,
       kBom + kT1 + "\nA\n\n" + kT2 + "\nB\n",
       {"A", "B"},
       {"A", "B↵C"},
       kBom + kT1 + "\nA\n\n" + kT2 + "\nB\nC\n"},
      {"an entry without its empty line before the next",
       kSrt,
       "1\n" + kT1 + "\nA\n2\n" + kT2 + "\nB\n",
       {"A", "B"},
       {"AA", "B"},
       "1\n" + kT1 + "\nAA\n2\n" + kT2 + "\nB\n"},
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

// A value's line breaks and lines never break its entry apart: what is
// written reads back as one entry with the value's lines.
TEST(KeepFormTest, SrtValuesStayInTheirEntry) {
  struct Case {
    const char* what;
    std::string upload;
    std::string value, readBack;
  } cases[] = {
      {"breaks at either end write nothing", entry("A\n\n2\n" + kT2 + "\nB\n"), "↵↵A↵", "A"},
      {"a run of breaks is one", entry("A\n"), "A↵↵↵B", "A↵B"},
      {"a line of spaces goes", entry("A\n"), "A↵  ↵B", "A↵B"},
      {"digits before a time line get a space", entry("A\n"), "12↵" + kT2 + "↵x", " 12↵" + kT2 + "↵x"},
      {"digits alone stay", entry("A\n"), "12↵x↵1077", "12↵x↵1077"},
      {"a time line without an index line gets a space", kT1 + "\nA\n", "x↵" + kT2, "x↵ " + kT2},
      {"digits last before an entry that follows at once", kT1 + "\nA\n" + kT2 + "\nB\n", "x↵7", "x↵ 7"},
      {"an entry without text lines", entry("\n2\n" + kT2 + "\nB\n"), "↵9↵" + kT1, " 9↵" + kT1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto texts = keepSrtTexts(c.upload);
    ASSERT_TRUE(texts.has_value());
    std::vector<std::string> values = *texts;
    values[0] = c.value;
    auto copy = keepSrt(c.upload, values);
    ASSERT_TRUE(copy.has_value());
    auto again = keepSrtTexts(copy->bytes);
    ASSERT_TRUE(again.has_value()) << again.error().message;
    ASSERT_EQ(again->size(), texts->size()) << copy->bytes;
    EXPECT_EQ((*again)[0], c.readBack);
    for (size_t i = 1; i < texts->size(); ++i) EXPECT_EQ((*again)[i], (*texts)[i]);
  }
}

std::string fixture(const std::string& name) { return base::testing::fixture("srt/" + name); }

// A French subtitle in windows-1252 keeps its encoding through an edit it can
// hold; an edit it cannot hold makes the copy UTF-8 with every accented
// letter of the untouched subtitles converted, none lost.
TEST(KeepFormTest, SingleByteUploadsStayInTheirEncodingUntilAnEditNeedsUtf8) {
  const std::string upload = fixture("french_windows1252.srt");
  auto texts = keepSrtTexts(upload);
  ASSERT_TRUE(texts.has_value());
  ASSERT_EQ((*texts)[0], "DES ÉVÉNEMENTS ÉTRANGES");
  checkInvariant(kSrt, upload);

  std::vector<std::string> values = *texts;
  values[0] = "DES ÉVÉNEMENTS ÉTRANGES !";
  auto held = keepSrt(upload, values);
  ASSERT_TRUE(held.has_value());
  EXPECT_FALSE(held->encodingChanged);
  std::string expected = upload;
  expected.insert(expected.find("\xC9TRANGES") + 8, " !");
  EXPECT_EQ(held->bytes, expected);

  values[1] += " 😀";
  auto widened = keepSrt(upload, values);
  ASSERT_TRUE(widened.has_value());
  EXPECT_TRUE(widened->encodingChanged);
  EXPECT_TRUE(widened->bytes.starts_with(kBom));
  EXPECT_EQ(keepSrtTexts(widened->bytes), values);
}

// Bytes that no encoding reads are never replaced: an edit goes in beside
// them in the upload's encoding, and one that would need the copy written
// anew is refused.
TEST(KeepFormTest, AnUploadWithUndecodedBytesIsEditedInPlaceOrRefused) {
  const std::string upload = fixture("undecodable.srt");
  auto texts = keepSrtTexts(upload);
  ASSERT_TRUE(texts.has_value());
  auto same = keepSrt(upload, *texts);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->bytes, upload);

  std::vector<std::string> values = *texts;
  values[0] = "첫 줄이에요";
  auto inPlace = keepSrt(upload, values);
  ASSERT_TRUE(inPlace.has_value());
  EXPECT_FALSE(inPlace->encodingChanged);
  EXPECT_NE(inPlace->bytes.find("\x81\x8d\x8f\x90 \xc8"), std::string::npos);

  values[0] = "첫 줄 😀";
  auto anew = keepSrt(upload, values);
  ASSERT_FALSE(anew.has_value());
  EXPECT_EQ(readingErrorOf(anew.error()), ReadingError::kUndecodedBytes);
}

TEST(KeepFormTest, RefusesWhatDoesNotRead) {
  using enum ReadingError;
  struct Case {
    const Kind& kind;
    std::string upload;
    ReadingError reason;
    std::string error;
  } cases[] = {
      {kSrt, "x", kEmptyFile, "empty file"},
      {kSrt, "\n\n \n", kNoSubtitles, "data is empty"},
      {kSmi, "<SAMI></SAMI>", kSmiNoBody, "<body> not found"},
      // The keep form's own XML scanner has no reasons of the list.
      {kPremiere, "<xmeml><sequence>", kNone, "bad XML: no element found"},
      {kPremiere, "<!DOCTYPE x [<!ENTITY a \"b\">]><xmeml/>", kNone, "entity declarations are not read"},
      {kFinalcut, "<fcpxml>&nope;</fcpxml>", kNone, "bad XML: undefined entity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upload);
    auto copy = c.kind.keep(c.upload, {});
    ASSERT_FALSE(copy.has_value());
    EXPECT_EQ(readingErrorOf(copy.error()), c.reason);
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
