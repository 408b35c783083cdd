#include "app/data/list_rows.h"

#include <nlohmann/json.hpp>

namespace data {

using namespace fields;

RankItem RankItem::fromJson(const Json& row) {
  RankItem r;
  r.rank = reqWhole(row, "rank");
  r.prev_rank = optWhole(row, "prev_rank");
  r.prev_snapshot = boolean(row, "prev_snapshot", false);
  r.event_id = reqText(row, "event_id");
  r.title = reqText(row, "title");
  r.category = text(row, "category", r.category);
  r.status = text(row, "status", r.status);
  r.new_entries = whole(row, "new_entries", 0);
  r.window_hours = whole(row, "window_hours", 24);
  r.computed_at = reqInstant(row, "computed_at");
  auto basis = row.find("basis");
  r.trends = basis != row.end() && basis->is_string() && *basis == "trends";
  return r;
}

RankItem RankItem::withTitle(const std::optional<QString>& newTitle) const {
  if (!newTitle || newTitle->isEmpty()) return *this;
  RankItem copy = *this;
  copy.title = *newTitle;
  return copy;
}

OnThisDay OnThisDay::fromJson(const Json& row) {
  OnThisDay d;
  d.event_id = reqText(row, "event_id");
  d.title = reqText(row, "title");
  d.entry_title = reqText(row, "entry_title");
  d.years_ago = integer(row, "years_ago", 0);
  d.exact = boolean(row, "exact", false);
  d.memorial = boolean(row, "memorial", false);
  return d;
}

SiteStats SiteStats::fromJson(const Json& row) {
  SiteStats s;
  s.tracking = whole(row, "tracking", 0);
  s.new_entries_today = whole(row, "new_entries_today", 0);
  return s;
}

}  // namespace data
