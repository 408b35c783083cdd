// The period maps and their provider.
#include <gtest/gtest.h>

#include <set>

#include "app/data/causal_maps.h"
#include "app/data/clock.h"
#include "app_harness.h"
#include "map_fixture.h"
#include "repo_fixture.h"

using namespace maptest;

namespace {

// Runs the provider of the period maps against a fake server that answers each span of days
// differently, and checks which spans may fail and what stands in for them. Each case sets its
// answers, makes the provider load again and looks at the maps that come out, or at their absence.
// The helper here gives the smallest answer with a link, one edge from b to a, so an edge count of
// 1 or 0 tells a filled span from an empty one. A second test builds the maps directly from raw
// answers to check their age limit.
Json linked() {
  return answer({event("a", "가"), event("b", "나")}, {analysis("a", {czLink("b")})});
}

class CausalMapsTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    startHarness();
    pinned.setNowMicros(now().micros());
  }
  void TearDown() override { stopHarness(); }

  // Answers by p_days; a missing entry fails the call.
  void answerWith(std::map<int, Json> answers) {
    // The answers are captured by value, because the handler runs after this method has returned.
    // A key holding null is a reply of null, whereas a missing key throws and the call fails with
    // status 500.
    fake->onRpc("causal_map", [answers](const Json& p, const fakebackend::Request&) {
      const int days = p.value("p_days", 0);
      const auto it = answers.find(days);
      if (it == answers.end()) throw fakebackend::RpcError{500, "XX000", "down", {}, {}};
      return it->second;
    });
  }
  data::CausalMapsPtr maps() {
    auto sub = container->listen(data::causalMapsProvider, [](const auto&) {});
    // Without this the next case could be given the maps loaded for the one before it.
    container->invalidate(data::causalMapsProvider);
    return testdata::run(container->future(data::causalMapsProvider));
  }
};

}  // namespace

TEST_F(CausalMapsTest, Answers) {
  struct Case {
    const char* name;
    std::map<int, Json> answers;
    bool some;
    bool today;
    size_t full;
  };
  // An array is valid JSON but not an object, so a span that answers with it counts as having no
  // map.
  const Json none = Json::array();
  const Case cases[] = {
      {"only the week an object",
       {{1, none}, {7, linked()}, {30, nullptr}, {400, none}},
       true,
       false,
       0},
      {"only the week, with the long span",
       {{1, none}, {7, linked()}, {30, nullptr}, {400, linked()}},
       true,
       false,
       1},
      {"none of the three", {{1, none}, {7, 3}, {30, "x"}, {400, linked()}}, false, false, 0},
      {"the week fails", {{1, linked()}, {30, linked()}, {400, linked()}}, false, false, 0},
      {"the long span fails alone: the month stands in",
       {{1, linked()}, {7, linked()}, {30, linked()}},
       true,
       true,
       1},
  };
  for (const Case& c : cases) {
    answerWith(c.answers);
    const data::CausalMapsPtr m = maps();
    // A wrong result stops the test here, before m is used; an expected absence goes on to the
    // next case.
    ASSERT_EQ(bool(m), c.some) << c.name;
    if (!m) continue;
    EXPECT_EQ(m->hasToday(), c.today) << c.name;
    EXPECT_EQ(m->full()->edges.size(), c.full) << c.name;
    EXPECT_TRUE(m->full()->since.isEmpty()) << c.name;
  }
  // The four spans are asked at once, so the order they reach the server in is the
  // connections' own; every answer above came from the span it was meant for.
  std::set<int> asked;
  // All cases add to the same request log, so the set folds the repeated spans together. A request
  // without p_days would add a 0 and fail the comparison.
  for (const auto& r : fake->requests())
    if (r.path.endsWith("/causal_map")) asked.insert(r.json().value("p_days", 0));
  EXPECT_EQ(asked, (std::set<int>{1, 7, 30, 400}));
}

TEST_F(CausalMapsTest, StaleAfterFiveMinutes) {
  const data::Instant t0 = now();
  const auto m = data::CausalMaps::fromRaw(linked(), Json(), Json(), Json(), t0);
  // The limit itself still counts as fresh: 300 seconds pass and 301 are stale.
  EXPECT_FALSE(m->stale(t0 + std::chrono::seconds(300)));
  EXPECT_TRUE(m->stale(t0 + std::chrono::seconds(301)));
  EXPECT_TRUE(m->hasToday());
  EXPECT_EQ(m->of(data::CzPeriod::week)->days, 7);
  // A span with a null answer still has a graph, empty but with its own number of days.
  EXPECT_TRUE(m->of(data::CzPeriod::month)->edges.empty());
  EXPECT_EQ(m->of(data::CzPeriod::month)->days, 30);
  // The same answer in second place fills the week, not the day, so there is no map for today.
  const auto dayless = data::CausalMaps::fromRaw(Json(), linked(), Json(), Json(), t0);
  EXPECT_FALSE(dayless->hasToday());
  pinned.setNowMicros((t0 + std::chrono::seconds(301)).micros());
  EXPECT_TRUE(m->stale(data::nowOf(pinned)));
}
