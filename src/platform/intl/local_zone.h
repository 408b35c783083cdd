#pragma once
// The device's time zone. Tests pin it here (never through TZ), so every local date the app
// shows can be checked under a chosen zone.
#include <QTimeZone>
#include <optional>

namespace intl {

QTimeZone localZone();
// None goes back to the system's zone.
void setLocalZone(std::optional<QTimeZone> zone);

}  // namespace intl
