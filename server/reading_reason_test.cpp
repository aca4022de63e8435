#include "server/reading_reason.h"

#include <gtest/gtest.h>

#include "documents/reading_error.h"

namespace server {
namespace {

using documents::ReadingError;
using documents::readingError;

constexpr std::string_view kGeneral = "문서 형식이 올바르지 않습니다";

// Every reason of the readers, its English message (the command line and the
// log show it) and its Korean sentence: none falls through to the general one.
TEST(ReadingReason, SaysEveryReasonInKorean) {
  using enum ReadingError;
  struct Case {
    base::Error error;
    const char* english;
    const char* korean;
  };
  const Case cases[] = {
      {readingError(kEmptyFile), "empty file", "빈 파일입니다."},
      {readingError(kNoSubtitles), "data is empty", "자막이 하나도 없습니다."},
      {readingError(kNoEligibleTexts), "no eligible texts", "검사할 자막 글이 없습니다."},
      {readingError(kSrtTimeLine), "time info read error",
       "SRT 자막의 번호 다음 줄에서 시간 정보를 읽을 수 없습니다."},
      {readingError(kSmiNoBody), "<body> not found", "SMI 자막에 <BODY> 태그가 없습니다."},
      {readingError(kSmiNoBodyEnd), "</body> not found", "SMI 자막에 </BODY> 태그가 없습니다."},
      {readingError(kSmiSyncNotClosed), "Bad Syntex sync closer error",
       "SMI 자막의 SYNC 태그가 닫히지 않았습니다."},
      {readingError(kSmiNoP), "Bad Syntex P tag not found", "SMI 자막의 SYNC 태그 뒤에 P 태그가 없습니다."},
      {readingError(kSmiPNotClosed), "Bad Syntex p tag close error",
       "SMI 자막의 P 태그가 닫히지 않았습니다."},
      {readingError(kLineTooLong), "line too long", "너무 긴 줄이 있습니다."},
      {readingError(kTooLarge), "document too large", "문서가 너무 큽니다."},
      {readingError(kNotUtf8), "not UTF-8", "글자 인코딩을 알 수 없습니다."},
      {readingError(kUnknownEntity), "unknown entity", "XML에 알 수 없는 엔티티가 있습니다."},
      {readingError(kExternalEntity), "external entity", "XML이 외부 엔티티를 부릅니다."},
      {readingError(kUnsupportedEncoding), "unsupported encoding", "XML의 인코딩을 지원하지 않습니다."},
      {readingError(kUnsupportedVersion), "unsupported XML version", "XML 버전을 지원하지 않습니다."},
      {readingError(kWrongRoot, "xmeml"), "root element is not xmeml",
       "XML의 최상위 요소가 <xmeml>가 아닙니다."},
      {readingError(kXmlSyntax, "mismatched tag", 12), "mismatched tag at line 12",
       "12번째 줄에 XML 문법 오류가 있습니다 (mismatched tag)."},
      {readingError(kUndecodedBytes), "undecoded bytes would be lost",
       "파일에 읽을 수 없는 바이트가 있어, 원래 인코딩에 없는 글자로는 저장할 수 없습니다. "
       "그 글자(이모지 등)를 빼고 다시 저장하세요."},
  };
  for (auto reason = static_cast<uint8_t>(kEmptyFile);
       reason <= static_cast<uint8_t>(documents::kLastReadingError); ++reason) {
    SCOPED_TRACE(static_cast<int>(reason));
    const Case* found = nullptr;
    for (const auto& c : cases) {
      if (c.error.reason == reason) found = &c;
    }
    ASSERT_NE(found, nullptr) << "a reason without its case";
    EXPECT_EQ(found->error.message, found->english);
    EXPECT_EQ(readingReason(found->error), found->korean);
    EXPECT_FALSE(readingReason(found->error).starts_with(kGeneral));
  }
}

// Only the reason counts: the same words without it are some other failure.
TEST(ReadingReason, AnErrorWithoutAReasonKeepsItsEnglishInTheGeneralSentence) {
  for (const char* message : {"something new", "empty file", "mismatched tag at line 12"}) {
    const base::Error error{base::ErrorCode::kInvalidInput, message};
    EXPECT_EQ(readingReason(error), "문서 형식이 올바르지 않습니다 (" + std::string(message) + ").");
    EXPECT_FALSE(holdsNoText(error)) << message;
  }
}

TEST(ReadingReason, AnEmptyDocumentIsNoReadingFault) {
  using enum ReadingError;
  for (ReadingError reason : {kEmptyFile, kNoSubtitles, kNoEligibleTexts}) {
    EXPECT_TRUE(holdsNoText(readingError(reason))) << documents::readingMessage(reason);
  }
  for (ReadingError reason : {kSrtTimeLine, kSmiNoBody, kXmlSyntax, kUndecodedBytes}) {
    EXPECT_FALSE(holdsNoText(readingError(reason))) << documents::readingMessage(reason);
  }
}

TEST(StoringReason, AFullDiskIsSaidAsSuchAndOtherFailuresInTheSystemsWords) {
  EXPECT_EQ(storingReason(base::Error{base::ErrorCode::kNoSpace, "work/a.srt: No space left on device"}),
            "디스크 공간 부족");
  EXPECT_EQ(storingReason(base::Error{base::ErrorCode::kIo, "work/a.srt: Input/output error"}),
            "파일을 저장하지 못했습니다 (work/a.srt: Input/output error).");
}

}  // namespace
}  // namespace server
