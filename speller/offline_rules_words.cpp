// Whole words that are always wrong, with the right form: 사이시옷
// compounds, -이/-히 adverbs, and common misspellings. A row matches the
// word alone or before a particle (갯수가 -> 개수가).
#include <unordered_map>

#include "speller/offline_rules_internal.h"

namespace speller::rules {
namespace {

constexpr std::string_view kSaisiot = "한글 맞춤법 제30항 (사이시옷)";
constexpr std::string_view kSaisiotHanja = "한글 맞춤법 제30항 (한자어는 여섯 낱말만 사이시옷)";
constexpr std::string_view kWi = "표준어 규정 제12항 (된소리·거센소리 앞은 위-)";
constexpr std::string_view kIHi = "한글 맞춤법 제51항 (-이/-히)";
constexpr std::string_view kMyeochil = "한글 맞춤법 제27항 붙임 2 (며칠)";
constexpr std::string_view kDict = "표준국어대사전 (표준형)";
constexpr std::string_view kGeumse = "표준어 규정 제17항 (금세 = 금시에)";
constexpr std::string_view kBaram = "표준어 규정 제11항 (바라다 → 바람)";
constexpr std::string_view kSeolgeoji = "표준어 규정 제20항 (설거지)";
constexpr std::string_view kIreo = "한글 맞춤법 제36항 (ㅟ+ㅓ는 줄이지 않음)";

const std::vector<Row> kRows = {
    // 사이시옷: a native word in the compound, the second part's first sound hardened or an
    // ㄴ sound added.
    {"해볕", "햇볕", kSaisiot},
    {"해빛", "햇빛", kSaisiot},
    {"해살", "햇살", kSaisiot},
    {"나무잎", "나뭇잎", kSaisiot},
    {"나무가지", "나뭇가지", kSaisiot},
    {"초불", "촛불", kSaisiot},
    {"차잔", "찻잔", kSaisiot},
    {"뒤모습", "뒷모습", kSaisiot},
    {"뒤머리", "뒷머리", kSaisiot},
    {"뒤골목", "뒷골목", kSaisiot},
    {"뒤바라지", "뒷바라지", kSaisiot},
    {"뒤좌석", "뒷좌석", kSaisiot},
    {"뒤문", "뒷문", kSaisiot},
    {"뒤마당", "뒷마당", kSaisiot},
    {"코물", "콧물", kSaisiot},
    {"코구멍", "콧구멍", kSaisiot},
    {"코등", "콧등", kSaisiot},
    {"코수염", "콧수염", kSaisiot},
    {"비물", "빗물", kSaisiot},
    {"비자루", "빗자루", kSaisiot},
    {"혼자말", "혼잣말", kSaisiot},
    {"시계바늘", "시곗바늘", kSaisiot},
    {"주사바늘", "주삿바늘", kSaisiot},
    {"등교길", "등굣길", kSaisiot},
    {"하교길", "하굣길", kSaisiot},
    {"기차길", "기찻길", kSaisiot},
    {"장마비", "장맛비", kSaisiot},
    {"전세집", "전셋집", kSaisiot},
    {"부자집", "부잣집", kSaisiot},
    {"처가집", "처갓집", kSaisiot},
    {"깨잎", "깻잎", kSaisiot},
    {"위집", "윗집", kSaisiot},
    {"아래집", "아랫집", kSaisiot},
    {"위사람", "윗사람", kSaisiot},
    {"아래사람", "아랫사람", kSaisiot},
    {"위입술", "윗입술", kSaisiot},
    {"아래입술", "아랫입술", kSaisiot},
    {"위어른", "웃어른", kWi},
    {"윗어른", "웃어른", kWi},
    {"바다물", "바닷물", kSaisiot},
    {"바다바람", "바닷바람", kSaisiot},
    {"수도물", "수돗물", kSaisiot},
    {"시내물", "시냇물", kSaisiot},
    {"제사날", "제삿날", kSaisiot},
    {"고기국", "고깃국", kSaisiot},
    {"김치국", "김칫국", kSaisiot},
    {"북어국", "북엇국", kSaisiot},
    {"노래말", "노랫말", kSaisiot},
    {"존대말", "존댓말", kSaisiot},
    {"반대말", "반댓말", kSaisiot},
    {"이야기거리", "이야깃거리", kSaisiot},
    {"낚시대", "낚싯대", kSaisiot},
    {"최대값", "최댓값", kSaisiot},
    {"최소값", "최솟값", kSaisiot},
    {"절대값", "절댓값", kSaisiot},
    {"장미빛", "장밋빛", kSaisiot},
    {"보라빛", "보랏빛", kSaisiot},
    {"우유빛", "우윳빛", kSaisiot},
    {"무지개빛", "무지갯빛", kSaisiot},
    {"자리세", "자릿세", kSaisiot},
    {"나루배", "나룻배", kSaisiot},
    {"고기배", "고깃배", kSaisiot},
    {"뒷처리", "뒤처리", kWi},
    {"뒷편", "뒤편", kWi},
    {"뒷풀이", "뒤풀이", kWi},
    {"뒷쪽", "뒤쪽", kWi},
    {"윗층", "위층", kWi},
    {"윗쪽", "위쪽", kWi},
    {"아랫층", "아래층", kWi},
    {"아랫쪽", "아래쪽", kWi},
    {"햇님", "해님", kSaisiot},
    {"갯수", "개수", kSaisiotHanja},
    {"댓가", "대가", kSaisiotHanja},
    {"촛점", "초점", kSaisiotHanja},
    {"싯가", "시가", kSaisiotHanja},
    {"칫과", "치과", kSaisiotHanja},
    {"홧병", "화병", kSaisiotHanja},
    {"잇점", "이점", kSaisiotHanja},
    {"뒷태", "뒤태", kWi},
    // -이 after ㅅ, a doubled noun, or a -하다 stem ending in ㄱ; -히 where 하다 follows a
    // stem that does not.
    {"깨끗히", "깨끗이", kIHi},
    {"곰곰히", "곰곰이", kIHi},
    {"솔직이", "솔직히", kIHi},
    {"일일히", "일일이", kIHi},
    {"틈틈히", "틈틈이", kIHi},
    {"번번히", "번번이", kIHi},
    {"느긋히", "느긋이", kIHi},
    {"따뜻히", "따뜻이", kIHi},
    {"깊숙히", "깊숙이", kIHi},
    {"버젓히", "버젓이", kIHi},
    {"뚜렷히", "뚜렷이", kIHi},
    {"겹겹히", "겹겹이", kIHi},
    {"낱낱히", "낱낱이", kIHi},
    {"샅샅히", "샅샅이", kIHi},
    {"곳곳히", "곳곳이", kIHi},
    {"더욱히", "더욱이", kIHi},
    {"일찍히", "일찍이", kIHi},
    {"가까히", "가까이", kIHi},
    {"헛되히", "헛되이", kIHi},
    {"끔찍히", "끔찍이", kIHi},
    {"나지막히", "나지막이", kIHi},
    {"고즈넉히", "고즈넉이", kIHi},
    {"조용이", "조용히", kIHi},
    {"가만이", "가만히", kIHi},
    {"꼼꼼이", "꼼꼼히", kIHi},
    {"분명이", "분명히", kIHi},
    {"정확이", "정확히", kIHi},
    {"당연이", "당연히", kIHi},
    {"꾸준이", "꾸준히", kIHi},
    {"천천이", "천천히", kIHi},
    {"엄격이", "엄격히", kIHi},
    {"완벽이", "완벽히", kIHi},
    {"확실이", "확실히", kIHi},
    {"간단이", "간단히", kIHi},
    {"철저이", "철저히", kIHi},
    {"충분이", "충분히", kIHi},
    {"특별이", "특별히", kIHi},
    {"대단이", "대단히", kIHi},
    {"나란이", "나란히", kIHi},
    {"쓸쓸이", "쓸쓸히", kIHi},
    {"섭섭이", "섭섭히", kIHi},
    {"급급이", "급급히", kIHi},
    // Words with one standard form.
    {"몇일", "며칠", kMyeochil},
    {"몇일이나", "며칠이나", kMyeochil},
    {"몇일째", "며칠째", kMyeochil},
    {"금새", "금세", kGeumse},
    {"오랫만에", "오랜만에", kDict},
    {"오랫만이야", "오랜만이야", kDict},
    {"오랫만이네", "오랜만이네", kDict},
    {"오랫만이에요", "오랜만이에요", kDict},
    {"설겆이", "설거지", kSeolgeoji},
    {"역활", "역할", kDict},
    {"희안하다", "희한하다", kDict},
    {"희안한", "희한한", kDict},
    {"희안해", "희한해", kDict},
    {"희안하네", "희한하네", kDict},
    {"어의없다", "어이없다", kDict},
    {"어의없어", "어이없어", kDict},
    {"어의없네", "어이없네", kDict},
    {"어의가", "어이가", kDict},
    {"왠", "웬", kDict},
    {"왠일", "웬일", kDict},
    {"왠일이야", "웬일이야", kDict},
    {"왠만하면", "웬만하면", kDict},
    {"왠만한", "웬만한", kDict},
    {"웬지", "왠지", kDict},
    {"어떻해", "어떡해", kDict},
    {"어떻해요", "어떡해요", kDict},
    {"어떻하지", "어떡하지", kDict},
    {"어떻하면", "어떡하면", kDict},
    {"구지", "굳이", kDict},
    {"되물림", "대물림", kDict},
    {"바램", "바람", kBaram},
    {"바램이", "바람이", kBaram},
    {"할려고", "하려고", kDict},
    {"갈려고", "가려고", kDict},
    {"볼려고", "보려고", kDict},
    {"먹을려고", "먹으려고", kDict},
    {"할려면", "하려면", kDict},
    {"갈려면", "가려면", kDict},
    {"볼려면", "보려면", kDict},
    {"짜집기", "짜깁기", kDict},
    {"설레임", "설렘", kDict},
    {"설레여", "설레어", kDict},
    {"설레인다", "설렌다", kDict},
    {"헤매이다", "헤매다", kDict},
    {"헤매였어", "헤맸어", kDict},
    {"되뇌였다", "되뇌었다", kDict},
    {"잠궜어", "잠갔어", kDict},
    {"잠궈", "잠가", kDict},
    {"잠궜다", "잠갔다", kDict},
    {"담궈", "담가", kDict},
    {"담궜어", "담갔어", kDict},
    {"치뤘다", "치렀다", kDict},
    {"치뤄", "치러", kDict},
    {"치루고", "치르고", kDict},
    {"우뢰", "우레", kDict},
    {"사겼어", "사귀었어", kIreo},
    {"사겨", "사귀어", kIreo},
    {"사겼다", "사귀었다", kIreo},
    {"바꼈어", "바뀌었어", kIreo},
    {"바꼈다", "바뀌었다", kIreo},
    {"바껴", "바뀌어", kIreo},
    {"걸맞는", "걸맞은", kDict},
    {"알맞는", "알맞은", kDict},
    {"삼가해", "삼가", kDict},
    {"삼가하세요", "삼가세요", kDict},
    {"널부러져", "널브러져", kDict},
    {"내꺼", "내 거", kDict},
    {"내꺼야", "내 거야", kDict},
    {"제꺼예요", "제 거예요", kDict},
    {"뵈요", "봬요", kRuleDwae},
    {"뵜어요", "뵀어요", kRuleDwae},
};

constexpr std::string_view kParticles[] = {
    "이", "가", "은",   "는", "을",     "를",   "의",   "에",   "도",   "만",   "로",   "으로", "에서",
    "과", "와", "이야", "야", "이에요", "예요", "이다", "이지", "이나", "까지", "부터", "처럼", "요",
};

const std::unordered_map<std::string_view, const Row*>& rowsByWrong() {
  static const auto* rows = [] {
    auto* map = new std::unordered_map<std::string_view, const Row*>();
    for (const Row& row : kRows) map->emplace(row.wrong, &row);
    return map;
  }();
  return *rows;
}

}  // namespace

const std::vector<Row>& wordTable() { return kRows; }

// Word starts that are always wrong, whatever ending follows.
constexpr Row kStarts[] = {
    {"어의없", "어이없", kDict},  {"희안하", "희한하", kDict}, {"희안한", "희한한", kDict},
    {"희안해", "희한해", kDict},  {"왠만", "웬만", kDict},     {"오랫만", "오랜만", kDict},
    {"설겆이", "설거지", kSeolgeoji},
};

std::optional<Rewrite> wholeWords(std::string_view word, const Context&) {
  for (const Row& start : kStarts) {
    if (word.starts_with(start.wrong)) {
      return Rewrite{std::string(start.right) + std::string(word.substr(start.wrong.size())), true,
                     start.rule};
    }
  }
  const auto& rows = rowsByWrong();
  auto found = rows.find(word);
  if (found != rows.end()) return Rewrite{std::string(found->second->right), true, found->second->rule};
  for (std::string_view particle : kParticles) {
    if (!word.ends_with(particle) || word.size() == particle.size()) continue;
    found = rows.find(word.substr(0, word.size() - particle.size()));
    if (found == rows.end()) continue;
    return Rewrite{std::string(found->second->right) + std::string(particle), true, found->second->rule};
  }
  return std::nullopt;
}

}  // namespace speller::rules
