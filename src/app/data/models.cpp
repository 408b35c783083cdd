/*
 * Turns backend rows and translation records into event, timeline and source values. Json and
 * json::Node rows share one template per type, so both kinds are read by the same rules, and many
 * fields have a fallback, often the default the struct already holds. An event reads its entries,
 * and each entry its sources, on the way down. Translation comes afterwards and works on a copy,
 * so the event read from the row keeps its own text.
 */
#include "app/data/models.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace data {

bool Source::isWebUrl(const QString& url) {
  return url.startsWith(QLatin1String("https://")) || url.startsWith(QLatin1String("http://"));
}

namespace {

// One reading of each value for both kinds of row.

template <class Value>
Source sourceFrom(const Value& row) {
  Source s;
  s.url = json::text(row, "url", {});
  s.publisher = json::text(row, "publisher", {});
  s.type = json::text(row, "type", s.type);
  s.archive_url = json::optionalText(row, "archive_url");
  return s;
}

template <class Value>
TimelineEntry entryFrom(const Value& row) {
  TimelineEntry e;
  e.id = json::requiredText(row, "id");
  e.occurred_on = requiredDate(row, "occurred_on");
  e.date_precision = json::text(row, "date_precision", e.date_precision);
  e.title = json::requiredText(row, "title");
  e.description = json::text(row, "description", {});
  e.kind = json::text(row, "kind", e.kind);
  e.confidence = json::text(row, "confidence", e.confidence);
  if (const auto sources = json::optionalList(row, "sources")) {
    for (const auto& s : *sources) {
      Source src = sourceFrom(s);
      if (Source::isWebUrl(src.url)) e.sources.append(std::move(src));
    }
  }
  e.created_at = requiredInstant(row, "created_at");
  return e;
}

}  // namespace

Source Source::fromJson(const Json& row) { return sourceFrom(row); }
Source Source::fromJson(const json::Node& row) { return sourceFrom(row); }

TimelineEntry TimelineEntry::fromJson(const Json& row) { return entryFrom(row); }
TimelineEntry TimelineEntry::fromJson(const json::Node& row) { return entryFrom(row); }

TimelineEntry TimelineEntry::tr(const std::optional<QString>& newTitle,
                                const std::optional<QString>& newDescription) const {
  TimelineEntry copy = *this;
  // An empty title is ignored, but an empty description does replace the old text.
  if (newTitle && !newTitle->isEmpty()) copy.title = *newTitle;
  if (newDescription) copy.description = *newDescription;
  return copy;
}

bool TimelineEntry::isFreshSince(Instant since) const {
  // Both must hold: recorded after the given instant, and happened no more than seven days before
  // the day kstDate() gives for the recording. Recorded on the 20th, an entry for the 13th is
  // fresh and one for the 12th is not, so old history added late does not count as new.
  return created_at > since && occurred_on >= kstDate(created_at).addDays(-7);
}

namespace {

template <class Value>
std::optional<QString> latestTitle(const Value& row) {
  const auto latest = json::field(row, "latest");
  // Only the first element is looked at; a missing, empty or non-list field, or a first element
  // that is no object, gives no title.
  if (!latest || !latest->is_array() || latest->empty()) return std::nullopt;
  const auto& first = latest->front();
  if (!first.is_object()) return std::nullopt;
  return json::optionalText(first, "title");
}

std::optional<QString> nonEmptyText(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    return std::nullopt;
  return json::textValue(*it, key);
}

template <class Value>
EventItem eventFrom(const Value& row) {
  EventItem ev;
  ev.id = json::requiredText(row, "id");
  ev.title = json::requiredText(row, "title");
  ev.summary = json::text(row, "summary", {});
  ev.current_status = json::text(row, "current_status", {});
  ev.category = json::text(row, "category", ev.category);
  ev.aliases = json::textList(row, "aliases");
  ev.status = json::text(row, "status", ev.status);
  ev.started_on = optionalDate(row, "started_on");
  ev.last_update_at = requiredInstant(row, "last_update_at");
  ev.entry_count = json::integer(row, "entry_count", 0);
  ev.follower_count = json::integer(row, "follower_count", 0);
  ev.refreshed_at = optionalInstant(row, "refreshed_at");
  ev.memorial = json::boolean(row, "memorial", false);
  ev.sensitive = json::boolean(row, "sensitive", false);
  ev.people = json::textList(row, "people");
  ev.tags = json::textList(row, "tags");
  if (const auto entries = json::optionalList(row, "timeline_entries")) {
    ev.timeline_entries.reserve(qsizetype(entries->size()));
    for (const auto& e : *entries) ev.timeline_entries.append(TimelineEntry::fromJson(e));
    // Oldest first by day, then by time of recording; entries equal in both keep the order of the
    // row.
    std::stable_sort(ev.timeline_entries.begin(), ev.timeline_entries.end(),
                     [](const TimelineEntry& a, const TimelineEntry& b) {
                       if (a.occurred_on != b.occurred_on) return a.occurred_on < b.occurred_on;
                       return a.created_at < b.created_at;
                     });
  }
  ev.countries = json::textList(row, "countries");
  ev.latest_title = latestTitle(row);
  return ev;
}

}  // namespace

EventItem EventItem::fromJson(const Json& row) { return eventFrom(row); }
EventItem EventItem::fromJson(const json::Node& row) { return eventFrom(row); }

EventItem EventItem::withTranslation(const Json* record) const {
  // No record returns the event with its translated mark untouched; any record, even one that is
  // not an object, sets the mark below.
  if (!record) return *this;
  EventItem copy = *this;
  if (record->is_object()) {
    if (auto t = nonEmptyText(*record, "t")) copy.title = *t;
    if (auto s = nonEmptyText(*record, "s")) copy.summary = *s;
    if (auto c = nonEmptyText(*record, "c")) copy.current_status = *c;
    auto e = record->find("e");
    if (e != record->end() && e->is_object()) {
      for (TimelineEntry& entry : copy.timeline_entries) {
        auto it = e->find(entry.id.toStdString());
        if (it == e->end() || !it->is_object()) continue;
        // Entries are matched by id, and ones the record does not name keep their text. Unlike the
        // event's own texts, an empty "d" clears the description.
        entry = entry.tr(json::optionalText(*it, "t"), json::optionalText(*it, "d"));
      }
    }
  }
  copy.translated = true;
  return copy;
}

}  // namespace data
