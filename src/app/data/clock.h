#pragma once
// The current instant for the data layer: the platform clock when the host registered one.
// Tests replace it to pin "today in UTC+9".
#include <functional>

#include "app/data/instant.h"

namespace data {

Instant nowUtc();
// Replaces the clock; an empty function restores the system clock.
void setClock(std::function<Instant()> clock);

}  // namespace data
