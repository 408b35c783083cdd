// The serverless functions of event data: "translate" answers from translations/<lang>.json
// (every other language gets no records), "refresh-event" accepts and marks the check.
#include "fake_backend.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_context.h"
#include "procedures/sample_rows.h"

namespace devdata {

namespace {

using Answer = std::pair<int, Json>;

Answer error(int status, const char* message) { return {status, {{"error", message}}}; }

Answer translate(const SampleContext& c, const fakebackend::Request& r) {
  const Json body = r.json();
  if (!body.is_object() || !body.value("lang", Json()).is_string() ||
      !body.value("ids", Json()).is_array()) {
    return error(400, "lang and ids are required");
  }
  const bool full = body.value("full", false) == true;
  Json out = Json::object();
  // The language only selects a loaded table; it never names a file.
  const auto table = c.translations.find(body["lang"].get<std::string>());
  if (table == c.translations.end()) return {200, out};
  int n = 0;
  for (const Json& id : body["ids"]) {
    if (++n > 100) break;
    if (!id.is_string()) continue;
    const auto it = table->second.find(id.get<std::string>());
    if (it == table->second.end()) continue;
    Json record = *it;
    if (!full) record.erase("e");  // lists apply only the event's own texts
    out[id.get<std::string>()] = std::move(record);
  }
  return {200, out};
}

Answer refreshEvent(SampleContext& c, const fakebackend::Request& r) {
  const Json body = r.json();
  const QString id = body.is_object() && body.value("event_id", Json()).is_string()
                         ? QString::fromStdString(body["event_id"].get<std::string>())
                         : QString();
  if (!isUuid(id)) return error(400, "event_id is required");
  for (Json& e : c.eventsMut()) {
    if (str(e, "id") != id.toLower()) continue;
    e["refreshed_at"] = instantText(c.now()).toStdString();
    return {200, {{"ok", true}}};
  }
  return error(404, "event not found");
}

}  // namespace

void registerContentFunctions(const Context& ctx) {
  ctx->backend->onFunction("translate",
                           [ctx](const fakebackend::Request& r) { return translate(*ctx, r); });
  ctx->backend->onFunction("refresh-event",
                           [ctx](const fakebackend::Request& r) { return refreshEvent(*ctx, r); });
}

}  // namespace devdata
