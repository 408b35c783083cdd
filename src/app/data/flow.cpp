/*
 * Counts an event's record days into periods of one unit and derives summary figures from them.
 * flowOf drops invalid dates, sorts the rest, chooses the unit from the length between first and
 * end day, then fills the bins with each index clamped into the array.
 */
#include "app/data/flow.h"

#include <algorithm>

namespace data {
namespace {

constexpr int kMaxBins = 100000;

// Months and years count calendar boundaries, while weeks are seven-day blocks starting at
// `first`. From 2023-11-20 to 2024-02-03 the month index is 12 * 1 + (2 - 11) = 3.
qint64 binIndex(FlowUnit unit, QDate first, QDate t) {
  switch (unit) {
    case FlowUnit::day:
      return first.daysTo(t);
    case FlowUnit::week:
      return first.daysTo(t) / 7;
    case FlowUnit::month:
      return 12LL * (t.year() - first.year()) + (t.month() - first.month());
    case FlowUnit::year:
      return t.year() - first.year();
  }
  return 0;
}

// The limits keep the bins few: a length of 60 makes 61 day bins, while 61 switches to weeks and
// makes 61 / 7 + 1 = 9.
FlowUnit unitFor(qint64 length) {
  if (length <= 60) return FlowUnit::day;
  if (length <= 420) return FlowUnit::week;
  if (length <= 2190) return FlowUnit::month;
  return FlowUnit::year;
}

}  // namespace

QDate todayKst(Instant now) { return kstDate(now); }

std::optional<EventFlow> flowOf(const QList<QDate>& dates, const QString& status, QDate today,
                                std::optional<QDate> fallbackFirst) {
  std::vector<QDate> days;
  days.reserve(size_t(dates.size()));
  for (const QDate& d : dates)
    if (d.isValid()) days.push_back(d);
  if (days.empty()) {
    if (!fallbackFirst || !fallbackFirst->isValid()) return std::nullopt;
    // The fallback counts as a record of its own, so dayCount and peak come out as 1.
    days.push_back(*fallbackFirst);
  }
  std::sort(days.begin(), days.end());

  EventFlow f;
  f.firstDay = days.front();
  f.lastDay = days.back();
  f.endDay = (status == QLatin1String("ongoing") && today > f.lastDay) ? today : f.lastDay;
  f.unit = unitFor(f.firstDay.daysTo(f.endDay));
  const qint64 count = std::clamp<qint64>(binIndex(f.unit, f.firstDay, f.endDay) + 1, 1, kMaxBins);
  f.bins.assign(size_t(count), 0);
  auto clampIndex = [&](QDate t) {
    return int(std::clamp<qint64>(binIndex(f.unit, f.firstDay, t), 0, count - 1));
  };
  // Days are sorted, so month and year bins advance by boundary instead of a calendar
  // conversion per day.
  if (f.unit == FlowUnit::month || f.unit == FlowUnit::year) {
    const bool month = f.unit == FlowUnit::month;
    QDate start(f.firstDay.year(), month ? f.firstDay.month() : 1, 1);
    QDate next = month ? start.addMonths(1) : start.addYears(1);
    qint64 index = 0;
    for (const QDate& d : days) {
      // A loop, not an if, because a gap between records may cross several boundaries; the bins
      // passed over stay 0.
      while (d >= next) {
        ++index;
        next = month ? next.addMonths(1) : next.addYears(1);
      }
      ++f.bins[size_t(std::clamp<qint64>(index, 0, count - 1))];
    }
  } else {
    for (const QDate& d : days) ++f.bins[size_t(clampIndex(d))];
  }
  f.peak = *std::max_element(f.bins.begin(), f.bins.end());
  f.spanDays = int(f.firstDay.daysTo(f.lastDay));
  // Lies before the last bin when an ongoing event runs on into later periods without records.
  f.lastIndex = clampIndex(f.lastDay);
  f.dayCount = int(days.size());
  return f;
}

QString p2(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

QString dot(QDate d) {
  return QString::number(d.year()) + QLatin1Char('.') + p2(d.month()) + QLatin1Char('.') +
         p2(d.day());
}

QString dotShort(QDate d, QDate reference) {
  if (d.year() != reference.year()) return dot(d);
  return p2(d.month()) + QLatin1Char('.') + p2(d.day());
}

}  // namespace data
