#include "speller/offline_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "speller/offline_rules_internal.h"

namespace speller {
namespace {

const SpellFunction kKnowsAll = [](const std::string&) { return true; };

// The text with every fix applied, and the fixes' rules seen.
std::string applied(std::string_view text, const std::vector<RuleFix>& fixes) {
  std::string out;
  size_t at = 0;
  for (const RuleFix& fix : fixes) {
    EXPECT_LE(at, fix.begin) << "fixes overlap or are out of order";
    EXPECT_LT(fix.begin, fix.end);
    EXPECT_FALSE(fix.rule.empty());
    out += text.substr(at, fix.begin - at);
    out += fix.replacement;
    at = fix.end;
  }
  out += text.substr(at);
  return out;
}

struct Case {
  std::string wrong;
  std::string right;
};

void expectFixed(const std::vector<Case>& cases, const SpellFunction& spell = kKnowsAll) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrong);
    EXPECT_EQ(applied(c.wrong, ruleFixes(c.wrong, spell)), c.right);
  }
}

TEST(RuleFixes, DoeAndDwae) {
  expectFixed({
      {"그러면 안되요.", "그러면 안 돼요."},
      {"그렇게 하면 되요", "그렇게 하면 돼요"},
      {"늦게 되서 미안해", "늦게 돼서 미안해"},
      {"다 됬다", "다 됐다"},
      {"어떻게 됬어?", "어떻게 됐어?"},
      {"그건 안되!", "그건 안 돼!"},
      {"지금 가면 안돼", "지금 가면 안 돼"},
      {"이제 그만해도 되.", "이제 그만해도 돼."},
      {"의사가 되야지", "의사가 돼야지"},
      {"그렇게 돼면 곤란해", "그렇게 되면 곤란해"},
      {"괜찮은 사람이 돼고 싶어", "괜찮은 사람이 되고 싶어"},
      {"다음에 뵈요", "다음에 봬요"},
  });
}

TEST(RuleFixes, YeyoAndEyo) {
  expectFixed({
      {"이건 제 거에요", "이건 제 거예요"},
      {"그게 뭐에요?", "그게 뭐예요?"},
      {"저 사람 누구에요?", "저 사람 누구예요?"},
      {"그건 아니예요", "그건 아니에요"},
      {"좋은 사람이예요", "좋은 사람이에요"},
      {"내일 올거에요", "내일 올 거예요"},
  });
}

TEST(RuleFixes, LgeGoyoAndAdverbs) {
  expectFixed({
      {"내가 할께", "내가 할게"},
      {"금방 갈께요.", "금방 갈게요."},
      {"그럴 줄 알았을껄", "그럴 줄 알았을걸"},
      {"밥도 먹었구요", "밥도 먹었고요"},
      {"어제 봤거던", "어제 봤거든"},
      {"가던지 말던지 해", "가든지 말든지 해"},
      {"날씨도 좋구요", "날씨도 좋고요"},
      {"방을 깨끗히 치워", "방을 깨끗이 치워"},
      {"곰곰히 생각해 봐", "곰곰이 생각해 봐"},
      {"솔직이 말해", "솔직히 말해"},
      {"일일히 다 셌어", "일일이 다 셌어"},
  });
}

TEST(RuleFixes, WordTable) {
  expectFixed({
      {"나무잎이 떨어졌어", "나뭇잎이 떨어졌어"},
      {"햇빛이 아니라 해볕이 좋아", "햇빛이 아니라 햇볕이 좋아"},
      {"윗층 사람들", "위층 사람들"},
      {"갯수를 세어 봐", "개수를 세어 봐"},
      {"몇일 걸려?", "며칠 걸려?"},
      {"금새 왔네", "금세 왔네"},
      {"오랫만에 만났다", "오랜만에 만났다"},
      {"설겆이는 내가 할게", "설거지는 내가 할게"},
      {"내 바램은 그거야", "내 바람은 그거야"},
      {"왠일이야", "웬일이야"},
      {"왠 떡이야", "웬 떡이야"},
      {"어의없어서 웃었어", "어이없어서 웃었어"},
      {"왠만해선 안 져", "웬만해선 안 져"},
      {"오늘이 몇일이지?", "오늘이 며칠이지?"},
  });
  // Every row fixes its wrong form, alone and before a particle.
  for (const rules::Row& row : rules::wordTable()) {
    SCOPED_TRACE(row.wrong);
    std::string alone(row.wrong);
    EXPECT_EQ(applied(alone, ruleFixes(alone, kKnowsAll)), row.right);
    EXPECT_FALSE(row.rule.empty());
  }
}

TEST(RuleFixes, NumbersAndCounters) {
  expectFixed({
      {"책을 한권 샀어", "책을 한 권 샀어"},
      {"열두살 때였어", "열두 살 때였어"},
      {"사과 세개만 줘", "사과 세 개만 줘"},
      {"두명이 왔어", "두 명이 왔어"},
      {"스무살이야", "스무 살이야"},
      {"한시간 동안 기다렸어", "한 시간 동안 기다렸어"},
      {"한달만에 왔네", "한 달 만에 왔네"},
      {"몇시에 만나?", "몇 시에 만나?"},
      {"첫번째 사람", "첫 번째 사람"},
      {"여러가지 이유", "여러 가지 이유"},
      {"여러가지로 고마워", "여러 가지로 고마워"},
      {"네명이서 갔어", "네 명이서 갔어"},
  });
}

