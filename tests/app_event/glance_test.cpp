// The at-a-glance line and chart: geometry, bin dates, labels, colours and direction.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>

#include "app/core/theme.h"
#include "app/data/clock.h"
#include "app/features/event/bars.h"
#include "app/features/event/glance_geometry.h"
#include "app/features/event/glance_timeline.h"
#include "app/l10n/lookup.h"
#include "app/widgets/styled_text.h"
#include "app_harness.h"
#include "event_data.h"
#include "fake_clock.h"
#include "platform/intl/locale.h"

namespace eventtest {
namespace {

using data::EventFlow;
using data::FlowUnit;
using eventpage::Bars;

// Builds a flow straight from bin counts, without data::flowOf, so a test picks its own numbers.
// Each bin counts as one day here, whatever the unit: {4, 0, 2, 0, 6} from Jan 30 gives lastIndex
// 4, lastDay Feb 3 and dayCount 12.
EventFlow flowOf(std::vector<int> bins, FlowUnit unit = FlowUnit::day,
                 QDate first = QDate(2026, 1, 30)) {
  EventFlow f;
  f.firstDay = first;
  f.unit = unit;
  f.bins = std::move(bins);
  // Reads f.bins, because the parameter has already been moved from.
  f.lastIndex = int(f.bins.size()) - 1;
  f.lastDay = first.addDays(f.lastIndex);
  f.endDay = f.lastDay;
  f.spanDays = f.lastIndex;
  f.dayCount = 0;
  for (int b : f.bins) f.dayCount += b;
  return f;
}

class GlanceTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    // This is March 4 in UTC and in UTC+9 alike.
    clock.setNowMicros(at("2026-03-04T03:00:00Z").micros());
    startHarness(&clock);
  }
  void TearDown() override {
    stopHarness();
    // The direction belongs to the whole application, so right to left would carry over into later
    // tests.
    QApplication::setLayoutDirection(Qt::LeftToRight);
  }
  static void useLanguage(const char* code) {
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse(code)));
  }
  services::FakeClock clock;
};

TEST(BarsGeometry, WorkedCases) {
  struct Case {
    int bins;
    qreal width;
    qreal gap, barWidth;
    int start, shown;
    qreal strip;
  };
  // A strip is n bars and n - 1 gaps. With 40 bins in 300, 37 × 5 + 36 × 3 = 293 fits and a 38th
  // bar would need 301, so the first 3 bins are left out. Bars stop growing at 12: 12 × 12 + 11 ×
  // 5 = 199. Seven such bars cover only 114, yet the strip is 120. In a width of 100, 8 bars share
  // what the gaps leave: (100 - 35) / 8 = 8.125.
  const std::vector<Case> cases{
      {40, 300, 3, 5, 3, 37, 293},
      {12, 350, 5, 12, 0, 12, 199},
      {7, 300, 5, 12, 0, 7, 120},
      {8, 100, 5, 8.125, 0, 8, 100},
      {2, 10, 5, 5, 0, 2, 10},  // too narrow still shows two bars
      // Bars that exactly fill the width keep every bin despite rounding.
      {7, 67, 5, 5.285714285714286, 0, 7, 67},
      {13, 135, 5, 5.769230769230769, 0, 13, 135},
      {26, 345, 5, 8.461538461538462, 0, 26, 345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bins);
    const auto g = eventpage::barsGeometry(c.bins, c.width);
    EXPECT_DOUBLE_EQ(g.gap, c.gap);
    EXPECT_DOUBLE_EQ(g.barWidth, c.barWidth);
    EXPECT_EQ(g.start, c.start);
    EXPECT_EQ(g.shown, c.shown);
    EXPECT_DOUBLE_EQ(g.stripWidth, c.strip);
  }
  // Each bar takes 5 + 3 and the last needs no gap, so (300 + 3) / 8 rounds down to 37.
  EXPECT_EQ(eventpage::barsGeometry(40, 300).fit, 37);
}

