#pragma once
// How the backend notifies a signed-in reader about tracked events: at once or in a daily
// digest, with optional quiet hours, in the reader's time zone.
#include <QDateTime>
#include <QString>

#include "app/data/instant.h"

namespace data {

struct NotifyPrefs {
  QString mode = QStringLiteral("instant");  // "instant" or "daily"
  QString digestTime = QStringLiteral("08:00");
  QString quietStart = QStringLiteral("22:00");
  QString quietEnd = QStringLiteral("08:00");
  QString tz = QStringLiteral("Asia/Seoul");
  bool quietOn = false;

  // Strict: a value of the wrong JSON type throws json::TypeError.
  static NotifyPrefs fromJson(const Json& object);
  // Whether the local wall-clock time lies in the quiet hours while they are on.
  bool quietNow(const QDateTime& local) const;
  bool operator==(const NotifyPrefs&) const = default;
};

// The zone name sent with every preference change: the country's own zone when the device's
// current offset matches it, else a fixed-offset zone ("Etc/GMT-9" is nine hours ahead),
// with "Asia/Seoul" for +09:00 and for offsets that are no whole hours. The offset is the
// device zone's at `now`.
QString guessTz(const QString& country, Instant now);
// The same for a given offset in minutes east of UTC.
QString guessTzAt(const QString& country, int offsetMinutes);

}  // namespace data
