/*
 * Picks the largest whole unit for a relative time, and formats dates through locale skeletons.
 */
#include "app/widgets/dates.h"

#include <chrono>

#include "platform/intl/date_format.h"

namespace widgets {

QString timeAgo(const l10n::L& l, data::Instant time, data::Instant now) {
  using namespace std::chrono;
  const auto d = now - time;
  const auto minutes = duration_cast<std::chrono::minutes>(d).count();  // toward zero
  // Times in the future land here too, as their minute count is zero or negative.
  if (minutes < 1) return l.justNow();
  const auto hours = duration_cast<std::chrono::hours>(d).count();
  if (hours < 1) return l.minutesAgo(minutes);
  // Whole units are cut, not rounded: 47 hours give 1 day. Day 29 is still relative, day 30 shows
  // the date.
  const auto days = hours / 24;
  if (days < 1) return l.hoursAgo(hours);
  if (days < 30) return l.daysAgo(days);
  const QDate local = time.toDateTime().toLocalTime().date();
  return intl::formatDate(local, "yMMMd", l.localeName().toStdString());
}

QString formatEntryDate(const QString& localeName, QDate date, const QString& precision) {
  const char* skeleton = precision == QLatin1String("year")    ? "y"
                         : precision == QLatin1String("month") ? "yMMM"
                                                               : "yMMMd";
  return intl::formatDate(date, skeleton, localeName.toStdString());
}

}  // namespace widgets
