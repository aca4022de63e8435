#include "server/reading_reason.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(ReadingReason, SaysInKoreanWhyADocumentDidNotRead) {
  struct Case {
    const char* english;
    const char* korean;
  };
  const Case cases[] = {
      {"time info read error", "SRT 자막의 번호 다음 줄에서 시간 정보를 읽을 수 없습니다."},
      {"</body> not found", "SMI 자막에 </BODY> 태그가 없습니다."},
      {"root element is not xmeml", "XML의 최상위 요소가 <xmeml>가 아닙니다."},
      {"mismatched tag at line 12", "12번째 줄에 XML 문법 오류가 있습니다 (mismatched tag)."},
      {"something new", "문서 형식이 올바르지 않습니다 (something new)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(readingReason(base::Error{base::ErrorCode::kInvalidInput, c.english}), c.korean);
  }
}

TEST(ReadingReason, AnEmptyDocumentIsNoReadingFault) {
  for (const char* message : {"empty file", "data is empty", "no eligible texts"}) {
    EXPECT_TRUE(holdsNoText(base::Error{base::ErrorCode::kInvalidInput, message})) << message;
  }
  EXPECT_FALSE(holdsNoText(base::Error{base::ErrorCode::kInvalidInput, "time info read error"}));
}

TEST(StoringReason, AFullDiskIsSaidAsSuchAndOtherFailuresInTheSystemsWords) {
  EXPECT_EQ(storingReason(base::Error{base::ErrorCode::kNoSpace, "work/a.srt: No space left on device"}),
            "디스크 공간 부족");
  EXPECT_EQ(storingReason(base::Error{base::ErrorCode::kIo, "work/a.srt: Input/output error"}),
            "파일을 저장하지 못했습니다 (work/a.srt: Input/output error).");
}

}  // namespace
}  // namespace server
