#pragma once
// Records per period: an event's record days counted into bins of a day, week, month or
// year, the unit chosen from the event's length. Days are calendar days; "today" is UTC+9.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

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

// Today's calendar day in UTC+9, from the data clock.
QDate todayKst();

std::optional<EventFlow> flowOf(const QList<QDate>& dates, const QString& status,
                                std::optional<QDate> fallbackFirst = std::nullopt);

QString p2(int n);
QString dot(QDate date);                        // 2024.03.07
QString dotShort(QDate date, QDate reference);  // 03.07 within the reference's year

}  // namespace data
