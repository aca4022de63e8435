// Spacing rules that cut a word: a number word before its counter, a bound
// noun after an adnominal form, an auxiliary verb after -지/-고/-야/-게, and
// the negative 안 before a verb.
#include "speller/hangul.h"
#include "speller/offline_rules_internal.h"

namespace speller::rules {
namespace {

using hangul::kFinalL;
using hangul::kFinalN;

// The syllable at byte offset `at` of s, as text.
std::string_view syllable(std::string_view s, size_t at) { return s.substr(at, 3); }

// --- Numbers and counters ---------------------------------------------------------------

constexpr std::string_view kTens[] = {"열", "스물", "서른", "마흔", "쉰", "예순", "일흔", "여든", "아흔"};
constexpr std::string_view kUnits[] = {"한", "두", "세", "네", "다섯", "여섯", "일곱", "여덟", "아홉"};
constexpr std::string_view kOtherNumerals[] = {"스무", "한두", "두세", "서너", "여러", "몇", "첫"};
constexpr std::string_view kCounters[] = {"시간", "개월", "마리", "켤레", "그루", "송이", "군데", "가지",
                                          "번째", "권",   "살",   "명",   "개",   "달",   "병",   "벌",
                                          "채",   "번",   "잔",   "대",   "시",   "장",   "분",   "줄"};
// What may follow the counter in the same word: particles and the copula.
constexpr std::string_view kCounterTails[] = {
    "",     "이",     "가",   "은",   "는",   "을",     "를",   "의",     "도",     "만",
    "에",   "씩",     "째",   "쯤",   "밖에", "이나",   "이야", "야",     "이에요", "예요",
    "이요", "요",     "까지", "부터", "에서", "짜리",   "이면", "이라도", "이지",   "이죠",
    "인데", "이었어", "였어", "이랑", "랑",   "이잖아", "로",   "으로",   "이서",   "서"};
// Words written apart after the counter.
constexpr std::string_view kSpacedTails[] = {"만에", "만이야", "만이네", "만이다", "동안", "동안에",
                                             "후에", "후",     "전에",   "전",     "뒤에", "뒤"};

// The numeral at the start of word: its length in bytes, or 0.
std::vector<size_t> numeralLengths(std::string_view word) {
  std::vector<size_t> lengths;
  for (std::string_view n : kOtherNumerals) {
    if (word.starts_with(n)) lengths.push_back(n.size());
  }
  for (std::string_view unit : kUnits) {
    if (word.starts_with(unit)) lengths.push_back(unit.size());
  }
  for (std::string_view tens : kTens) {
    if (!word.starts_with(tens)) continue;
    lengths.push_back(tens.size());
    for (std::string_view unit : kUnits) {
      if (word.substr(tens.size()).starts_with(unit)) lengths.push_back(tens.size() + unit.size());
    }
  }
  return lengths;
}

// Numeral and counter pairs that are words of their own (한번, 한잔, 세대, 열병, 여러분).
bool isCompound(std::string_view numeral, std::string_view counter) {
  if (numeral == "첫") return counter != "번째";
  if (numeral == "한") {
    return isOneOf(counter, {"번", "가지", "잔", "대", "시", "장", "분", "줄", "채", "벌"});
  }
  if (numeral == "세") return isOneOf(counter, {"대", "분", "시"});
  if (numeral == "열") return isOneOf(counter, {"대", "병"});
  if (numeral == "여러") return counter == "분";
  if (numeral == "두") return counter == "부";
  return false;
}

// --- Bound nouns -----------------------------------------------------------------------

// Syllables before 거 that make a noun of it (선거, 자전거, 설거지).
bool makesNounWithGeo(std::string_view syllableBefore) {
  return isOneOf(syllableBefore, {"선", "근", "철", "논", "준", "열", "별", "설", "군", "전", "번", "탈"});
}

// A form before a bound noun: ending in ㄴ or ㄹ, and when it is one syllable, a verb's
// (한, 갈, 본; not 은 or 선, which make nouns with what follows).
bool isAdnominalEnd(std::string_view prefix) {
  int final = lastFinal(prefix);
  if (final != kFinalN && final != kFinalL) return false;
  return prefix.size() > 3 ||
         isOneOf(prefix, {"한", "할", "간", "갈", "본", "볼", "온", "올", "산", "살", "쓴",
                          "쓸", "준", "줄", "탄", "난", "된", "될", "큰", "뭔", "딴", "싼",
                          "단", "신", "먼", "긴", "찬", "판", "팔", "뺀", "땐", "낸", "낼"});
}

struct Tail {
  std::string_view written;  // as found after 거
  std::string_view right;    // as it should stand after "거"
};
constexpr Tail kGeoTails[] = {
    {"같은데", " 같은데"}, {"같아요", " 같아요"}, {"같아", " 같아"}, {"같애", " 같아"}, {"같은", " 같은"},
    {"잖아", "잖아"},      {"니까", "니까"},      {"라고", "라고"},  {"라는", "라는"},  {"든지", "든지"},
    {"예요", "예요"},      {"에요", "예요"},      {"였어", "였어"},  {"였다", "였다"},  {"야", "야"},
    {"지", "지"},          {"죠", "죠"},          {"다", "다"},      {"고", "고"},      {"래", "래"},
    {"냐", "냐"},          {"니", "니"},          {"면", "면"},      {"", ""},
};

std::optional<Rewrite> geo(std::string_view head, std::string_view piece, const Context& context) {
  for (const Tail& tail : kGeoTails) {
    for (std::string_view geo : {std::string_view("거"), std::string_view("꺼")}) {
      size_t cut = piece.size() - tail.written.size() - geo.size();
      if (piece.size() < tail.written.size() + geo.size() + 3 || !piece.ends_with(tail.written) ||
          piece.substr(cut, geo.size()) != geo) {
        continue;
      }
      std::string_view prefix = piece.substr(0, cut);
      if (isOneOf(piece, {"본거지", "근거지", "설거지"}) || !isAdnominalEnd(prefix) ||
          makesNounWithGeo(syllable(prefix, prefix.size() - 3)) || !context.spell(std::string(prefix))) {
        return std::nullopt;
      }
      bool spelling = geo == "꺼" || tail.written == "에요" || tail.written == "같애";
      std::string text = std::string(head) + std::string(prefix) + " 거" + std::string(tail.right);
      return Rewrite{text, spelling, spelling && geo == "꺼" ? kRuleGe : kRuleBoundNoun};
    }
  }
  return std::nullopt;
}

// 게 (것이) after an adnominal form: -ㄴ게 always; -ㄹ게, an ending of its own, only before
// 없다/있다/아니다 and the like.
std::optional<Rewrite> ge(std::string_view head, std::string_view piece, const Context& context) {
  if (piece.size() < 6 || !piece.ends_with("게")) return std::nullopt;
  std::string_view prefix = piece.substr(0, piece.size() - 3);
  int final = lastFinal(prefix);
  std::string_view before = syllable(prefix, prefix.size() - 3);
  bool cut = false;
  if (!isAdnominalEnd(prefix)) {
    cut = false;
  } else if (final == kFinalN) {
    cut = !isOneOf(before, {"신", "안"});
  } else if (final == kFinalL) {
    std::optional<Word> next = context.after(1);
    cut = next && !context.word().clauseEnd &&
          (next->text.starts_with("없") || next->text.starts_with("있") || next->text.starts_with("아니") ||
           next->text.starts_with("아냐") || next->text.starts_with("많") ||
           isOneOf(next->text, {"뭐", "뭐야", "하나", "너무", "별로", "더", "없어"}));
  }
  if (!cut || !context.spell(std::string(prefix))) return std::nullopt;
  return Rewrite{std::string(head) + std::string(prefix) + " 게", false, kRuleBoundNoun};
}

std::optional<Rewrite> geon(std::string_view head, std::string_view piece, const Context& context) {
  for (std::string_view tail : {"건가요", "건데요", "건지도", "건가", "건데", "건지", "건"}) {
    if (piece.size() < tail.size() + 3 || !piece.ends_with(tail)) continue;
    std::string_view prefix = piece.substr(0, piece.size() - tail.size());
    std::string_view before = syllable(prefix, prefix.size() - 3);
    if (!isAdnominalEnd(prefix) || isOneOf(before, {"물", "안", "문", "별", "인", "사"}) ||
        !context.spell(std::string(prefix))) {
      return std::nullopt;
    }
    return Rewrite{std::string(head) + std::string(prefix) + " " + std::string(tail), false, kRuleBoundNoun};
  }
  return std::nullopt;
}

std::optional<Rewrite> daero(std::string_view head, std::string_view piece, const Context& context) {
  if (piece.size() < 9 || !piece.ends_with("대로")) return std::nullopt;
  std::string_view prefix = piece.substr(0, piece.size() - 6);
  std::string_view before = syllable(prefix, prefix.size() - 3);
  if (!isOneOf(before, {"는", "던", "은", "한", "된", "킨", "린", "낸", "할", "될", "을", "갈"}) ||
      isOneOf(prefix,
              {"기한", "권한", "제한", "무한", "시한", "유한", "원한", "국한", "최소한", "최대한", "되는"}) ||
      !context.spell(std::string(prefix))) {
    return std::nullopt;
  }
  return Rewrite{std::string(head) + std::string(prefix) + " 대로", false, kRuleBoundNoun};
}

std::optional<Rewrite> cha(std::string_view head, std::string_view piece) {
  for (std::string_view tail : {"던차에", "던차였어", "던차", "는차에"}) {
    if (piece.size() <= tail.size() || !piece.ends_with(tail)) continue;
    std::string text(head);
    text += piece.substr(0, piece.size() - tail.size() + 3);
    text += " ";
    text += tail.substr(3);
    return Rewrite{text, false, kRuleBoundNoun};
  }
  return std::nullopt;
}

constexpr std::string_view kTimeUnits[] = {"개월", "주일", "시간", "년", "달", "주", "일", "분", "초", "해"};
constexpr std::string_view kTimeWords[] = {"이틀", "사흘", "나흘", "하루", "며칠", "일주일", "보름"};

// 만 (an interval) after a time: 3년만에, 이틀만에.
std::optional<Rewrite> man(std::string_view head, std::string_view piece, const Context& context) {
  for (std::string_view tail : {"만이에요", "만이네요", "만이야", "만이다", "만이네", "만이지", "만이죠",
                                "만인데", "만인가", "만에"}) {
    if (piece.size() <= tail.size() || !piece.ends_with(tail)) continue;
    std::string_view prefix = piece.substr(0, piece.size() - tail.size());
    bool time = false;
    for (std::string_view unit : kTimeUnits) {
      time = time || (prefix == unit && head.empty() && context.word().afterDigit);
    }
    for (std::string_view word : kTimeWords) time = time || prefix == word;
    if (!time) return std::nullopt;
    return Rewrite{std::string(head) + std::string(prefix) + " " + std::string(tail), false, kRuleBoundNoun};
  }
  return std::nullopt;
}

bool startsTime(const Word& word) {
  for (std::string_view unit : kTimeUnits) {
    if (word.afterDigit && word.text.starts_with(unit)) return true;
  }
  for (std::string_view w : kTimeWords) {
    if (word.text.starts_with(w)) return true;
  }
  for (std::string_view w : {"오래", "얼마", "한참", "몇", "반년", "일년", "십년", "한달", "두달", "석달"}) {
    if (word.text.starts_with(w)) return true;
  }
  return false;
}

// 지 (time since) before a length of time: 만난지 3년.
std::optional<Rewrite> ji(std::string_view head, std::string_view piece, const Context& context) {
  for (std::string_view tail : {"지가", "지도", "지는", "지"}) {
    if (piece.size() <= tail.size() || !piece.ends_with(tail)) continue;
    std::string_view prefix = piece.substr(0, piece.size() - tail.size());
    if (lastFinal(prefix) != kFinalN || context.word().clauseEnd) return std::nullopt;
    std::optional<Word> next = context.after(1);
    if (next && isOneOf(next->text, {"벌써", "이미", "거의", "이제", "약", "대략", "꽤"}))
      next = context.after(2);
    if (!next || !startsTime(*next) || !context.spell(std::string(prefix))) return std::nullopt;
    return Rewrite{std::string(head) + std::string(prefix) + " " + std::string(tail), false, kRuleBoundNoun};
  }
  return std::nullopt;
}

// 수, 줄, 때, 데 after a form in ㄹ (할 수, 그럴 줄, 갈 때, 갈 데), with a particle, and
// with 있다/없다 (수, 데) or 알다/모르다 (줄) glued on.
std::optional<Rewrite> suJulTtae(std::string_view head, std::string_view piece, const Context& context) {
  struct Noun {
    std::string_view noun;
    std::initializer_list<std::string_view> particles;
    std::initializer_list<std::string_view> verbs;  // written apart after it
  };
  static const Noun kNouns[] = {
      {"수", {"", "가", "도", "는", "밖에", "만"}, {"있", "없"}},
      {"줄", {"", "은", "도", "을", "이"}, {"알", "몰"}},
      {"때", {"", "도", "는", "마다", "까지", "부터", "만", "에", "야", "가", "였어", "처럼"}, {}},
      {"데", {"", "가", "도", "는", "를", "로", "에"}, {"있", "없"}},
  };
  for (size_t at = 3; at < piece.size(); at += 3) {
    std::string_view prefix = piece.substr(0, at);
    if (lastFinal(prefix) != kFinalL || !isAdnominalEnd(prefix)) continue;
    for (const Noun& noun : kNouns) {
      if (piece.substr(at, 3) != noun.noun) continue;
      std::string_view rest = piece.substr(at + 3);
      for (std::string_view particle : noun.particles) {
        if (!rest.starts_with(particle)) continue;
        std::string_view verb = rest.substr(particle.size());
        bool apart = !verb.empty();
        bool fits = verb.empty();
        for (std::string_view v : noun.verbs)
          fits = fits || (verb.starts_with(v) && context.spell(std::string(verb)));
        if (!fits || !context.spell(std::string(prefix))) continue;
        std::string text = std::string(head) + std::string(prefix) + " " + std::string(noun.noun) +
                           std::string(particle) + (apart ? " " : "") + std::string(verb);
        return Rewrite{text, false, kRuleBoundNoun};
      }
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Rewrite> counters(std::string_view word, const Context& context) {
  if (context.word().afterDigit) return std::nullopt;
  for (size_t numeralLength : numeralLengths(word)) {
    std::string_view numeral = word.substr(0, numeralLength);
    std::string_view rest = word.substr(numeralLength);
    for (std::string_view counter : kCounters) {
      if (!rest.starts_with(counter) || isCompound(numeral, counter)) continue;
      std::string_view tail = rest.substr(counter.size());
      std::string text = std::string(numeral) + " " + std::string(counter);
      for (std::string_view allowed : kCounterTails) {
        if (tail == allowed) return Rewrite{text + std::string(tail), false, kRuleCounter};
      }
      for (std::string_view spaced : kSpacedTails) {
        if (tail == spaced) return Rewrite{text + " " + std::string(tail), false, kRuleCounter};
      }
    }
  }
  return std::nullopt;
}

std::optional<Rewrite> boundNouns(std::string_view word, const Context& context) {
  std::string_view piece = lastPiece(word);
  std::string_view head = word.substr(0, word.size() - piece.size());
  if (auto r = man(head, piece, context)) return r;
  if (auto r = geo(head, piece, context)) return r;
  if (auto r = ge(head, piece, context)) return r;
  if (auto r = geon(head, piece, context)) return r;
  if (auto r = daero(head, piece, context)) return r;
  if (auto r = cha(head, piece)) return r;
  if (auto r = suJulTtae(head, piece, context)) return r;
  return ji(head, piece, context);
}

}  // namespace speller::rules
