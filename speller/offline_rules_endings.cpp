// Endings written wrong: 되/돼, -에요/-예요, -ㄹ게/-ㄹ걸, -고요. Each looks at
// the last piece of the word (after any space an earlier rule put in).
#include "speller/hangul.h"
#include "speller/offline_rules_internal.h"

namespace speller::rules {
namespace {

struct Swap {
  std::string_view from;
  std::string_view to;
};

// Syllables that are never right: 되었 and 되어 only shorten to 됐 and 돼.
constexpr Swap kNever[] = {{"됬", "됐"}, {"됀", "된"}, {"됄", "될"}, {"뵜", "뵀"}};

bool replaceAll(std::string& text, std::string_view from, std::string_view to) {
  bool found = false;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    found = true;
  }
  return found;
}

// 되 before -어's endings (되요, 되서, 되야) is 돼; 돼 before endings that take the bare
// stem (돼는, 돼면, 돼고) is 되; a clause that ends in 되 ends in 돼.
bool doeDwae(std::string& piece, bool clauseEnd) {
  bool changed = false;
  for (size_t at = 0; at + 3 <= piece.size(); at += 3) {
    std::string_view here = std::string_view(piece).substr(at, 3);
    std::string_view rest = std::string_view(piece).substr(at + 3);
    if (here == "되" && (rest == "요" || rest == "도" || rest.starts_with("서") || rest.starts_with("야"))) {
      piece.replace(at, 3, "돼");
      changed = true;
    } else if (here == "돼" && (rest.starts_with("는") || rest.starts_with("면") || rest.starts_with("고") ||
                                rest.starts_with("겠") || rest.starts_with("니") || rest.starts_with("기") ||
                                rest.starts_with("던") || rest.starts_with("려") || rest == "다" ||
                                rest.starts_with("도록"))) {
      piece.replace(at, 3, "되");
      changed = true;
    }
  }
  if (clauseEnd && piece == "되") {
    piece = "돼";
    changed = true;
  }
  return changed;
}

// -ㄹ께 and -ㄹ껄 (at the end, or before 요): 께 after 들 is the particle.
bool lge(std::string& piece) {
  bool changed = false;
  for (size_t at = 3; at + 3 <= piece.size(); at += 3) {
    std::string_view rest = std::string_view(piece).substr(at + 3);
    if (!rest.empty() && rest != "요") continue;
    std::string_view before = std::string_view(piece).substr(at - 3, 3);
    if (lastFinal(before) != hangul::kFinalL || before == "들") continue;
    std::string here = piece.substr(at, 3);
    if (here == "께") piece.replace(at, 3, "게");
    if (here == "껄") piece.replace(at, 3, "걸");
    changed = changed || here == "께" || here == "껄";
  }
  return changed;
}

// -구요 after a verb's stem or a tense: 했구요, 좋구요, 하구요; after another stem when the
// dictionary takes the word with -고 and not with -구 (지내구요; not 친구요).
bool goyo(std::string& piece, const SpellFunction& spell) {
  if (piece.size() < 9 || !piece.ends_with("구요")) return false;
  std::string_view before = std::string_view(piece).substr(piece.size() - 9, 3);
  int final = lastFinal(before);
  bool stem = final == hangul::kFinalSs || final == hangul::kFinalH || final == 6 /* ㄶ */ ||
              final == 15 /* ㅀ */ || final == 18 /* ㅄ */ || final == 26 /* ㅍ */ ||
              isOneOf(before, {"하", "되", "먹", "같", "받", "찾", "믿", "듣", "알", "살", "놀", "죽", "웃"});
  if (!stem && final == hangul::kFinalNone) {
    std::string stemOf = piece.substr(0, piece.size() - 6);
    stem = spell(stemOf + "고") && !spell(stemOf + "구");
  }
  if (!stem) return false;
  piece.replace(piece.size() - 6, 6, "고요");
  return true;
}

// Nouns without a final consonant that are often followed by a wrong -에요.
bool takesYeyo(std::string_view noun) {
  return isOneOf(noun, {"거",   "뭐",   "누구", "저",   "제",   "나",   "너",   "이거", "그거", "저거",
                        "얘",   "걔",   "쟤",   "누나", "오빠", "언니", "엄마", "아빠", "이모", "고모",
                        "친구", "의사", "가수", "배우", "바보", "하나", "여자", "남자"});
}

// -이에요 after a final consonant, -예요 after none; 아니- takes -에요.
bool yeyo(std::string& piece) {
  if (piece.ends_with("아니예요")) {
    piece.replace(piece.size() - 6, 6, "에요");
    return true;
  }
  if (piece.size() >= 12 && piece.ends_with("이예요")) {
    int final = lastFinal(std::string_view(piece).substr(0, piece.size() - 9));
    if (final > 0) {
      piece.replace(piece.size() - 6, 6, "에요");
      return true;
    }
  }
  if (piece.size() >= 9 && piece.ends_with("에요") &&
      takesYeyo(std::string_view(piece).substr(0, piece.size() - 6))) {
    piece.replace(piece.size() - 6, 6, "예요");
    return true;
  }
  return false;
}

// -거던 is -거든; -던지 in a choice (먹던지 말던지) is -든지. -던지 alone recalls the past
// (얼마나 춥던지) and stays.
bool deunji(std::string& piece, const Context& context) {
  if (piece.size() >= 9 && piece.ends_with("거던")) {
    piece.replace(piece.size() - 3, 3, "든");
    return true;
  }
  if (piece.size() < 9 || !piece.ends_with("던지")) return false;
  std::optional<Word> next = context.after(1);
  std::optional<Word> before = context.before(1);
  bool choice = (next && next->text.starts_with("말던지")) ||
                (piece.starts_with("말") && before &&
                 (before->text.ends_with("던지") || before->text.ends_with("든지")));
  if (!choice) return false;
  piece.replace(piece.size() - 6, 3, "든");
  return true;
}

}  // namespace

std::optional<Rewrite> endings(std::string_view word, const Context& context) {
  std::string text(word);
  std::string_view rule;
  for (const Swap& swap : kNever) {
    if (replaceAll(text, swap.from, swap.to) && rule.empty()) rule = kRuleDwae;
  }
  size_t pieceStart = text.size() - lastPiece(text).size();
  std::string piece = text.substr(pieceStart);
  if (doeDwae(piece, context.word().clauseEnd) && rule.empty()) rule = kRuleDwae;
  if (lge(piece) && rule.empty()) rule = kRuleGe;
  if (goyo(piece, context.spell) && rule.empty()) rule = kRuleGoyo;
  if (yeyo(piece) && rule.empty()) rule = kRuleYeyo;
  if (deunji(piece, context) && rule.empty()) rule = kRuleDeun;
  if (rule.empty()) return std::nullopt;
  text.replace(pieceStart, std::string::npos, piece);
  return Rewrite{text, true, rule};
}

}  // namespace speller::rules
