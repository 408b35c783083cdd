/*
 * Works out the sizes, dates and texts of the glance chart from a flow and the available width,
 * without drawing anything. Bars shrink to fit until they reach their minimum width, after which
 * the oldest bins are dropped. Dates follow from a bin's index and the flow's unit.
 */
#include "app/features/event/glance_geometry.h"

#include <algorithm>
#include <cmath>

#include "app/features/event/event_style.h"
#include "platform/intl/date_format.h"

namespace eventpage {

using namespace metrics;

BarsGeometry barsGeometry(int binCount, qreal width) {
  BarsGeometry g;
  // Returns before the division by the number of bins.
  if (binCount <= 0) return g;
  g.gap = binCount <= 30 ? kBarGapFew : kBarGapMany;
  // For 20 bins in 300 pixels: 305 / 20 - 5 = 10.25 each, and all fit. For 60 bins the gap is 3,
  // and in 200 pixels the width is raised to 5, so 203 / 8 leaves room for 25 and `start` becomes
  // 35.
  g.barWidth = std::clamp((width + g.gap) / binCount - g.gap, kBarMinWidth, kBarMaxWidth);
  // Bars that fill the width exactly must all fit: rounding in the division above can leave
  // the quotient a hair below the whole number and cut the oldest bin.
  g.fit = int(std::floor((width + g.gap) / (g.barWidth + g.gap) + 1e-9));
  // At least two bins are kept even where only one fits.
  const int wanted = std::max(g.fit, 2);
  g.start = std::max(0, binCount - wanted);
  g.shown = binCount - g.start;
  g.stripWidth = std::min(width, std::max(kStripMinWidth, g.barsWidth()));
  return g;
}

// Scales linearly to the peak: 10 of 40 gives 13.5, while 1 of 40 would give 1.35 and is raised to
// 3.
qreal barHeight(int count, int peak) {
  if (count <= 0) return kEmptyBarHeight;
  return std::max(kBarMinHeight, count * kBarMaxHeight / std::max(peak, 1));
}

// Counts both ends, so a flow that ends on its first day is at day 1.
int dayN(const data::EventFlow& flow) { return int(flow.firstDay.daysTo(flow.endDay)) + 1; }

bool showsChart(const data::EventFlow& flow) { return dayN(flow) >= 7 && flow.bins.size() >= 2; }

QDate binDate(const data::EventFlow& flow, int i) {
  const QDate first = flow.firstDay;
  switch (flow.unit) {
    case data::FlowUnit::day:
      return first.addDays(i);
    case data::FlowUnit::week:
      return first.addDays(qint64(7) * i);
    case data::FlowUnit::month:
      // Counts from the first of the month, so a start on the 31st does not run into shorter
      // months. Weeks, by contrast, run from the first day itself.
      return QDate(first.year(), first.month(), 1).addMonths(i);
    case data::FlowUnit::year:
      return QDate(first.year() + i, 1, 1);
  }
  return first;
}

QString binLabel(const QString& localeName, data::FlowUnit unit, QDate date) {
  const char* skeleton = unit == data::FlowUnit::month  ? "yM"
                         : unit == data::FlowUnit::year ? "y"
                                                        : "Md";
  return intl::formatDate(date, skeleton, localeName.toStdString());
}

QString unitCaption(const l10n::L& l, data::FlowUnit unit) {
  switch (unit) {
    case data::FlowUnit::day:
      return l.graphDaily();
    case data::FlowUnit::week:
      return l.graphByWeek();
    case data::FlowUnit::month:
      return l.graphByMonth();
    case data::FlowUnit::year:
      return l.graphByYear();
  }
  return {};
}

QString glanceLine(const l10n::L& l, const data::EventFlow& flow, bool concluded) {
  const QString started =
      l.glanceStarted(intl::formatDate(flow.firstDay, "MMMd", l.localeName().toStdString()));
  // Adds 1 to count both ends: a span of 9 days reads as 10.
  const QString length = concluded ? l.durDays(flow.spanDays + 1) : l.spanDayN(dayN(flow));
  return QStringList{started, length, l.entriesCount(flow.dayCount)}.join(
      QStringLiteral(" \u00B7 "));
}

}  // namespace eventpage
