// event_series: the series an event belongs to, events related to it and a background
// note, from rpc/series.json with titles, dates and counts taken from the events table.
#include "fake_backend.h"
#include "procedures/sample_context.h"
#include "procedures/sample_rows.h"

namespace devdata {

namespace {

Json brief(const Json& event) {
  return {{"id", event.value("id", "")},
          {"title", event.value("title", "")},
          {"started_on", event.value("started_on", Json())}};
}

Json seriesItem(const SampleContext& c, const Json& item) {
  const Json* e = findById(c.events(), str(item, "id"));
  if (!e) return Json();
  Json out = brief(*e);
  out["status"] = e->value("status", "ongoing");
  out["entry_count"] = e->value("entry_count", 0);
  for (const char* key : {"branched_on", "note", "confidence", "parent_id", "src"}) {
    if (item.contains(key)) out[key] = item[key];
  }
  return out;
}

bool inSeries(const Json& s, const std::string& id) {
  if (s.value("root", "") == id) return true;
  for (const Json& item : s.value("items", Json::array())) {
    if (item.value("id", "") == id) return true;
  }
  return false;
}

Json eventSeries(const SampleContext& c, const QString& eventId) {
  const std::string id = eventId.toStdString();
  Json reply = {{"series", nullptr}, {"related", Json::array()}, {"background", nullptr}};
  for (const Json& s : c.series.value("series", Json::array())) {
    if (!inSeries(s, id)) continue;
    const Json* root = findById(c.events(), str(s, "root"));
    if (!root) continue;
    Json items = Json::array();
    for (const Json& item : s.value("items", Json::array())) {
      if (Json row = seriesItem(c, item); !row.is_null()) items.push_back(std::move(row));
    }
    reply["series"] = {{"id", s.value("id", "")},
                       {"name", s.value("name", "")},
                       {"root", brief(*root)},
                       {"origin", s.value("origin", true)},
                       {"solemn", s.value("solemn", false)},
                       {"items", items}};
    break;
  }
  const Json related = c.series.value("related", Json::object());
  if (const auto it = related.find(id); it != related.end()) {
    for (const Json& other : *it) {
      if (const Json* e = findById(c.events(), QString::fromStdString(other.get<std::string>())))
        reply["related"].push_back(brief(*e));
    }
  }
  const Json background = c.series.value("background", Json::object());
  if (const auto it = background.find(id); it != background.end()) reply["background"] = *it;
  return reply;
}

}  // namespace

void registerSeriesProcedure(const Context& ctx) {
  ctx->backend->onRpc("event_series", [ctx](const Json& p, const fakebackend::Request&) {
    return eventSeries(*ctx, requireUuid(p, "p_event"));
  });
}

}  // namespace devdata
