// Records-per-period flow: units, bins, the axis end for ongoing events, and the texts.
#include "app/data/flow.h"

#include <gtest/gtest.h>

#include "app_harness.h"

#include "app/data/clock.h"
#include "app/data/span_text.h"
#include "qt_print.h"

namespace {

// Texts that show which catalog key was asked for, with its arguments.
struct FakeCatalog {
  QString durOneDay() const { return "1d"; }
  QString durDays(int n) const { return QString("days(%1)").arg(n); }
  QString durMonths(int n) const { return QString("months(%1)").arg(n); }
  QString durYears(int n) const { return QString("years(%1)").arg(n); }
  QString durYearsMonths(int y, int m) const { return QString("ym(%1,%2)").arg(y).arg(m); }
  QString spanConcluded(const QString& d) const { return "ran " + d; }
  QString spanDormant(const QString& d) const { return "quiet " + d; }
  QString spanDayN(int n) const { return QString("day %1").arg(n); }
  QString spanOngoing(const QString& d) const { return "going " + d; }
};

// The same day as the pinned clock gives in UTC+9; the tests pass it in, so flowOf does not depend
// on the real date.
const QDate kToday(2026, 1, 5);

class FlowTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  // 2026-01-04T15:30Z is already 2026-01-05 in UTC+9.
  void SetUp() override {
    startHarness();
    pinned.setNowMicros(data::parseInstant("2026-01-04T15:30:00Z")->micros());
  }
  void TearDown() override { stopHarness(); }
};

}  // namespace

TEST_F(FlowTest, TodayIsTheDayInUtcPlus9) {
  // The clock stands at 00:30 on 5 January in UTC+9, while the UTC date is still the 4th. Taking
  // the day without the shift would fail here.
  EXPECT_EQ(data::todayKst(data::nowOf(*clock)), kToday);
}

TEST_F(FlowTest, NoDates) {
  // Without records there is nothing to draw for an ongoing event, and the result is empty. A
  // concluded one with a known end day gets that day as its single record.
  EXPECT_FALSE(data::flowOf({}, "ongoing", kToday));
  const auto f = data::flowOf({}, "concluded", kToday, QDate(2025, 6, 1));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->dayCount, 1);
  EXPECT_EQ(f->bins, std::vector<int>{1});
}

TEST_F(FlowTest, UnitThresholds) {
  // Each limit still belongs to the finer unit: 60 days are drawn by day, 420 by week and 2190 by
  // month. The length is the difference between first and last day, so 60 means 61 calendar days.
  // The status is concluded to keep today out of the axis.
  const std::pair<int, data::FlowUnit> cases[] = {
      {60, data::FlowUnit::day},    {61, data::FlowUnit::week},    {420, data::FlowUnit::week},
      {421, data::FlowUnit::month}, {2190, data::FlowUnit::month}, {2191, data::FlowUnit::year},
  };
  const QDate first(2020, 1, 1);
  for (const auto& [length, unit] : cases) {
    const auto f = data::flowOf({first, first.addDays(length)}, "concluded", kToday);
    EXPECT_EQ(f->unit, unit) << length;
    EXPECT_EQ(f->spanDays, length);
  }
}

