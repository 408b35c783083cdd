#pragma once
// Records per period: an event's record days counted into bins of a day, week, month or
// year, the unit chosen from the event's length. Days are calendar days; "today" is UTC+9.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "app/data/instant.h"

namespace data {

enum class FlowUnit { day, week, month, year };

struct EventFlow {
  QDate firstDay;
  QDate lastDay;
  QDate endDay;  // today for an ongoing event behind today, else lastDay
  int dayCount = 0;
  int spanDays = 0;
  FlowUnit unit = FlowUnit::day;
  std::vector<int> bins;  // bin 0 holds firstDay
  int peak = 0;
  int lastIndex = 0;
  friend bool operator==(const EventFlow&, const EventFlow&) = default;
};

// The calendar day of `now` in UTC+9.
QDate todayKst(Instant now);

// `today` (UTC+9) ends the flow of an ongoing event.
std::optional<EventFlow> flowOf(const QList<QDate>& dates, const QString& status, QDate today,
                                std::optional<QDate> fallbackFirst = std::nullopt);

QString p2(int n);
QString dot(QDate date);                        // 2024.03.07
QString dotShort(QDate date, QDate reference);  // 03.07 within the reference's year

}  // namespace data