TEST(BinDates, ByUnitInUtcWithTheYearCarried) {
  struct Case {
    FlowUnit unit;
    QDate first;
    int i;
    QDate start;
  };
  // Days and weeks count on from the first day itself: Dec 30 plus 2 weeks is Jan 13. Months and
  // years go to the start of the calendar period, so 3 months on from Nov 17 is Feb 1, not Feb 17.
  const std::vector<Case> cases{
      {FlowUnit::day, QDate(2025, 12, 30), 3, QDate(2026, 1, 2)},
      {FlowUnit::week, QDate(2025, 12, 30), 2, QDate(2026, 1, 13)},
      {FlowUnit::month, QDate(2025, 11, 17), 3, QDate(2026, 2, 1)},
      {FlowUnit::year, QDate(2019, 6, 5), 2, QDate(2021, 1, 1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eventpage::binDate(flowOf({1, 1, 1, 1}, c.unit, c.first), c.i), c.start);
  EXPECT_EQ(eventpage::binLabel("en", FlowUnit::day, QDate(2026, 3, 7)), "3/7");
  EXPECT_EQ(eventpage::binLabel("en", FlowUnit::month, QDate(2026, 3, 1)), "3/2026");
  EXPECT_EQ(eventpage::binLabel("en", FlowUnit::year, QDate(2026, 1, 1)), "2026");
  EXPECT_EQ(eventpage::binLabel("ar", FlowUnit::day, QDate(2026, 3, 7)).contains("7"), true);
}

TEST_F(GlanceTest, LineAndChartThreshold) {
  const l10n::L& l = l10n::L::of();
  // Ongoing, first record 5 days before today (2026-03-04 in UTC+9): day 6, no chart.
  auto ongoing =
      data::flowOf({QDate(2026, 2, 27), QDate(2026, 2, 28)}, "ongoing", QDate(2026, 3, 4));
  ASSERT_TRUE(ongoing);
  eventpage::GlanceTimeline shortOne(*ongoing, false);
  // Feb 27 itself is day 1, so 5 days later is day 6.
  EXPECT_EQ(shortOne.line()->text(),
            l.glanceStarted("Feb 27") + " · " + l.spanDayN(6) + " · " + l.entriesCount(2));
  EXPECT_EQ(shortOne.line()->objectName(), "glance-line");
  EXPECT_EQ(shortOne.bars(), nullptr);
  // Concluded over 10 days: the whole run of 11 days, and a chart of 11 daily bins.
  auto done = data::flowOf({QDate(2025, 5, 1), QDate(2025, 5, 11)}, "concluded", QDate(2026, 3, 4));
  ASSERT_TRUE(done);
  eventpage::GlanceTimeline concluded(*done, true);
  // May 1 to May 11 counts both ends, and the later date passed as today adds nothing to a
  // concluded event.
  EXPECT_TRUE(concluded.line()->text().contains(l.durDays(11)));
  ASSERT_NE(concluded.bars(), nullptr);
  EXPECT_EQ(done->bins.size(), 11u);
}

TEST_F(GlanceTest, BarsColoursNumbersAndDirection) {
  useLanguage("ar");
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QWidget parent;
  parent.setLayoutDirection(Qt::RightToLeft);
  // The last record day sits in bin 2, which is not the highest; bin 1 is empty.
  auto f = flowOf({4, 0, 2, 0, 6});
  f.lastIndex = 2;
  auto* bars = new Bars(f, &parent);
  bars->resize(300, bars->heightForWidth(300));
  const core::Ql ql = core::Ql::of(bars);
  // The chart does not take over its parent's direction, so older bins stay at the left in Arabic
  // too.
  EXPECT_EQ(bars->layoutDirection(), Qt::LeftToRight);
  for (int i = 1; i < 5; ++i) EXPECT_LT(bars->barRect(i - 1).x(), bars->barRect(i).x());
  EXPECT_DOUBLE_EQ(bars->barRect(1).height(), 1.5);
  EXPECT_FALSE(bars->hasNumber(1));
  EXPECT_EQ(bars->barColor(1), ql.line);
  EXPECT_EQ(bars->barColor(2), ql.ink);
  // Heights scale to the largest count: 6 gets 54, 2 gets 54 × 2 / 6 = 18, and 0 keeps the 1.5
  // stub.
  EXPECT_DOUBLE_EQ(bars->barRect(4).height(), 54);
  EXPECT_DOUBLE_EQ(bars->barRect(2).height(), 18);
  EXPECT_NE(bars->barColor(0), ql.ink);
  EXPECT_NEAR(bars->barColor(0).alphaF(), ql.muted.alphaF() * 0.55, 0.01);
  // Labels in Latin digits, oldest at the left.
  EXPECT_EQ(bars->firstLabel(), eventpage::binLabel("ar", FlowUnit::day, QDate(2026, 1, 30)));
  EXPECT_TRUE(bars->firstLabel().contains("30"));
  bars->grab();  // paints without trouble in right to left
}

TEST_F(GlanceTest, TooltipAfterOurOwnHoverDelay) {
  auto f = flowOf({1, 3});
  Bars bars(f, view());  // in a world: the tip's delay runs on its clock
  bars.resize(300, bars.heightForWidth(300));
  const QPointF over = bars.barRect(1).center();
  // QApplication drops a move without buttons for a widget that does not track the mouse, so the
  // hover also depends on Bars having tracking on.
  QMouseEvent move(QEvent::MouseMove, over, bars.mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&bars, &move);
  EXPECT_EQ(bars.hoveredColumn(), 1);
  // At 199 the tip must still be empty; the one tick that follows completes the delay of 200.
  clock.advance(199);
  EXPECT_TRUE(bars.shownTip().isEmpty());
  clock.advance(1);
  EXPECT_EQ(bars.shownTip(), "1/31 · " + l10n::L::of().entriesCount(3));
}

TEST_F(GlanceTest, LongFlowShowsOnlyWhatFits) {
  std::vector<int> bins(10000, 1);
  Bars bars(flowOf(bins));
  bars.resize(400, bars.heightForWidth(400));
  const auto g = bars.currentGeometry();
  // The bars shown end at the newest bin, so what is left out is the old end. With bars of 5 and
  // gaps of 3, a width of 400 holds 50 of them: 250 + 147 = 397.
  EXPECT_EQ(g.start + g.shown, 10000);
  EXPECT_LE(g.barsWidth(), 400);
  EXPECT_EQ(g.shown, g.fit);
}

}  // namespace
}  // namespace eventtest
