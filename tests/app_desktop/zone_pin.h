#pragma once
// Pins the device's zone far from UTC (UTC+14, no daylight saving) for one test, so a rule
// that reads UTC where it should read the local clock shows.
#include <QTimeZone>

#include "platform/intl/local_zone.h"

namespace desktoptest {

struct ZonePin {
  explicit ZonePin(const char* zone = "Pacific/Kiritimati") {
    intl::setLocalZone(QTimeZone(QByteArray(zone)));
  }
  ~ZonePin() { intl::setLocalZone(std::nullopt); }
};

// An instant from its UTC text; the test fails loudly on a typo.
inline data::Instant utc(const char* text) {
  const auto t = intl::UtcTime::parseIso(std::string_view(text));
  if (!t) throw std::invalid_argument(text);
  return *t;
}

// The instant as a date-time in the pinned zone.
inline QDateTime localAt(const char* utcText) {
  return utc(utcText).toDateTime().toTimeZone(intl::localZone());
}

}  // namespace desktoptest
