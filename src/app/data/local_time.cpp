/*
 * Turns instants into date-times in the local zone, dropping microseconds below a millisecond.
 */
#include "app/data/local_time.h"

#include "app/data/clock.h"

namespace data {

QDateTime toLocal(Instant t) {
  return QDateTime::fromMSecsSinceEpoch(t.micros() / 1000, intl::localZone());
}
QDateTime localNow(const services::Clock& clock) { return toLocal(nowOf(clock)); }

}  // namespace data