TEST_F(FlowTest, SortsAndCountsDuplicates) {
  const QDate a(2025, 12, 1);
  // Input may be unsorted and may repeat a day. dayCount counts records and not distinct days,
  // hence 4, and the repeated day puts 2 in the last bin.
  const auto f = data::flowOf({a.addDays(2), a, a.addDays(2), a.addDays(1)}, "concluded", kToday);
  EXPECT_EQ(f->firstDay, a);
  EXPECT_EQ(f->lastDay, a.addDays(2));
  EXPECT_EQ(f->dayCount, 4);
  EXPECT_EQ(f->bins, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(f->peak, 2);
  EXPECT_EQ(f->lastIndex, 2);
}

TEST_F(FlowTest, WeeksAndMonthsBin) {
  const QDate a(2025, 1, 31);
  // Weeks run from the first record and not from a Monday: day 6 still falls in bin 0 and day 7
  // opens bin 1.
  auto f = data::flowOf({a, a.addDays(6), a.addDays(7), a.addDays(100)}, "concluded", kToday);
  EXPECT_EQ(f->unit, data::FlowUnit::week);
  EXPECT_EQ(f->bins[0], 2);
  EXPECT_EQ(f->bins[1], 1);
  // Calendar months: 31 January and 1 February are neighbouring bins.
  f = data::flowOf({a, QDate(2025, 2, 1), QDate(2026, 6, 1)}, "concluded", kToday);
  EXPECT_EQ(f->unit, data::FlowUnit::month);
  EXPECT_EQ(f->bins[0], 1);
  EXPECT_EQ(f->bins[1], 1);
  // January 2025 to June 2026 is 12 + 6 calendar months, and the empty ones between keep their
  // bins.
  EXPECT_EQ(f->bins.size(), 18u);
}

TEST_F(FlowTest, AxisEnd) {
  auto f = data::flowOf({kToday.addDays(-3), kToday}, "ongoing", kToday);
  EXPECT_EQ(f->endDay, f->lastDay);
  // An ongoing event's axis runs on to today, so the silence since the last record can be seen.
  // Here 21 day bins hold the last record at index 10, which leaves 10 after it.
  f = data::flowOf({kToday.addDays(-20), kToday.addDays(-10)}, "ongoing", kToday);
  EXPECT_EQ(f->endDay, kToday);
  EXPECT_EQ(f->unit, data::FlowUnit::day);
  EXPECT_EQ(int(f->bins.size()) - 1 - f->lastIndex, 10);  // 10 empty bins after the last
  // A concluded event's axis ends with its last record, whatever today is.
  f = data::flowOf({QDate(2020, 1, 1), QDate(2020, 1, 1).addDays(400)}, "concluded", kToday);
  EXPECT_EQ(f->unit, data::FlowUnit::week);
  // Day 400 falls in week 400 / 7 = 57, counted from 0, which makes 58 bins.
  EXPECT_EQ(f->bins.size(), 58u);
  EXPECT_EQ(f->endDay, f->lastDay);
}

TEST_F(FlowTest, DotTexts) {
  EXPECT_EQ(data::dot(QDate(2026, 1, 5)), "2026.01.05");
  // The year is left out when it matches the year of the second date.
  EXPECT_EQ(data::dotShort(QDate(2026, 1, 5), QDate(2026, 12, 31)), "01.05");
  EXPECT_EQ(data::dotShort(QDate(2026, 1, 5), QDate(2025, 1, 5)), "2026.01.05");
  EXPECT_EQ(data::p2(7), "07");
  // p2 pads to two digits and does not cut longer numbers.
  EXPECT_EQ(data::p2(123), "123");
}

TEST_F(FlowTest, SpanText) {
  const FakeCatalog l;
  // Days are used up to 59, months from 60 to 729 and years from 730. With 30-day months, 729
  // gives 24. With months of 365.25 / 12 days, 730 holds 23 whole ones, so 1 year 11 months, and
  // 731 holds 24, which is written as 2 years without a month part.
  const std::pair<int, const char*> cases[] = {
      {0, "1d"},           {1, "days(1)"},    {59, "days(59)"},  {60, "months(2)"},
      {729, "months(24)"}, {730, "ym(1,11)"}, {731, "years(2)"}, {1100, "years(3)"},
  };
  for (const auto& [days, text] : cases) EXPECT_EQ(data::spanText(l, days), text) << days;
}

TEST_F(FlowTest, SpanLabel) {
  const FakeCatalog l;
  // The same status goes to both calls, since it decides the axis as well as the wording. The
  // dates are never empty here, so the result can be dereferenced.
  auto label = [&](QDate first, QDate last, const char* status) {
    return data::spanLabel(l, *data::flowOf({first, last}, status, kToday), status, kToday);
  };
  EXPECT_EQ(label(kToday, kToday, "ongoing"), "day 1");
  // Ongoing events count the first day as day 1, so 59 days later it is day 60. One day more and
  // the label changes to a duration.
  EXPECT_EQ(label(kToday.addDays(-59), kToday, "ongoing"), "day 60");
  EXPECT_EQ(label(kToday.addDays(-60), kToday, "ongoing"), "going months(2)");
  // Dormant time is measured from the last record to today, not from the first. A record made
  // today would give 0, which is raised to 1.
  EXPECT_EQ(label(kToday.addDays(-9), kToday, "dormant"), "quiet days(1)");
  EXPECT_EQ(label(kToday.addDays(-90), kToday.addDays(-30), "dormant"), "quiet days(30)");
  // A concluded event is measured from first to last record, 90 - 30 = 60 days here, so today
  // plays no part.
  EXPECT_EQ(label(kToday.addDays(-90), kToday.addDays(-30), "concluded"), "ran months(2)");
}
