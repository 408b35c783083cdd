// event_causal and causal_map over rpc/causal.json: the analyses of the sample events, with
// the linked events' titles and the map rows taken from the events table.
#include <QSet>

#include "causal_answers.h"
#include "fake_backend.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_context.h"
#include "procedures/sample_rows.h"

namespace devdata {

namespace {

// The linked event's title as the events table has it (unknown events keep theirs).
void fillTitles(const SampleContext& c, Json& links) {
  if (!links.is_array()) return;
  for (Json& link : links) {
    if (!link.is_object() || !link.contains("linked") || !link["linked"].is_object()) continue;
    Json& linked = link["linked"];
    if (const Json* e = findById(c.events(), str(linked, "id")))
      linked["title"] = e->value("title", "");
  }
}

Json eventCausal(const SampleContext& c, const QString& id) {
  const Json analyses = c.causal.value("analyses", Json::object());
  const auto it = analyses.find(id.toStdString());
  if (it == analyses.end()) return Json();
  Json reply = *it;
  fillTitles(c, reply["causes"]);
  fillTitles(c, reply["effects"]);
  return reply;
}

Json mapEvent(const SampleContext& c, const Json& e) {
  const std::string id = e.value("id", "");
  const Json stats = c.causal.value("stats", Json::object()).value(id, Json::object());
  return {{"id", id},
          {"title", e.value("title", "")},
          {"category", e.value("category", "")},
          {"status", e.value("status", Json())},
          {"current_status", e.value("current_status", Json())},
          {"last_update_at", e.value("last_update_at", Json())},
          {"first_on", e.value("started_on", Json())},
          {"heat", stats.value("heat", e.value("entry_count", 0))},
          {"heat_d", stats.value("heat_d", 0)},
          {"heat_w", stats.value("heat_w", 0)}};
}

// Every analysed event and every known event its links name; the app drops the links that
// fall before the period itself.
Json causalMap(const SampleContext& c, int days) {
  const Json analyses = c.causal.value("analyses", Json::object());
  Json events = Json::array(), rows = Json::array();
  QSet<QString> listed;
  const auto list = [&](const QString& id) {
    if (listed.contains(id)) return;
    if (const Json* e = findById(c.events(), id)) {
      listed.insert(id);
      events.push_back(mapEvent(c, *e));
    }
  };
  for (const auto& [id, a] : analyses.items()) {
    list(QString::fromStdString(id));
    Json row = {{"event_id", id},
                {"causes", a.value("causes", Json::array())},
                {"effects", a.value("effects", Json::array())}};
    for (const char* side : {"causes", "effects"}) {
      for (const Json& link : row[side]) {
        if (link.is_object() && link.contains("linked") && link["linked"].is_object())
          list(str(link["linked"], "id"));
      }
    }
    rows.push_back(std::move(row));
  }
  return {{"days", days}, {"events", events}, {"analyses", rows}};
}

Json generatedMap(const SampleContext& c, int days) {
  return fakebackend::generateCausalMap(
      {.links = c.generatedLinks, .days = days, .seed = 7, .today = kstDay(c.now())});
}

int daysParam(const Json& p) {
  const auto it = p.find("p_days");
  if (it == p.end() || !it->is_number_integer())
    throw fakebackend::RpcError{400, "22023", "p_days must be an integer", {}, {}};
  const int days = it->get<int>();
  if (days < 1 || days > 400)
    throw fakebackend::RpcError{400, "22023", "p_days must be 1 to 400", {}, {}};
  return days;
}

}  // namespace

void registerCausalProcedures(const Context& ctx) {
  using fakebackend::Request;
  ctx->backend->onRpc("event_causal", [ctx](const Json& p, const Request&) {
    return eventCausal(*ctx, requireUuid(p, "p_event"));
  });
  ctx->backend->onRpc("causal_map", [ctx](const Json& p, const Request&) {
    const int days = daysParam(p);
    if (ctx->generatedLinks > 0) return generatedMap(*ctx, days);
    return causalMap(*ctx, days);
  });
}

}  // namespace devdata
