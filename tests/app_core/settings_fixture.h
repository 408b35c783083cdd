#pragma once
// Settings and tab preferences over a fresh store, a fake clock and a client of the
// in-process fake backend, signed in as "u1" unless a test signs out.
#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "app/core/settings.h"
#include "app/data/auth/auth_events.h"
#include "app_harness.h"
#include "fake_backend.h"
#include "fake_clock.h"
#include "platform/backend/client.h"
#include "platform/prefs/store.h"
#include "spin.h"

namespace testsettings {

using Json = nlohmann::ordered_json;

using testsupport::spinUntil;

// Awaits a task in the event loop; rethrows its failure.
inline void run(QCoro::Task<void> task) {
  auto done = std::make_shared<bool>(false);
  auto error = std::make_shared<std::exception_ptr>();
  [](QCoro::Task<void> t, std::shared_ptr<bool> d,
     std::shared_ptr<std::exception_ptr> e) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
    } catch (...) {
      *e = std::current_exception();
    }
    *d = true;
  }(std::move(task), done, error);
  if (!spinUntil([&] { return *done; })) throw std::runtime_error("task did not finish");
  if (*error) std::rethrow_exception(*error);
}

class SettingsFixture : public testsupport::AppHarness {
 public:
  SettingsFixture() {
    testsupport::HarnessOptions options;
    options.clock = &clock;
    options.eventTables = false;
    options.overrides.push_back(data::authEventsProvider.overrideWithValue(events));
    startHarness(std::move(options));
    fake->setPrimaryKey("user_prefs", {"user_id"});
    fake->setRows("user_prefs", Json::array());
    fake->onRpc("marker", [](const Json&, const fakebackend::Request&) { return Json(true); });
    signIn("u1");
  }
  ~SettingsFixture() { stopHarness(); }

  void signIn(const QString& id) {
    backend::Session session;
    session.accessToken = "token";
    session.refreshToken = "refresh";
    session.expiresAt = 4'000'000'000;
    session.user.id = id;
    client->setSession(session);
  }
  void signOut() { client->setSession(std::nullopt); }

  // Requests to user_prefs so far, after every request started before now has arrived.
  QList<fakebackend::Request> prefsWrites() {
    run([](backend::Client* c) -> QCoro::Task<void> {
      const QString name = QStringLiteral("marker");
      co_await c->rpc(name);
    }(client.get()));
    QList<fakebackend::Request> writes;
    for (const auto& r : fake->requestsTo("/rest/v1/user_prefs")) {
      if (r.method == "POST") writes.push_back(r);
    }
    return writes;
  }

  QString nowIso() const { return intl::UtcTime::fromMicros(clock.nowMicros()).toIsoString(); }

  services::FakeClock clock;
  std::shared_ptr<data::AuthEvents> events = std::make_shared<data::AuthEvents>();
  data::AuthEvents& authEvents = *events;
};

}  // namespace testsettings
