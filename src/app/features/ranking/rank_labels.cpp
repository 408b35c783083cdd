/*
 * Works out label texts from the values passed in and reads no clock itself. freshnessMinutes()
 * gives the count that ageText() puts into words, while rankRange() and basisText() choose their
 * text by period.
 */
#include "app/features/ranking/rank_labels.h"

#include "app/data/clock.h"
#include "app/data/local_time.h"

namespace ranking {
namespace {
QString md(QDate d) { return QStringLiteral("%1.%2").arg(d.month()).arg(d.day()); }
}  // namespace

qint64 freshnessMinutes(data::Instant computedAt, data::Instant now) {
  // Integer division cuts toward zero, so a negative span is negated and rounded up instead: 90
  // seconds of age give 1, a time 30 seconds ahead gives -1.
  const qint64 micros = (now - computedAt).count();
  // Rounded down, also for a time slightly in the future.
  return micros >= 0 ? micros / 60'000'000 : -((-micros + 59'999'999) / 60'000'000);
}

QString rankRange(const l10n::L& l, data::RankPeriod period, data::Instant computedAt, bool stale,
                  const QDateTime& now) {
  const QDate today = now.date();
  switch (period) {
    case data::RankPeriod::live: {
      const QDateTime at =
          QDateTime::fromMSecsSinceEpoch(computedAt.micros() / 1000, now.timeZone());
      QString text = l.rankAsOf(at.toString(QStringLiteral("HH:mm")));
      if (stale) text += QStringLiteral(" · ") + l.rankingStale();
      return text;
    }
    case data::RankPeriod::week: {
      // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days and a
      // Monday none.
      const QDate monday = today.addDays(1 - today.dayOfWeek());
      // Six calendar days on, not six times 24 hours: a week in which the clocks go back
      // has a 25-hour day.
      return md(monday) + QStringLiteral(" ~ ") + md(monday.addDays(6));
    }
    case data::RankPeriod::month:
      return QStringLiteral("%1.1 ~ %1.%2").arg(today.month()).arg(today.daysInMonth());
    case data::RankPeriod::year:
      return QStringLiteral("%1.1.1~12.31").arg(today.year());
  }
  return {};
}

QString ageText(const l10n::L& l, qint64 minutes) {
  // Negative minutes, from a time in the future, land here too.
  if (minutes < 1) return l.justNow();
  if (minutes < 60) return l.minutesAgo(minutes);
  return l.hoursAgo(minutes / 60);
}

QString basisText(const l10n::L& l, data::RankPeriod period, const QList<data::RankItem>& rows) {
  const bool trends =
      std::any_of(rows.begin(), rows.end(), [](const data::RankItem& r) { return r.trends; });
  // One row with trends is enough to change the text for the whole list.
  const bool live = period == data::RankPeriod::live;
  if (trends) return live ? l.rankingSubTrends() : l.rankPeriodTrends();
  // The first row's window stands for the whole list, and an empty list falls back to 24 hours.
  if (live) return l.rankingSub(rows.isEmpty() ? 24 : rows.first().window_hours);
  return l.rankPeriodRecords();
}

}  // namespace ranking
