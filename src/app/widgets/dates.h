#pragma once
// Relative times of list rows and the dates of timeline records.
#include <QDate>
#include <QString>

#include "app/data/instant.h"
#include "app/l10n/l.h"

namespace widgets {

// "just now", "{n}m ago", "{n}h ago", "{n}d ago" below 30 days, else the medium date
// ("yMMMd") in local time.
QString timeAgo(const l10n::L& l, data::Instant time, data::Instant now);

// "year": "y"; "month": "yMMM"; anything else: "yMMMd". The date as it is, no time zone.
QString formatEntryDate(const QString& localeName, QDate date, const QString& precision);

}  // namespace widgets
