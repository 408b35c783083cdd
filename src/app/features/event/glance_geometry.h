#pragma once
// The arithmetic of the at-a-glance chart: which bins fit in a width and where they go,
// the start day of a bin and its label. Real numbers throughout.
#include <QDate>
#include <QString>

#include "app/data/flow.h"
#include "app/l10n/l.h"

namespace eventpage {

struct BarsGeometry {
  qreal gap = 5;
  qreal barWidth = 5;
  int fit = 0;           // whole bars that fit the width
  int start = 0;         // first shown bin
  int shown = 0;         // number of shown bins
  qreal stripWidth = 0;  // the label strip under the bars

  qreal barX(int i) const { return i * (barWidth + gap); }  // i counts shown bins
  qreal barsWidth() const { return shown * barWidth + std::max(0, shown - 1) * gap; }
};

BarsGeometry barsGeometry(int binCount, qreal width);

// Bar height in the 54-pixel range: 1.5 for an empty bin, else at least 3.
qreal barHeight(int count, int peak);

// Days from the first day to the end day, the first day counted as day 1.
int dayN(const data::EventFlow& flow);
// The chart is drawn from a week on and with 2 bins or more.
bool showsChart(const data::EventFlow& flow);

// The start day of bin i (calendar days, no time zone).
QDate binDate(const data::EventFlow& flow, int i);
// "Md" for days and weeks, "yM" for months, "y" for years, in the catalog's locale.
QString binLabel(const QString& localeName, data::FlowUnit unit, QDate date);
// The caption of the chart's unit.
QString unitCaption(const l10n::L& l, data::FlowUnit unit);
// Started date, length and record count, joined by " · ".
QString glanceLine(const l10n::L& l, const data::EventFlow& flow, bool concluded);

}  // namespace eventpage
