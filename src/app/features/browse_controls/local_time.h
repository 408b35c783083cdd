#pragma once
// The device's local clock and time zone as the browsing screens read them; tests pin both
// (the clock through data::setClock, the zone here).
#include <QDateTime>
#include <QTimeZone>
#include <optional>

#include "app/data/instant.h"

namespace browse {

QTimeZone localZone();
// None goes back to the system's zone.
void setLocalZone(std::optional<QTimeZone> zone);

QDateTime localNow();
QDateTime toLocal(data::Instant t);

}  // namespace browse
