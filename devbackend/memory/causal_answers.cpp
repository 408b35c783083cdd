/*
 * Builds one JSON causal map from a spec: first the events, then a few hub events, then the links
 * between them, and last the per-event analyses that carry the links. All randomness comes from
 * one generator seeded by the spec, so the order of the draws is part of the output: adding,
 * removing or moving a draw changes what follows it for the same seed. Links name events by the
 * ids given in the first step and are gathered in per-event lists, which are moved into the answer
 * at the end.
 */
#include "causal_answers.h"

#include <QString>
#include <algorithm>
#include <random>
#include <vector>

namespace fakebackend {
namespace {

using Json = nlohmann::ordered_json;

const char* const kSubjects[] = {"반도체", "하람은행", "청솔전자",   "물결증권", "항만", "경전철",
                                 "배터리", "신도시",   "조선",       "자동차",   "철강", "원전",
                                 "플랫폼", "여객선",   "데이터센터", "농산물",   "해운", "전력"};
const char* const kPolicy[] = {"규제",      "수출 제한", "관세 부과",     "법안 발의",
                               "예산 편성", "협상 타결", "기준금리 동결", "금리 인상 결정",
                               "제재",      "정책 개편"};
const char* const kMarket[] = {"주가 급락",      "주가 급등", "환율 상승", "코스피 반등",
                               "국채 금리 상승", "유가 급등", "상장 추진", "가격 인상"};
const char* const kPlain[] = {"논란",      "점검",      "발표",      "공사 지연", "사고 조사",
                              "수요 증가", "인력 충원", "시험 가동", "의혹 제기"};
const char* const kCategories[] = {
    "politics",    "international", "society", "it_science", "economy", "finance",       "stock",
    "real_estate", "culture",       "sports",  "accident",   "crime",   "entertainment", "etc"};
const char* const kKinds[] = {"policy", "bill",   "election", "institution",
                              "intl",   "market", "event",    "weather"};
// The repeated entry makes the middle strength come up in about half of the draws.
const char* const kStrengths[] = {"강", "중", "약", "중"};

struct Indicator {
  const char* code;
  const char* name;
  const char* unit;
};
const Indicator kIndicators[] = {
    {"ktb10", "국고채 10년물 금리", "%"}, {"cpi", "소비자물가지수", ""},
    {"usdkrw", "원/달러 환율", "원"},     {"kospi", "코스피", "pt"},
    {"wti", "서부텍사스유", "달러"},      {"base", "기준금리", "%"}};

}  // namespace

Json generateCausalMap(const CausalAnswerSpec& spec) {
  std::mt19937 rng(spec.seed);
  // Draws from 0 to n - 1, so n must be at least 1; pick(3) gives 0, 1 or 2.
  const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  const auto chance = [&](double p) { return std::uniform_real_distribution<double>()(rng) < p; };
  // Bounds the dates only; the answer's "days" still repeats spec.days as given.
  const int span = std::clamp(spec.days, 1, 400);
  const auto day = [&](int ago) {
    return spec.today.addDays(-ago).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
  };

  const int eventCount = std::max(4, spec.links / 4);
  Json events = Json::array();
  for (int i = 0; i < eventCount; ++i) {
    std::string title = kSubjects[pick(std::size(kSubjects))];
    const int form = pick(3);
    title += ' ';
    title += form == 0   ? kPolicy[pick(std::size(kPolicy))]
             : form == 1 ? kMarket[pick(std::size(kMarket))]
                         : kPlain[pick(std::size(kPlain))];
    // With a span of 30 this is 0 to 59 days ago, so some events begin before the period. The last
    // update below is drawn from 0 to min(first, span - 1) days ago, which keeps it inside the
    // period and not before first_on.
    const int first = pick(span + 30);
    Json e = {{"id", "gen-" + std::to_string(i)},
              {"title", title},
              {"category", kCategories[i % std::size(kCategories)]},
              {"heat", pick(200)},
              {"status", chance(0.8) ? "ongoing" : "concluded"},
              {"last_update_at", day(pick(std::min(first + 1, span))) + "T0" +
                                     std::to_string(pick(10)) + ":30:00+09:00"},
              {"heat_d", pick(6)},
              {"heat_w", pick(30)},
              {"first_on", day(first)}};
    if (chance(0.5)) e["current_status"] = "진행 중인 논의";
    events.push_back(std::move(e));
  }

  // Hubs take 30 to 100 links each; the rest fall on random events.
  std::vector<int> hubs;
  // 1000 links give 250 to share out, and each hub takes 30 to 100 of that, so 3 to 8 hubs result;
  // below 124 links there are none.
  for (int left = spec.links / 4; left > 30 && int(hubs.size()) < eventCount / 2;) {
    hubs.push_back(pick(eventCount));
    left -= 30 + pick(71);
  }
  const auto endpoint = [&] {
    if (!hubs.empty() && chance(0.25)) return hubs[size_t(pick(int(hubs.size())))];
    return pick(eventCount);
  };

  std::vector<Json> causes(size_t(eventCount), Json::array()),
      effects(size_t(eventCount), Json::array());
  int key = 0;
  // A negative `to` leaves out "linked", as indicators need. The key counter rises on each call,
  // so a duplicate link still has a key of its own.
  const auto link = [&](int to, int on) {
    Json l = {{"key", "g" + std::to_string(++key)},
              {"label", "연결 " + std::to_string(key)},
              {"body", ""},
              {"kind", kKinds[pick(std::size(kKinds))]},
              {"on", day(on)},
              {"strength", kStrengths[pick(std::size(kStrengths))]}};
    if (to >= 0) l["linked"] = {{"id", "gen-" + std::to_string(to)}};
    return l;
  };
  int made = 0;
  // Reverse and duplicate links count too and are added only while there is room, so the loop
  // stops at exactly spec.links.
  while (made < spec.links) {
    const int a = endpoint(), b = endpoint();
    const int on = pick(span + 10);  // some fall before the period
    if (chance(0.08)) {              // an indicator that an event points to
      const Indicator& ind = kIndicators[pick(std::size(kIndicators))];
      Json l = link(-1, on);
      // Days count backwards, so on + 3 puts "from" three days before "to".
      l["indicator"] = {{"code", ind.code},
                        {"name", ind.name},
                        {"unit", ind.unit},
                        {"from", {{"t", day(on + 3)}, {"v", 100 + pick(50)}}},
                        {"to", {{"t", day(on)}, {"v", 100 + pick(50)}}},
                        {"diff", pick(9) - 4}};
      effects[size_t(a)].push_back(std::move(l));
      ++made;
      continue;
    }
    // The same relation, a leading to b, is stored either as a cause of b or as an effect of a, so
    // a reader of the map has to look in both lists.
    if (chance(0.5)) {
      Json l = link(a, on);
      if (chance(0.05)) l["anchor_on"] = day(on + 1 + pick(5));  // backward
      causes[size_t(b)].push_back(std::move(l));
    } else {
      effects[size_t(a)].push_back(link(b, on));
    }
    ++made;
    if (made < spec.links && chance(0.04)) {  // the reverse link
      effects[size_t(b)].push_back(link(a, on));
      ++made;
    }
    if (made < spec.links && chance(0.04)) {  // a duplicate
      effects[size_t(a)].push_back(link(b, on));
      ++made;
    }
  }
  Json analyses = Json::array();
  for (int i = 0; i < eventCount; ++i) {
    // Events that no link was stored under get no analysis, though they stay in "events".
    if (causes[size_t(i)].empty() && effects[size_t(i)].empty()) continue;
    analyses.push_back({{"event_id", "gen-" + std::to_string(i)},
                        {"causes", std::move(causes[size_t(i)])},
                        {"effects", std::move(effects[size_t(i)])}});
  }
  return {{"days", spec.days}, {"events", std::move(events)}, {"analyses", std::move(analyses)}};
}

}  // namespace fakebackend