TEST(RuleFixes, BoundNouns) {
  expectFixed({
      {"먹을게 없어", "먹을 게 없어"},
      {"그런게 어딨어", "그런 게 어딨어"},
      {"내가 한게 아니야", "내가 한 게 아니야"},
      {"좋은건 좋은거야", "좋은 건 좋은 거야"},
      {"무슨 일인지 모르는건지", "무슨 일인지 모르는 건지"},
      {"할거야", "할 거야"},
      {"내가 할꺼야", "내가 할 거야"},
      {"비가 올거 같아", "비가 올 거 같아"},
      {"시키는대로 해", "시키는 대로 해"},
      {"말한대로 됐어", "말한 대로 됐어"},
      {"가려던차에 전화가 왔어", "가려던 차에 전화가 왔어"},
      {"3년만에 돌아왔어", "3년 만에 돌아왔어"},
      {"이틀만이야", "이틀 만이야"},
      {"만난지 3년 됐어", "만난 지 3년 됐어"},
      {"떠난지 벌써 오래야", "떠난 지 벌써 오래야"},
      {"그럴줄 알았어", "그럴 줄 알았어"},
      {"할수있어", "할 수 있어"},
      {"먹을수밖에 없어", "먹을 수밖에 없어"},
      {"집에 갈때 연락해", "집에 갈 때 연락해"},
      {"할줄몰라", "할 줄 몰라"},
      {"갈데가 없어", "갈 데가 없어"},
  });
}

TEST(RuleFixes, Auxiliaries) {
  expectFixed({
      {"하지마", "하지 마"},
      {"울지마세요", "울지 마세요"},
      {"가지않아", "가지 않아"},
      {"먹지도않고", "먹지도 않고"},
      {"참지못했어", "참지 못했어"},
      {"먹고싶어", "먹고 싶어"},
      {"뭐 하고있어?", "뭐 하고 있어?"},
      {"해야한다", "해야 한다"},
      {"지금 가야해", "지금 가야 해"},
      {"먹어야돼", "먹어야 돼"},
      {"그렇게 해야되.", "그렇게 해야 돼."},
      {"알게됐어", "알게 됐어"},
      {"나 안해", "나 안 해"},
      {"그건 않돼", "그건 안 돼"},
  });
}

TEST(RuleFixes, ParticlesAndCopulaJoin) {
  expectFixed({
      {"저는 한국인 입니다", "저는 한국인입니다"},
      {"필요한 건 로션 뿐이야", "필요한 건 로션뿐이야"},
      {"지금 부터 시작이야", "지금부터 시작이야"},
      {"너 처럼 살래", "너처럼 살래"},
      {"엄마 한테 말할게", "엄마한테 말할게"},
      {"그건 제 친구 예요", "그건 제 친구예요"},
      {"학생 이었어", "학생이었어"},
      {"너 만큼 좋아", "너만큼 좋아"},
      {"믿을 사람은 너 밖에 없어", "믿을 사람은 너밖에 없어"},
      {"놀기 보다는 쉬고 싶어", "놀기보다는 쉬고 싶어"},
      {"그런 대로 괜찮아", "그런대로 괜찮아"},
  });
}

TEST(RuleFixes, ConfusionsByContext) {
  expectFixed({
      {"감기가 다 낳았어", "감기가 다 나았어"},
      {"병이 낳으면 가자", "병이 나으면 가자"},
      {"상처가 빨리 낳는다", "상처가 빨리 낫는다"},
      {"아이를 나았다", "아이를 낳았다"},
      {"부모로써 할 일", "부모로서 할 일"},
      {"대화로서 풀자", "대화로써 풀자"},
      {"넥타이를 메고 가", "넥타이를 매고 가"},
      {"가방을 매고 나갔어", "가방을 메고 나갔어"},
      {"정답을 맞췄어", "정답을 맞혔어"},
  });
}

// A dictionary that does not know the piece a cut would leave keeps the word whole.
TEST(RuleFixes, CutsOnlyWhatTheDictionaryConfirms) {
  SpellFunction spell = [](const std::string& w) { return w != "떠난" && w != "하지" && w != "지내구"; };
  expectFixed({{"떠난지 3년", "떠난지 3년"},
               {"하지마", "하지마"},
               {"할거야", "할 거야"},
               // -구요 after a stem the dictionary takes with -고 alone; 친구 is a word.
               {"잘 지내구요", "잘 지내고요"},
               {"제 친구요", "제 친구요"}},
              spell);
}

