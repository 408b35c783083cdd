/*
 * Reads notification preferences from JSON, tests whether a local time is quiet, and guesses a
 * zone name for the reader. guessTz only works out the device's offset at the given moment;
 * guessTzAt makes the choice from country and offset.
 */
#include "app/data/tracking/notify_prefs.h"

#include <nlohmann/json.hpp>

#include "app/data/clock.h"
#include "app/data/quiet_hours.h"
#include "platform/intl/local_zone.h"

namespace data {
namespace {

struct CountryZone {
  const char* country;
  const char* zone;
  int minutes;
};

// Offsets are fixed minutes east of UTC, and a row applies only when both country and offset
// match.
constexpr CountryZone kZones[] = {
    {"KR", "Asia/Seoul", 540},        {"JP", "Asia/Tokyo", 540},     {"CN", "Asia/Shanghai", 480},
    {"TW", "Asia/Taipei", 480},       {"HK", "Asia/Hong_Kong", 480}, {"SG", "Asia/Singapore", 480},
    {"MY", "Asia/Kuala_Lumpur", 480}, {"PH", "Asia/Manila", 480},    {"TH", "Asia/Bangkok", 420},
    {"VN", "Asia/Ho_Chi_Minh", 420},  {"ID", "Asia/Jakarta", 420},   {"IN", "Asia/Kolkata", 330},
    {"BD", "Asia/Dhaka", 360},        {"SA", "Asia/Riyadh", 180},    {"TR", "Europe/Istanbul", 180},
    {"IR", "Asia/Tehran", 210},       {"KE", "Africa/Nairobi", 180},
};

}  // namespace

NotifyPrefs NotifyPrefs::fromJson(const Json& object) {
  json::requireObject(object, "notify prefs");
  NotifyPrefs p;
  // Each default is the value the field already holds, so an absent key keeps the header's initial
  // value.
  p.mode = json::text(object, "mode", p.mode);
  p.digestTime = json::text(object, "digest_time", p.digestTime);
  p.quietStart = json::text(object, "quiet_start", p.quietStart);
  p.quietEnd = json::text(object, "quiet_end", p.quietEnd);
  p.tz = json::text(object, "tz", p.tz);
  p.quietOn = json::boolean(object, "quiet_on", p.quietOn);
  return p;
}

bool NotifyPrefs::quietNow(const QDateTime& local) const {
  return quietOn && inQuietRange(quietStart, quietEnd, local.time());
}

QString guessTzAt(const QString& country, int offset) {
  for (const CountryZone& z : kZones) {
    if (country == QLatin1String(z.country) && offset == z.minutes)
      return QString::fromLatin1(z.zone);
  }
  // Adding 60 keeps the remainder non-negative for zones west of UTC: -210 leaves 30, so it is not
  // a whole hour.
  if (offset == 540 || ((offset % 60) + 60) % 60 != 0) return QStringLiteral("Asia/Seoul");
  const int h = offset / 60;
  if (h == 0) return QStringLiteral("Etc/UTC");
  // Etc zone names carry the opposite sign to the offset: 480 minutes gives "Etc/GMT-8", and -300
  // gives "Etc/GMT+5".
  return QStringLiteral("Etc/GMT") + (h > 0 ? u'-' : u'+') + QString::number(std::abs(h));
}

QString guessTz(const QString& country, Instant now) {
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(now.micros() / 1000, QTimeZone::utc());
  // Seconds east of UTC, to whole minutes toward zero.
  return guessTzAt(country, intl::localZone().offsetFromUtc(at) / 60);
}

}  // namespace data
