/*
 * Answers a refresh request at once and changes the tables later, from a timer. The handler checks
 * the login, the id's shape, the event's existence and the cooldown, in that order, and a request
 * that fails one of them schedules nothing. An accepted request notes its time in a map held by
 * the handler, then leaves applyRefresh to update the event row and perhaps add a timeline entry.
 */
#include "procedures/refresh_event.h"

#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <QUuid>
#include <memory>

#include "fake_auth.h"
#include "fake_backend.h"
#include "procedures/relative_dates.h"
#include "procedures/sample_rows.h"

namespace devdata {
namespace {

using Answer = std::pair<int, Json>;

Answer failure(int status, const char* message) { return {status, {{"error", message}}}; }

// The result points into the live events table, so it is looked up afresh when needed and not kept
// across the delay.
Json* eventRow(fakebackend::FakeBackend& b, const QString& id) {
  for (Json& e : b.table("events"))
    if (str(e, "id") == id) return &e;
  return nullptr;
}

// An ongoing event that is neither memorial nor sensitive gets one record per refresh.
bool growsOnRefresh(const Json& e) {
  return str(e, "status") == QLatin1String("ongoing") && !e.value("memorial", false) &&
         !e.value("sensitive", false);
}

void applyRefresh(fakebackend::FakeBackend& b, const QString& id) {
  Json* e = eventRow(b, id);
  // The event was there when the request was accepted, but the table may have changed during the
  // delay.
  if (!e) return;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  (*e)["refreshed_at"] = instantText(now).toStdString();
  // Other events stop here, with a new refresh time but the same count and last update.
  if (!growsOnRefresh(*e)) return;
  // A row without a count starts from 0, so its first refresh stores 1 and names the record update
  // 1.
  const qint64 count = e->value("entry_count", qint64(0)) + 1;
  (*e)["entry_count"] = count;
  (*e)["last_update_at"] = instantText(now).toStdString();
  const QString recordId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  b.table("timeline_entries")
      .push_back(
          {{"id", recordId.toStdString()},
           {"event_id", id.toStdString()},
           {"occurred_on", now.date().toString(Qt::ISODate).toStdString()},
           {"date_precision", "day"},
           {"title", QStringLiteral("Latest check found update %1").arg(count).toStdString()},
           {"description", "A newer report was found by the latest-records check."},
           {"kind", "development"},
           {"confidence", "reported"},
           {"sources", Json::array({{{"url", "https://www.example.org/latest"},
                                     {"publisher", "Example Wire"},
                                     {"type", "news"}}})},
           {"created_at", instantText(now).toStdString()}});
}

}  // namespace

void registerRefreshEvent(fakebackend::FakeBackend& backend, fakebackend::FakeAuth& auth,
                          int delayMs) {
  // Shared ownership lets the map outlive this function along with the handler that captures it.
  // The backend and auth are captured as plain pointers and must outlive the handler.
  auto last = std::make_shared<QHash<QString, qint64>>();  // event id -> last accepted (ms)
  fakebackend::FakeBackend* b = &backend;
  fakebackend::FakeAuth* a = &auth;
  backend.onFunction("refresh-event", [b, a, last, delayMs](const fakebackend::Request& r) {
    if (!a->userOf(r)) return failure(401, "login required");
    const Json body = r.json();
    // Lower case makes differently cased forms of an id share one cooldown and match the exact
    // comparison in eventRow.
    const QString id = body.is_object() && body.value("event_id", Json()).is_string()
                           ? QString::fromStdString(body["event_id"].get<std::string>()).toLower()
                           : QString();
    if (!isUuid(id)) return failure(400, "event_id is required");
    if (!eventRow(*b, id)) return failure(404, "event not found");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A skipped request leaves the stored time alone, so repeated tries don't prolong the wait:
    // after one accepted at 0 ms, 59,999 ms is skipped and 60,000 ms goes through.
    if (last->contains(id) && now - last->value(id) < kRefreshCooldownMs)
      return Answer{200, {{"skipped", "cooldown"}}};
    last->insert(id, now);
    // With the backend as the timer's context object, the callback is dropped if the backend is
    // destroyed first.
    QTimer::singleShot(delayMs, b, [b, id] { applyRefresh(*b, id); });
    return Answer{200, Json::object()};
  });
}

}  // namespace devdata
