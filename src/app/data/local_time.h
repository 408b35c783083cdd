#pragma once
// The device's local clock and time zone, where a Part counts in local time; tests pin both
// (the clock through the clock provider, the zone here), never through TZ.
#include <QDateTime>
#include <QTimeZone>
#include <optional>

#include "app/data/instant.h"

namespace data {

QTimeZone localZone();
// None goes back to the system's zone.
void setLocalZone(std::optional<QTimeZone> zone);

QDateTime localNow();
QDateTime toLocal(Instant t);

}  // namespace data
