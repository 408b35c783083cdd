// The app's causal data against the sample backend's data set.
#include <gtest/gtest.h>

#include "app/data/causal_maps.h"
#include "app_harness.h"
#include "procedures/sample_procedures.h"
#include "repo_fixture.h"

using data::Json;

namespace {

// Loads the sample data set into the fake server and reads it through the app's own providers, so
// a change to either side that leaves the sample thin or unreadable fails here. One test looks at
// single events, those with a usable analysis and those without; the other checks that each period
// has a map and that the special situations kept in the data are still there. The exact counts for
// the first event are tied to the data files.
constexpr char kBank[] = "296977d8-3254-5cf2-af7b-dfc05ce2d619";    // three analyses' hub
constexpr char kSingle[] = "111283ec-44b8-5bc6-8c71-3d3157f8588d";  // one cause only

class CausalSampleTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    // The harness's event tables are switched off, as the data set is loaded from its directory
    // next.
    startHarness(testsupport::HarnessOptions{.eventTables = false});
    // A fatal failure in SetUp also keeps the test body from running on missing data.
    ASSERT_TRUE(fake->loadDataDir(QStringLiteral(QUILLET_DEVBACKEND_DATA)));
    registerSampleProcedures(*fake, QStringLiteral(QUILLET_DEVBACKEND_DATA));
  }
  void TearDown() override { stopHarness(); }

  std::optional<data::Causal> analysis(const char* id) {
    auto p = data::eventCausalProvider(QString::fromLatin1(id));
    auto sub = container->listen(p, [](const auto&) {});
    return testdata::run(container->future(p));
  }
};

}  // namespace

TEST_F(CausalSampleTest, EventAnalyses) {
  const auto bank = analysis(kBank);
  ASSERT_TRUE(bank);
  EXPECT_EQ(bank->causes.size(), 2u);
  EXPECT_EQ(bank->views.size(), 2u);  // the view without text is dropped
  EXPECT_TRUE(bank->generatedAt);
  bool indicator = false, titled = false;
  // The indicator and the titled event may sit in different effects, so each flag gathers over all
  // of them.
  for (const data::CzLink& l : bank->effects) {
    indicator |= l.indicator && l.indicator->code == QLatin1String("ktb10");
    titled |= l.linked && !l.linked->title.isEmpty();
  }
  EXPECT_TRUE(indicator);
  EXPECT_TRUE(titled);
  // An analysis with a single cause is treated like none: the provider gives no value.
  EXPECT_FALSE(analysis(kSingle));
  EXPECT_FALSE(analysis("6d519672-09dc-500d-99e1-e1a4782b0dd6"));  // no analysis at all
}

TEST_F(CausalSampleTest, FourMapsWithLinks) {
  // The pinned clock counts microseconds, hence the factor 1000. It is set to the real present,
  // and the day map has to have edges for that day.
  pinned.setNowMicros(QDateTime::currentMSecsSinceEpoch() * 1000);
  auto sub = container->listen(data::causalMapsProvider, [](const auto&) {});
  const data::CausalMapsPtr maps = testdata::run(container->future(data::causalMapsProvider));
  ASSERT_TRUE(maps);
  for (data::CzPeriod p : {data::CzPeriod::day, data::CzPeriod::week, data::CzPeriod::month}) {
    const data::MapGraphPtr g = maps->of(p);
    EXPECT_FALSE(g->edges.empty()) << data::toString(p);
    EXPECT_FALSE(g->nodes.empty()) << data::toString(p);
    EXPECT_EQ(g->days, data::periodDays(p));
  }
  EXPECT_TRUE(maps->hasToday());
  // The full map has to hold more than the month's, so showing the month in its place would fail.
  EXPECT_GT(maps->full()->edges.size(), maps->of(data::CzPeriod::month)->edges.size());
  // At least one link in the week must be counted as running backwards in time.
  EXPECT_GT(maps->of(data::CzPeriod::week)->backwards, 0);
  // One field has nothing today, so the thin-map note can be seen by hand.
  EXPECT_TRUE(data::viewOf(*maps->of(data::CzPeriod::day), data::CzFilter::international, true)
                  ->nodes()
                  .empty());
  // The same field does have nodes over the month, so its empty day is not caused by the filter.
  EXPECT_FALSE(data::viewOf(*maps->of(data::CzPeriod::month), data::CzFilter::international, true)
                   ->nodes()
                   .empty());
}
