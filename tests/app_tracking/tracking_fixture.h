#pragma once
// The tracking repository in the one app harness: the in-process backend with its auth
// service, a pinned clock, a fresh preference store, and a pinned local zone.
#include <QTimeZone>

#include "app/data/auth/auth.h"
#include "app/data/tracking/track_repo.h"
#include "app_harness.h"
#include "fake_auth.h"
#include "platform/intl/local_zone.h"
#include "qt_print.h"
#include "repo_fixture.h"
#include "signed_in_harness.h"

namespace tracktest {

using Json = nlohmann::ordered_json;
using testdata::run;

inline QString uid(int n) { return testdata::uid(n); }

// 2026-03-04T03:00:00Z, the harness clock's default.
inline constexpr qint64 kNow = 1'772'593'200'000'000;

class TrackingTest : public testsupport::SignedInHarness {
 protected:
  std::shared_ptr<data::TrackRepo> repo() { return container->read(data::trackRepoProvider); }

  // The guest store over the harness's preference store and clock.
  data::TrackLocal guestStore() const { return data::TrackLocal(*store, *clock); }

  // The guest record as stored, and set from a JSON text.
  QString storedRecord() const {
    return store->getString(data::kGuestTrackingKey).value_or(QString());
  }
  void setRecord(const QString& text) { run(store->setString(data::kGuestTrackingKey, text)); }
  void setGuest(const QList<std::pair<QString, data::GuestEntry>>& entries) {
    data::GuestItems items;
    for (const auto& [id, e] : entries) items.put(id, e);
    setRecord(data::TrackLocal::encode(items));
  }
  QStringList guestIds() const {
    QStringList ids;
    for (const auto& [id, e] : guestStore().read()) ids << id;
    return ids;
  }

  // Every call to procedure `name` so far, by its parameters.
  QList<Json> calls(const QString& name) const {
    QList<Json> out;
    for (const auto& r : fake->requestsTo("/rest/v1/rpc/" + name)) out << r.json();
    return out;
  }
  // Procedure names in the order called.
  QStringList rpcOrder() const {
    QStringList out;
    for (const auto& r : fake->requests())
      if (r.path.startsWith("/rest/v1/rpc/")) out << r.path.mid(13);
    return out;
  }
};

inline Json row(const QString& id, Json extra = Json::object()) {
  Json r{{"event_id", id.toStdString()}, {"title", "T " + id.left(8).toStdString()}};
  r.update(extra);
  return r;
}

}  // namespace tracktest
