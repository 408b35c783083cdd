#include "app/data/local_time.h"

#include "app/data/clock.h"

namespace data {
namespace {
std::optional<QTimeZone>& zoneOverride() {
  static std::optional<QTimeZone> z;
  return z;
}
}  // namespace

QTimeZone localZone() { return zoneOverride().value_or(QTimeZone::systemTimeZone()); }
void setLocalZone(std::optional<QTimeZone> zone) { zoneOverride() = std::move(zone); }

QDateTime toLocal(Instant t) {
  return QDateTime::fromMSecsSinceEpoch(t.micros() / 1000, localZone());
}
QDateTime localNow() { return toLocal(nowUtc()); }

}  // namespace data
