#pragma once
// The texts of the ranking screen's head and foot: the period's date range, how fresh the
// ranking is, and what it was computed on.
#include <QDateTime>
#include <QList>
#include <QString>

#include "app/data/list_rows.h"
#include "app/data/scope.h"
#include "app/l10n/l.h"

namespace ranking {

inline constexpr int kStaleAfterMinutes = 120;

// Whole minutes from `computedAt` to `now`, rounded down.
qint64 freshnessMinutes(data::Instant computedAt, data::Instant now);
inline bool isStale(qint64 minutes) { return minutes > kStaleAfterMinutes; }

// The date-range label of a period, with today from `now` (local time with its zone).
QString rankRange(const l10n::L& l, data::RankPeriod period, data::Instant computedAt, bool stale,
                  const QDateTime& now);

// "just now", "{n}m ago" or "{n}h ago" from the freshness.
QString ageText(const l10n::L& l, qint64 minutes);
QString basisText(const l10n::L& l, data::RankPeriod period, const QList<data::RankItem>& rows);

}  // namespace ranking
