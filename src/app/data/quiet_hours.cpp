/*
 * Turns "H:M" texts into minutes of the day and tests a clock time against the range between two
 * of them.
 */
#include "app/data/quiet_hours.h"

#include <QStringList>

namespace data {
namespace {

int integerOr0(const QString& part) {
  bool ok = false;
  const int value = part.toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

int quietMinutes(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(':'));
  int minutes = integerOr0(parts.front()) * 60;
  if (parts.size() > 1) minutes += integerOr0(parts.at(1));
  return minutes;
}

bool inQuietRange(QTime now, const QString& from, const QString& to) {
  const int start = quietMinutes(from), end = quietMinutes(to);
  const int t = now.hour() * 60 + now.minute();
  if (start == end) return false;
  if (start < end) return start <= t && t < end;
  // For 22:00 to 07:00 (1320 to 420), 23:30 is 1410 and passes the first test, 06:59 is 419 and
  // passes the second.
  return t >= start || t < end;
}

}  // namespace data
