#include "server/reading_reason.h"

#include <string_view>

namespace server {
namespace {

struct Reason {
  std::string_view english;
  std::string_view korean;
};

constexpr Reason kReasons[] = {
    {"empty file", "빈 파일입니다."},
    {"data is empty", "자막이 하나도 없습니다."},
    {"time info read error", "SRT 자막의 번호 다음 줄에서 시간 정보를 읽을 수 없습니다."},
    {"<body> not found", "SMI 자막에 <BODY> 태그가 없습니다."},
    {"</body> not found", "SMI 자막에 </BODY> 태그가 없습니다."},
    {"Bad Syntex sync closer error", "SMI 자막의 SYNC 태그가 닫히지 않았습니다."},
    {"Bad Syntex P tag not found", "SMI 자막의 SYNC 태그 뒤에 P 태그가 없습니다."},
    {"Bad Syntex p tag close error", "SMI 자막의 P 태그가 닫히지 않았습니다."},
    {"line too long", "너무 긴 줄이 있습니다."},
    {"document too large", "문서가 너무 큽니다."},
    {"not UTF-8", "글자 인코딩을 알 수 없습니다."},
    {"unknown entity", "XML에 알 수 없는 엔티티가 있습니다."},
    {"external entity", "XML이 외부 엔티티를 부릅니다."},
    {"unsupported encoding", "XML의 인코딩을 지원하지 않습니다."},
    {"unsupported XML version", "XML 버전을 지원하지 않습니다."},
    {"undecoded bytes would be lost",
     "파일에 읽을 수 없는 바이트가 있어, 원래 인코딩에 없는 글자로는 저장할 수 없습니다. "
     "그 글자(이모지 등)를 빼고 다시 저장하세요."},
};

constexpr std::string_view kWrongRoot = "root element is not ";
constexpr std::string_view kAtLine = " at line ";

}  // namespace

bool holdsNoText(const base::Error& error) {
  return error.message == "empty file" || error.message == "data is empty" ||
         error.message == "no eligible texts";
}

std::string storingReason(const base::Error& error) {
  if (error.code == base::ErrorCode::kNoSpace) return "디스크 공간 부족";
  return "파일을 저장하지 못했습니다 (" + error.message + ").";
}

std::string readingReason(const base::Error& error) {
  const std::string_view message = error.message;
  for (const auto& reason : kReasons) {
    if (message == reason.english) return std::string(reason.korean);
  }
  if (message.starts_with(kWrongRoot)) {
    return "XML의 최상위 요소가 <" + std::string(message.substr(kWrongRoot.size())) + ">가 아닙니다.";
  }
  const size_t at = message.rfind(kAtLine);
  if (at != std::string_view::npos) {
    return std::string(message.substr(at + kAtLine.size())) + "번째 줄에 XML 문법 오류가 있습니다 (" +
           std::string(message.substr(0, at)) + ").";
  }
  return "문서 형식이 올바르지 않습니다 (" + std::string(message) + ").";
}

}  // namespace server
