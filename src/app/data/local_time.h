#pragma once
// Local wall-clock time: an instant of the app's clock (pinned in tests) seen in the device's
// zone (pinned through intl::setLocalZone).
#include <QDateTime>

#include "app/data/instant.h"
#include "platform/intl/local_zone.h"
#include "platform/services/clock.h"

namespace data {

QDateTime localNow(const services::Clock& clock);
QDateTime toLocal(Instant t);

}  // namespace data
