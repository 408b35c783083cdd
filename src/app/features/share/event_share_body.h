#pragma once
// The body of an event's share image: the tagline, the title, the current status, the
// span and records per period, the newest two records and the record count.
#include <QWidget>

#include "app/data/models.h"

namespace share {

// `today` (UTC+9) ends the flow of an ongoing event.
QWidget* buildEventShareBody(const data::EventItem& event, QDate today);

}  // namespace share
