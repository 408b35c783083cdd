#pragma once
// Rows of the ranking, the on-this-day list and the site counters.
#include <QString>
#include <optional>

#include "app/data/instant.h"

namespace data {

struct RankItem {
  qint64 rank = 0;
  std::optional<qint64> prev_rank;
  bool prev_snapshot = false;
  QString event_id;
  QString title;
  QString category = QStringLiteral("etc");
  QString status = QStringLiteral("ongoing");
  qint64 new_entries = 0;
  qint64 window_hours = 24;
  Instant computed_at;
  bool trends = false;  // the row's `basis` is "trends"

  static RankItem fromJson(const Json& row);
  RankItem withTitle(const std::optional<QString>& title) const;
};

struct OnThisDay {
  QString event_id;
  QString title;
  QString entry_title;
  qint64 years_ago = 0;
  bool exact = false;
  bool memorial = false;

  static OnThisDay fromJson(const Json& row);
};

struct SiteStats {
  qint64 tracking = 0;
  qint64 new_entries_today = 0;

  static SiteStats fromJson(const Json& row);
};

}  // namespace data
