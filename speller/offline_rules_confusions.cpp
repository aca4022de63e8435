// Real words in the wrong place, told apart by the words before them:
// 낫다/낳다, -로서/-로써, 매다/메다, 맞히다/맞추다.
#include <span>

#include "speller/hangul.h"
#include "speller/offline_rules_internal.h"

namespace speller::rules {
namespace {

constexpr std::string_view kNatda = "표준국어대사전 (병이 낫다 / 아이를 낳다)";
constexpr std::string_view kRoseo = "한글 맞춤법 제57항 (-로서 자격 / -로써 수단)";
constexpr std::string_view kMaeda = "표준국어대사전 (끈을 매다 / 가방을 메다)";
constexpr std::string_view kMatida = "한글 맞춤법 제57항 (정답을 맞히다)";

// Whether one of the two words before is noun + one of the particles, the noun from
// the list.
bool follows(const Context& context, std::span<const std::string_view> nouns,
             std::initializer_list<std::string_view> particles) {
  for (size_t back = 1; back <= 2; ++back) {
    std::optional<Word> before = context.before(back);
    if (!before) return false;
    for (std::string_view noun : nouns) {
      if (!before->text.starts_with(noun)) continue;
      std::string_view particle = before->text.substr(noun.size());
      for (std::string_view p : particles) {
        if (particle == p) return true;
      }
    }
  }
  return false;
}

// The first syllable of word swapped for another (a stem's), the rest kept.
std::string withFirst(std::string_view word, std::string_view first) {
  return std::string(first) + std::string(word.substr(3));
}

// Whether the syllable after the stem starts with a vowel (아/았/으/은/을/어).
bool vowelNext(std::string_view word) {
  if (word.size() < 6) return false;
  std::optional<char32_t> c = hangul::syllableAt(word, 3);
  return c && hangul::decompose(*c).initial == 11;  // ㅇ
}

std::optional<Rewrite> natNat(std::string_view word, const Context& context) {
  static constexpr std::string_view kIllnesses[] = {"병",   "감기", "상처", "몸살", "두통", "부상", "배탈",
                                                    "독감", "염증", "화상", "기침", "몸",   "다리", "허리",
                                                    "무릎", "발목", "손목", "위염", "장염", "병세", "흉터"};
  static constexpr std::string_view kChildren[] = {"아이", "아기",   "애", "새끼", "딸",
                                                   "아들", "쌍둥이", "알", "자식", "손주"};
  if (word.size() >= 6 && word.starts_with("낳") &&
      follows(context, kIllnesses, {"이", "가", "는", "은", "도", "만", "이나"})) {
    return Rewrite{withFirst(word, vowelNext(word) ? "나" : "낫"), true, kNatda};
  }
  bool nat =
      (word.starts_with("나") && vowelNext(word) && isOneOf(word.substr(3, 3), {"았", "아", "을", "은"})) ||
      (word.starts_with("낫") && word.size() >= 6 && !vowelNext(word));
  if (nat && follows(context, kChildren, {"를", "을", "도", "는", "은"})) {
    return Rewrite{withFirst(word, "낳"), true, kNatda};
  }
  return std::nullopt;
}

// -(으)로 + `from` after one of nouns: the last syllable becomes `to`.
std::optional<Rewrite> swapLast(std::string_view word, std::string_view from, std::string_view to,
                                std::span<const std::string_view> nouns) {
  for (std::string_view particle : {"으로", "로"}) {
    std::string ending = std::string(particle) + std::string(from);
    if (!word.ends_with(ending)) continue;
    if (!isOneOf(word.substr(0, word.size() - ending.size()), nouns)) return std::nullopt;
    return Rewrite{std::string(word.substr(0, word.size() - 3)) + std::string(to), true, kRoseo};
  }
  return std::nullopt;
}

std::optional<Rewrite> roseo(std::string_view word) {
  static constexpr std::string_view kRoles[] = {
      "부모", "친구", "학생", "선생", "선생님", "사람", "엄마", "아빠", "남자",   "여자", "인간",  "대통령",
      "의사", "경찰", "형",   "언니", "누나",   "오빠", "가족", "리더", "선배",   "후배", "팀장",  "국민",
      "아들", "딸",   "남편", "아내", "어른",   "동료", "교사", "검사", "변호사", "기자", "배우",  "가수",
      "군인", "시민", "선수", "감독", "주인",   "자식", "형사", "대표", "책임자", "증인", "목격자"};
  static constexpr std::string_view kMeans[] = {"대화", "이것", "그것", "돈",   "눈물",   "힘",   "법",
                                                "칼",   "죽음", "노력", "폭력", "침묵",   "행동", "실력",
                                                "무력", "웃음", "말",   "사랑", "거짓말", "증거"};
  if (word == "이로서") return Rewrite{"이로써", true, kRoseo};
  if (auto r = swapLast(word, "써", "서", kRoles)) return r;
  return swapLast(word, "서", "써", kMeans);
}

// The stems 매-/메- with the endings they take here.
std::optional<std::string> swapStem(std::string_view word, std::string_view from, std::string_view to) {
  // 매/메 with a following ending, or the stem fused with one (맸/멨, 맨/멘, 맬/멜).
  std::optional<char32_t> first = hangul::syllableAt(word, 0);
  std::optional<char32_t> target = hangul::syllableAt(to, 0);
  std::optional<char32_t> source = hangul::syllableAt(from, 0);
  if (!first || !target || !source) return std::nullopt;
  hangul::Jamo got = hangul::decompose(*first);
  hangul::Jamo want = hangul::decompose(*source);
  if (got.initial != want.initial || got.medial != want.medial) return std::nullopt;
  std::string_view rest = word.substr(3);
  bool ok = false;
  switch (got.final) {
    case hangul::kFinalNone:
      ok = isOneOf(rest,
                   {"",   "고",   "요", "어", "어요", "었", "었다", "었어", "었어요", "세요", "는",  "던",
                    "야", "야지", "자", "라", "서",   "지", "줘",   "줄게", "고서",   "면",   "고는"});
      break;
    case hangul::kFinalSs:
      ok = isOneOf(rest, {"다", "어", "어요", "는데", "지", "네", "고", "더니"});
      break;
    case hangul::kFinalN:
      ok = isOneOf(rest, {"", "채"});
      break;
    case hangul::kFinalL:
      ok = isOneOf(rest, {"", "게", "래", "까"});
      break;
    default:
      break;
  }
  if (!ok) return std::nullopt;
  hangul::Jamo swapped = hangul::decompose(*target);
  swapped.final = got.final;
  return hangul::utf8(hangul::compose(swapped)) + std::string(rest);
}

std::optional<Rewrite> maeMe(std::string_view word, const Context& context) {
  static constexpr std::string_view kTied[] = {"넥타이", "끈",     "신발끈", "운동화끈", "안전벨트", "벨트",
                                               "안전띠", "허리띠", "매듭",   "리본",     "목"};
  static constexpr std::string_view kCarried[] = {"가방", "배낭", "책가방", "총", "짐", "어깨", "멜빵"};
  if (follows(context, kTied, {"을", "를", "도", ""})) {
    if (auto text = swapStem(word, "메", "매")) return Rewrite{*text, true, kMaeda};
  }
  if (follows(context, kCarried, {"을", "를", "도", "에", ""})) {
    if (auto text = swapStem(word, "매", "메")) return Rewrite{*text, true, kMaeda};
  }
  return std::nullopt;
}

std::optional<Rewrite> matida(std::string_view word, const Context& context) {
  static constexpr std::string_view kTargets[] = {"정답", "답", "문제", "퀴즈", "과녁", "표적", "범인"};
  if (!follows(context, kTargets, {"을", "를", "도"})) {
    return std::nullopt;
  }
  for (auto [from, to] : {std::pair<std::string_view, std::string_view>{"맞췄", "맞혔"},
                          {"맞춰", "맞혀"},
                          {"맞추", "맞히"},
                          {"맞춘", "맞힌"},
                          {"맞출", "맞힐"}}) {
    if (word.starts_with(from))
      return Rewrite{std::string(to) + std::string(word.substr(from.size())), true, kMatida};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Rewrite> confusions(std::string_view word, const Context& context) {
  if (auto r = natNat(word, context)) return r;
  if (auto r = roseo(word)) return r;
  if (auto r = maeMe(word, context)) return r;
  return matida(word, context);
}

}  // namespace speller::rules
