#pragma once
// The current instant for the data layer, from the clock it is handed (a pinned clock in
// tests fixes "today in UTC+9").
#include "app/data/instant.h"
#include "platform/services/clock.h"

namespace data {

inline Instant nowOf(const services::Clock& clock) {
  return Instant::fromMicros(clock.nowMicros());
}

}  // namespace data
