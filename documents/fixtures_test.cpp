// The project's own documents (tests/fixtures): each is known for its kind,
// gives its texts to today's readers and to the keep form's, and comes back
// from a save without values as a copy with the same texts. (The keep form's
// byte-for-byte round trip runs on every fixture in keep_form_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/test_files.h"
#include "documents/checked_file_test_fixture.h"
#include "documents/decode.h"
#include "documents/finalcut.h"
#include "documents/keep_form.h"
#include "documents/kind_detect.h"
#include "documents/premiere.h"
#include "documents/savers.h"
#include "documents/smi.h"
#include "documents/srt.h"

namespace documents {
namespace {

using Texts = std::vector<std::string>;

struct Reader {
  std::string_view kind;  // as kind detection names it
  EligibleTexts texts;
  Saver save;
  EligibleTexts keepTexts;
};
const Reader kSrt{"srt", srtEligibleTexts, saveSrtSUBData, keepSrtTexts};
const Reader kSmi{"smi", smiEligibleTexts, saveSmiSUBData, keepSmiTexts};
const Reader kPremiere{"app", premiereDocumentTexts, savePremiereData, keepPremiereTexts};
const Reader kFinalcut{"fcp", finalcutDocumentTexts, saveFinalcutData, keepFinalcutTexts};

struct Case {
  const char* file;  // below tests/fixtures
  Reader reader;
  Texts texts;      // today's reader's
  Texts keepTexts;  // the keep form's
  // Today's save turns "&amp;" into nothing (premiere.h): a text with one
  // does not read back the same.
  bool savedTextsReadBack = true;
};

const std::string kMark = "\xE2\x86\xB5";
const Texts kTagged = {"굵은 글씨로 시작해요", "기울인 말과 밑줄" + kMark + "지운 말도 있어요", "노란 글씨 한 줄",
                       "모르는 태그 안되요", "화살표 -> 뒤에 > 하나"};
const Texts kUtf16 = {"유니코드 열여섯 비트예요", "두 줄로" + kMark + "나뉜 자막"};
const Texts kEucKr = {"완성형 한글로 쓴 자막", "어떻게 됬어요? 똠방각하"};  // 됬 and 똠 lie beyond KS X 1001
const Texts kEmpty = {"", "가운데만 글이 있어요", ""};
const Texts kMixedCase = {"첫째 자막이에요", "노란 둘째" + kMark + "두 줄이에요", "셋째는 " + kMark + "대문자 섞인 줄바꿈",
                          "마지막 자막"};
// The indentation up to the next tag is part of a block's text.
const Texts kIndented = {"Hello there        ", "들여쓴 자막이에요        ", "닫는 태그까지" + kMark + "있어요      "};
const Texts kGenerators = {"첫 줄이에요" + kMark + "둘째 줄 \"따옴표\" 안되요" + kMark + "셋째 줄", "Tom & 제리",
                           "한 줄짜리 자막"};

const Case kCases[] = {
    {"srt/tags_crlf_mark.srt", kSrt, kTagged, kTagged},
    {"srt/utf16le_mark.srt", kSrt, kUtf16, kUtf16},
    {"srt/euc_kr_crlf.srt", kSrt, kEucKr, kEucKr},
    {"srt/empty_entries.srt", kSrt, kEmpty, kEmpty},
    {"smi/mixed_case_euc_kr.smi", kSmi, kMixedCase, kMixedCase},
    {"smi/indented_utf8.smi", kSmi, kIndented, kIndented},
    {"premiere/text_generators.xml", kPremiere, kGenerators, kGenerators, false},
    {"premiere/no_text_project_root_crlf.xml", kPremiere, Texts{}, Texts{}},
    // Today's reader takes the last run of the last title on each asset
    // clip; the keep form every title wherever it stands, disabled or not,
    // its runs joined.
    {"finalcut/titles_everywhere.fcpxml",
     kFinalcut,
     {"클립 위의 타이틀", "두 조각 타이틀", "꺼 둔 타이틀"},
     {"클립 위의 타이틀", "스파인에 바로 있는 타이틀", "타이틀에 붙은 타이틀", "생성기 위의 타이틀",
      "동기 클립 안의 타이틀", "전환 뒤의 두 조각 타이틀", "윗줄이에요" + kMark + "아랫줄이에요", "꺼 둔 타이틀"}},
    // A project at the root: no asset clips for today's reader; the keep
    // form takes the bare texts, not the empty one.
    {"finalcut/project_root_v1.2.fcpxml", kFinalcut, Texts{}, Texts{"맨 글자만 있는 타이틀", "스파인의 맨 글자"}},
};

using FixturesTest = WorkDirTest;

TEST_F(FixturesTest, EachIsKnownForItsKindAndGivesItsTextsToBothReaders) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = base::testing::fixture(c.file);
    EXPECT_EQ(detectKind(bytes), c.reader.kind);
    auto text = getUTF8buffer(bytes);
    ASSERT_TRUE(text.has_value());
    auto texts = c.reader.texts(*text);
    ASSERT_TRUE(texts.has_value()) << texts.error().message;
    EXPECT_EQ(*texts, c.texts);
    auto keepTexts = c.reader.keepTexts(bytes);
    ASSERT_TRUE(keepTexts.has_value()) << keepTexts.error().message;
    EXPECT_EQ(*keepTexts, c.keepTexts);
    if (c.savedTextsReadBack) {
      checkRealDocuments(base::testing::fixturesDir(), {{c.file, c.texts.size()}}, c.reader.texts, c.reader.save);
    }
  }
}

}  // namespace
}  // namespace documents
