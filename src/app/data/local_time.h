#pragma once
// Local wall-clock time: the app's clock (pinned in tests through data::setClock) seen in the
// device's zone (pinned through intl::setLocalZone).
#include <QDateTime>

#include "app/data/instant.h"
#include "platform/intl/local_zone.h"

namespace data {

QDateTime localNow();
QDateTime toLocal(Instant t);

}  // namespace data
