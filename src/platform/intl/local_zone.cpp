/*
 * Holds an optional time zone override; localZone() returns it when set and otherwise asks Qt for
 * the system zone.
 */
#include "platform/intl/local_zone.h"

namespace intl {
namespace {
std::optional<QTimeZone>& zoneOverride() {
  static std::optional<QTimeZone> z;
  return z;
}
}  // namespace

QTimeZone localZone() { return zoneOverride().value_or(QTimeZone::systemTimeZone()); }
void setLocalZone(std::optional<QTimeZone> zone) { zoneOverride() = std::move(zone); }

}  // namespace intl
