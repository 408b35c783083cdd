#pragma once
// The current instant for the data layer, from the app's clock (a pinned clock in tests
// fixes "today in UTC+9").
#include "app/data/instant.h"

namespace data {

Instant nowUtc();

}  // namespace data
