#pragma once
// Localized lengths of time for the flow views. `Catalog` is the message catalog (or any
// type with the same duration and span texts).
#include <QDate>
#include <QString>
#include <algorithm>
#include <cmath>

#include "app/data/flow.h"

namespace data {

template <class Catalog>
QString spanText(const Catalog& l, int days) {
  if (days < 1) return l.durOneDay();
  if (days < 60) return l.durDays(days);
  if (days < 730) return l.durMonths(int(std::round(days / 30.44)));
  const int y = int(std::floor(days / 365.25));
  const int m = int(std::floor((days - y * 365.25) / 30.44));
  return m < 1 ? l.durYears(y) : l.durYearsMonths(y, m);
}

// `today` is the day in UTC+9 the flow is seen from.
template <class Catalog>
QString spanLabel(const Catalog& l, const EventFlow& flow, const QString& status, QDate today) {
  if (status == QLatin1String("concluded")) return l.spanConcluded(spanText(l, flow.spanDays));
  if (status == QLatin1String("dormant")) {
    const int d = std::max<qint64>(1, flow.lastDay.daysTo(today));
    return l.spanDormant(spanText(l, d));
  }
  const int d = int(flow.firstDay.daysTo(today));
  if (d < 60) return l.spanDayN(d + 1);
  return l.spanOngoing(spanText(l, d));
}

}  // namespace data
