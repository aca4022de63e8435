#include "server/reading_reason.h"

#include "documents/reading_error.h"

namespace server {

bool holdsNoText(const base::Error& error) {
  using enum documents::ReadingError;
  const documents::ReadingError reason = documents::readingErrorOf(error);
  return reason == kEmptyFile || reason == kNoSubtitles || reason == kNoEligibleTexts;
}

std::string storingReason(const base::Error& error) {
  if (error.code == base::ErrorCode::kNoSpace) return "디스크 공간 부족";
  return "파일을 저장하지 못했습니다 (" + error.message + ").";
}

std::string readingReason(const base::Error& error) {
  using enum documents::ReadingError;
  switch (documents::readingErrorOf(error)) {
    case kNone:
      break;
    case kEmptyFile:
      return "빈 파일입니다.";
    case kNoSubtitles:
      return "자막이 하나도 없습니다.";
    case kNoEligibleTexts:
      return "검사할 자막 글이 없습니다.";
    case kSrtTimeLine:
      return "SRT 자막의 번호 다음 줄에서 시간 정보를 읽을 수 없습니다.";
    case kSmiNoBody:
      return "SMI 자막에 <BODY> 태그가 없습니다.";
    case kSmiNoBodyEnd:
      return "SMI 자막에 </BODY> 태그가 없습니다.";
    case kSmiSyncNotClosed:
      return "SMI 자막의 SYNC 태그가 닫히지 않았습니다.";
    case kSmiNoP:
      return "SMI 자막의 SYNC 태그 뒤에 P 태그가 없습니다.";
    case kSmiPNotClosed:
      return "SMI 자막의 P 태그가 닫히지 않았습니다.";
    case kLineTooLong:
      return "너무 긴 줄이 있습니다.";
    case kTooLarge:
      return "문서가 너무 큽니다.";
    case kNotUtf8:
      return "글자 인코딩을 알 수 없습니다.";
    case kUnknownEntity:
      return "XML에 알 수 없는 엔티티가 있습니다.";
    case kExternalEntity:
      return "XML이 외부 엔티티를 부릅니다.";
    case kUnsupportedEncoding:
      return "XML의 인코딩을 지원하지 않습니다.";
    case kUnsupportedVersion:
      return "XML 버전을 지원하지 않습니다.";
    case kWrongRoot:
      return "XML의 최상위 요소가 <" + error.detail + ">가 아닙니다.";
    case kXmlSyntax:
      return std::to_string(error.line) + "번째 줄에 XML 문법 오류가 있습니다 (" + error.detail + ").";
    case kUndecodedBytes:
      return "파일에 읽을 수 없는 바이트가 있어, 원래 인코딩에 없는 글자로는 저장할 수 없습니다. "
             "그 글자(이모지 등)를 빼고 다시 저장하세요.";
  }
  return "문서 형식이 올바르지 않습니다 (" + error.message + ").";
}

}  // namespace server
