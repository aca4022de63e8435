// Particles and the copula written apart from the word they belong to
// (한국인 입니다, 로션 뿐, 지금 부터).
#include "speller/hangul.h"
#include "speller/offline_rules_internal.h"

namespace speller::rules {
namespace {

// Always particles: they join any word before them.
bool isParticle(std::string_view word) {
  return isOneOf(word, {"처럼",   "처럼요", "까지",   "까지도", "까지는", "까지만", "까지요", "부터",
                        "부터는", "부터요", "조차",   "조차도", "마저",   "한테",   "한테는", "한테도",
                        "한테서", "에게",   "에게는", "에게도", "에게서", "께서",   "께서는"});
}

// The copula after a noun with a final consonant (이에요) or without one (예요).
bool isCopulaAfterFinal(std::string_view word) {
  return isOneOf(
      word, {"입니다", "입니까", "이에요", "이었어요", "이었습니다", "이었다", "이었어", "이었는데", "이라서",
             "이라고", "이라는", "이니까", "이잖아", "이지만", "이거든", "이거든요"});
}
bool isCopulaAfterVowel(std::string_view word) {
  return isOneOf(word, {"입니다", "입니까", "예요", "였어요", "였습니다", "였다", "였어", "였는데"});
}

// 뿐 and 만큼 join a noun, but stand apart after an adnominal form (할 뿐, 먹을 만큼,
// 배운 만큼) and after -다 (했다 뿐이지). -ㄴ 뿐 is rare, so a noun in ㄴ (로션 뿐) still
// takes 뿐; -ㄴ 만큼 is common, so 만큼 joins no word in ㄴ.
bool isBbun(std::string_view word) {
  return isOneOf(word, {"뿐", "뿐이야", "뿐이다", "뿐이에요", "뿐이죠", "뿐이지", "뿐인데", "뿐만",
                        "뿐이었어", "뿐이라고"});
}
bool isMankeum(std::string_view word) { return isOneOf(word, {"만큼", "만큼은", "만큼도", "만큼이나"}); }

}  // namespace

std::optional<std::string_view> joinRule(std::string_view left, std::string_view right,
                                         std::string_view next) {
  if (left.empty() || left.ends_with(" ") || lastFinal(left) < 0) return std::nullopt;
  if (isParticle(right)) return kRuleParticle;
  // 밖에 before a negative is the particle (나밖에 없어); before anything else it may be the
  // noun 밖 (문 밖에 있어).
  if (right == "밖에" && (next.starts_with("없") || next.starts_with("모르") || next.starts_with("몰라") ||
                          next.starts_with("안") || next.starts_with("못"))) {
    return kRuleParticle;
  }
  // -기 보다 compares (스승이라기보다는); 그런대로 is one adverb.
  if (left.ends_with("기") && isOneOf(right, {"보다", "보다는", "보다도", "보단"})) return kRuleParticle;
  if (left == "그런" && right == "대로") return kRuleWordSpacing;
  int final = lastFinal(left);
  if (final > 0 && isCopulaAfterFinal(right)) return kRuleParticle;
  if (final == 0 && isCopulaAfterVowel(right)) return kRuleParticle;
  std::string_view last = left.substr(left.size() - 3);
  bool adnominal = final == hangul::kFinalL || isOneOf(last, {"다", "는", "던", "은", "한"});
  if (isBbun(right) && !adnominal) return kRuleParticle;
  if (isMankeum(right) && !adnominal && final != hangul::kFinalN) return kRuleParticle;
  return std::nullopt;
}

}  // namespace speller::rules