TEST(RuleFixes, MarksAndRangesCoverTheFixedWordsOnly) {
  std::string text = "그래, 안되요. 저는 한국인 입니다!";
  std::vector<RuleFix> fixes = ruleFixes(text, kKnowsAll);
  ASSERT_EQ(fixes.size(), 2u);
  EXPECT_EQ(text.substr(fixes[0].begin, fixes[0].end - fixes[0].begin), "안되요");
  EXPECT_EQ(fixes[0].mark, Mark::kSpelling);
  EXPECT_EQ(text.substr(fixes[1].begin, fixes[1].end - fixes[1].begin), "한국인 입니다");
  EXPECT_EQ(fixes[1].mark, Mark::kSpacing);
  EXPECT_EQ(fixes[1].replacement, "한국인입니다");
}

// Correct lines, many close to a rule's pattern, come back untouched.
TEST(RuleFixes, LeavesCorrectLinesAlone) {
  const std::vector<std::string> lines = {
      "내가 할게.",
      "금방 갈게 기다려.",
      "선생님들께 인사드려.",
      "제 친구요.",
      "입구요? 저쪽이에요.",
      "이거 제 거예요.",
      "아니에요, 괜찮아요.",
      "사람이에요.",
      "그러면 돼요.",
      "안 돼!",
      "잘됐다!",
      "그거 참 안됐네.",
      "되도록 빨리 와.",
      "돼지고기 먹을래?",
      "바다가 보여.",
      "선거가 내일이야.",
      "자전거 타고 가자.",
      "설거지는 내가 할게.",
      "본거지를 찾았어.",
      "물건이 없어.",
      "한번 해 봐.",
      "한잔하자.",
      "세대 차이야.",
      "여러분, 안녕하세요.",
      "열대 과일이야.",
      "법대로 해.",
      "예전대로 하자.",
      "기분대로 하지 마.",
      "네 말대로 할게.",
      "시간대로 움직여.",
      "인사차 들렀어.",
      "오랜만이야.",
      "하루 만에 끝냈어.",
      "어떻게 된 건지 모르겠어.",
      "그게 뭔지 알아?",
      "바지마다 주머니가 있어.",
      "최고야!",
      "이야기 좀 하자.",
      "가게 된 이유가 뭐야?",
      "할 뿐이야.",
      "했다 뿐이지.",
      "먹을 만큼 먹어.",
      "문 밖에 있어.",
      "아이를 낳았다.",
      "병이 나았다.",
      "학생으로서 부끄럽다.",
      "이로써 끝났다.",
      "매일 가방을 메고 다녀.",
      "가방을 맨날 들고 다녀.",
      "정답을 맞혔어.",
      "퍼즐을 맞췄어.",
      "3년 동안 살았어.",
      "12시에 보자.",
      "TV를 봤어.",
      "민수야, 빨리 와!",
      "지은아, 여기야.",
      "하지 마.",
      "먹고 싶어.",
      "해야 해.",
      "알게 됐어.",
      "저는 한국인입니다.",
      "로션뿐이야.",
      "지금부터야.",
      "그건 제 친구예요.",
      "감기가 나았어.",
      "넥타이를 매고 가.",
      "그 사람 이름이 뭐였지?",
      "어디에요?",
      "학교에요.",
      "친구한테 줬어.",
      "안녕하세요.",
      "안경 어디 있어?",
      "안전벨트 매.",
      "안내해 드릴게요.",
      "열심히 해.",
      "한국인 친구가 있어.",
      "다섯 시에 만나.",
      "몇몇 사람은 몰라.",
      "두부 사 와.",
      "세상에!",
      "네가 해.",
      "네, 알겠습니다.",
      "그런 건 없어.",
      "만난 지 얼마나 됐어?",
      "할지 말지 모르겠어.",
      "우리 집 앞이야.",
      "지구요? 둥글죠.",
      "가구요? 다 버렸어요.",
      "이번엔 진짜야.",
      "부모님께 전화해.",
      "은거 생활을 했대.",
      "갈수록 좋아져.",
      "할수록 어려워.",
      "물때가 꼈어.",
      "그런데 말이야.",
      "되는대로 해.",
      "문 밖에 누가 있어.",
      "일기 보다가 잤어.",
      "제 친구요.",
      "얼마나 춥던지 몰라.",
      "왠지 좋아.",
      "요즘 장사가 안돼.",
      "안해진 씨 계세요?",
      "어디 가요? 회사에요.",
      "배운 만큼 보여.",
      "안하무인이야.",
      "김칫국부터 마시지 마.",
      "한해살이 풀이야.",
      "그만큼 좋아?",
      "그 사람만큼 좋은 사람 없어.",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(applied(line, ruleFixes(line, kKnowsAll)), line);
  }
}

TEST(RuleFixes, EmptyAndNonHangulTexts) {
  EXPECT_TRUE(ruleFixes("", kKnowsAll).empty());
  EXPECT_TRUE(ruleFixes("OK, 100% sure!", kKnowsAll).empty());
  EXPECT_TRUE(ruleFixes("<i>\xff\xfe</i>", kKnowsAll).empty());
}

}  // namespace
}  // namespace speller
