// Auxiliary verbs written apart from the verb before them (-지 않다, -지
// 못하다, -지 말다, -고 싶다, -고 있다, -야 하다, -게 되다), and the
// negative adverb 안 apart from its verb (안 돼, 안 해).
#include "speller/hangul.h"
#include "speller/offline_rules_internal.h"

namespace speller::rules {
namespace {

// After -지: 않다 in every form, 못하다, and 말다's commands.
bool isAfterJi(std::string_view tail) {
  if (tail.starts_with("않")) return true;
  for (std::string_view mot : {"못하", "못해", "못했", "못할", "못한", "못합"}) {
    if (tail.starts_with(mot)) return true;
  }
  return isOneOf(tail, {"마", "마요", "마라", "마세요", "마십시오", "말고", "말아", "말아요", "말아라",
                        "말자", "맙시다", "말라고", "말래", "말게"});
}

bool startsWithAny(std::string_view s, std::initializer_list<std::string_view> heads) {
  for (std::string_view head : heads) {
    if (s.starts_with(head)) return true;
  }
  return false;
}

// The vowel before -야 of -아야/-어야: the syllable has no final and ends in ㅏ ㅐ ㅓ ㅔ ㅕ
// ㅘ ㅙ ㅝ.
bool isAyaVowel(std::string_view syllable) {
  std::optional<hangul::Jamo> jamo = hangul::lastJamo(syllable);
  return jamo && jamo->final == hangul::kFinalNone &&
         (jamo->medial == 0 || jamo->medial == 1 || jamo->medial == 4 || jamo->medial == 5 ||
          jamo->medial == 6 || jamo->medial == 9 || jamo->medial == 10 || jamo->medial == 14);
}

struct Cut {
  size_t at = 0;  // where the auxiliary starts (a byte offset), 0 for none
  std::string_view rule;
};

Cut auxiliaryCut(std::string_view piece, const SpellFunction& spell) {
  for (size_t at = 3; at + 3 < piece.size(); at += 3) {
    std::string_view ending = piece.substr(at, 3);
    std::string_view tail = piece.substr(at + 3);
    std::string_view verb = piece.substr(0, at + 3);
    bool cut = false;
    std::string_view rule = kRuleAuxiliary;
    if (ending == "지") {
      cut = isAfterJi(tail);
      for (std::string_view particle : {"도", "는", "만"}) {
        if (!cut && tail.starts_with(particle) && isAfterJi(tail.substr(3))) {
          cut = true;
          verb = piece.substr(0, at + 6);
        }
      }
    } else if (ending == "고") {
      cut = startsWithAny(tail, {"싶", "있", "계시", "계세"});
    } else if (ending == "야") {
      rule = kRuleWordSpacing;
      cut = isAyaVowel(piece.substr(at - 3, 3)) &&
            startsWithAny(tail, {"하", "한", "할", "합", "해", "했", "되", "된", "될", "됐", "됩", "돼"});
    } else if (ending == "게") {
      rule = kRuleWordSpacing;
      cut = startsWithAny(tail, {"되", "돼", "된", "될", "됐", "됩"});
    }
    if (cut && spell(std::string(verb))) return {verb.size(), rule};
  }
  return {};
}

// What may follow 안 or a mistaken 않 as a word: forms of 하다, 되다 and everyday verbs.
// Not 안된/안됐 (안되다, "sad", is a word of its own).
bool isNegatedVerb(std::string_view rest) {
  return startsWithAny(rest, {"해요", "해서", "해도", "해야", "해줘", "해봐", "해라", "했",   "하고",
                              "하면", "하는", "하니", "하지", "하잖", "할",   "한다", "합니", "돼",
                              "되요", "되서", "된다", "되는", "되면", "되겠", "될",   "되지", "되잖",
                              "되나", "됩니", "갈",   "갔",   "가요", "와요", "왔",   "올",   "먹",
                              "봐",   "봤",   "볼",   "보여", "줘",   "줬",   "줄래", "줄게"}) ||
         isOneOf(rest, {"해", "가", "와", "되", "줄"});
}

// 안되다 ("does not go well") is one word: 장사가 안된다, 공부가 안돼.
bool afterBusiness(const Context& context) {
  std::optional<Word> before = context.before(1);
  return before && isOneOf(before->text, {"장사가", "장사는", "공부가", "공부는", "사업이", "사업은",
                                          "농사가", "농사는", "일이", "일은", "가게가", "가게는"});
}

}  // namespace

std::optional<Rewrite> auxiliaries(std::string_view word, const Context& context) {
  std::string text(word);
  std::string_view rule;
  bool spelling = false;
  if (text.starts_with("안") && isNegatedVerb(std::string_view(text).substr(3)) &&
      (text != "안되" || context.word().clauseEnd) && !afterBusiness(context)) {
    text.insert(3, " ");
    rule = kRuleWordSpacing;
  } else if (text.starts_with("않") && isNegatedVerb(std::string_view(text).substr(3))) {
    text = "안 " + text.substr(3);
    rule = kRuleAn;
    spelling = true;
  }
  std::string_view piece = lastPiece(text);
  Cut cut = auxiliaryCut(piece, context.spell);
  if (cut.at > 0) {
    text.insert(text.size() - piece.size() + cut.at, " ");
    if (rule.empty()) rule = cut.rule;
  }
  if (rule.empty()) return std::nullopt;
  return Rewrite{text, spelling, rule};
}

}  // namespace speller::rules
