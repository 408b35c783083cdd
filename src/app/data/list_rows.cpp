/*
 * Builds value structs from backend rows, one fromJson per struct, mixing required fields with
 * optional ones that fall back to defaults. withTitle then derives a retitled copy of a ranking
 * item without touching the original.
 */
#include "app/data/list_rows.h"

#include <nlohmann/json.hpp>

namespace data {

RankItem RankItem::fromJson(const Json& row) {
  RankItem r;
  r.rank = json::requiredWhole(row, "rank");
  r.prev_rank = json::optionalWhole(row, "prev_rank");
  r.prev_snapshot = json::boolean(row, "prev_snapshot", false);
  r.event_id = json::requiredText(row, "event_id");
  r.title = json::requiredText(row, "title");
  // The fallback is the member's own initialiser, so "etc" and "ongoing" are set in one place, the
  // struct.
  r.category = json::text(row, "category", r.category);
  r.status = json::text(row, "status", r.status);
  r.new_entries = json::whole(row, "new_entries", 0);
  r.window_hours = json::whole(row, "window_hours", 24);
  r.computed_at = requiredInstant(row, "computed_at");
  // Read without the json helpers, so a basis that is absent or not text gives false instead of an
  // error.
  auto basis = row.find("basis");
  r.trends = basis != row.end() && basis->is_string() && *basis == "trends";
  return r;
}

RankItem RankItem::withTitle(const std::optional<QString>& newTitle) const {
  // An empty title counts as none, so the item keeps the one it has.
  if (!newTitle || newTitle->isEmpty()) return *this;
  RankItem copy = *this;
  copy.title = *newTitle;
  return copy;
}

OnThisDay OnThisDay::fromJson(const Json& row) {
  OnThisDay d;
  d.event_id = json::requiredText(row, "event_id");
  d.title = json::requiredText(row, "title");
  d.entry_title = json::requiredText(row, "entry_title");
  d.years_ago = json::integer(row, "years_ago", 0);
  d.exact = json::boolean(row, "exact", false);
  d.memorial = json::boolean(row, "memorial", false);
  return d;
}

SiteStats SiteStats::fromJson(const Json& row) {
  SiteStats s;
  s.tracking = json::whole(row, "tracking", 0);
  s.new_entries_today = json::whole(row, "new_entries_today", 0);
  return s;
}

}  // namespace data
