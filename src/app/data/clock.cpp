/*
 * Reads the app clock's microseconds and returns them as an Instant.
 */
#include "app/data/clock.h"

#include "app/data/inputs.h"

namespace data {

Instant nowUtc() { return Instant::fromMicros(appClock().nowMicros()); }

}  // namespace data
