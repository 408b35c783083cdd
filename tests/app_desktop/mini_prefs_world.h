#pragma once
// The mini window's preference store's world: the one harness with a fake clock, the in-process
// backend with a `user_prefs` row for "u1", sign-in through the auth client's events, and
// the debug log's lines (but the backend client's own).
#include <QDir>
#include <QFile>
#include <mutex>

#include "app/desktop/mini/mini_prefs_store.h"
#include "app_harness.h"
#include "fake_backend.h"
#include "fake_clock.h"
#include "platform/services/debug_log.h"
#include "qstring_print.h"
#include "task_run.h"

namespace desktoptest {

using Json = nlohmann::ordered_json;
using testsupport::runTask;
using testsupport::spinUntil;

class MiniPrefsWorld : public testsupport::AppHarness {
 public:
  // The row's other columns, which an upload must leave alone.
  static Json otherColumns() {
    return {{"tabs", {{"order", {"sports"}}, {"hidden", Json::array()}}},
            {"region", {{"country", "KR"}, {"at", "2025-01-01T00:00:00.000Z"}}},
            {"updated_at", "2025-01-01T00:00:00.000Z"}};
  }

  MiniPrefsWorld() {
    testsupport::HarnessOptions options;
    options.clock = &clock;
    options.eventTables = false;
    startHarness(std::move(options));
    fake->setPrimaryKey("user_prefs", {"user_id"});
    Json row = otherColumns();
    row["user_id"] = "u1";
    fake->setRows("user_prefs", Json::array({row}));
    fake->onRpc("marker", [](const Json&, const fakebackend::Request&) { return Json(true); });
    previousSink_ = services::setLogSink([this](const QString& line) {
      if (line.startsWith(QLatin1String("backend: "))) return;  // the requests themselves
      std::lock_guard lock(logMutex_);
      log_ << line;
    });
  }
  ~MiniPrefsWorld() {
    stopHarness();
    services::setLogSink(std::move(previousSink_));
  }

  desktop::MiniPrefsNotifier& miniPrefs() {
    return container->notifier(desktop::miniPrefsProvider);
  }
  desktop::MiniPrefs value() { return container->read(desktop::miniPrefsProvider); }

  static backend::Session session(const QString& id) {
    backend::Session s;
    s.accessToken = "token";
    s.refreshToken = "refresh";
    s.expiresAt = 4'000'000'000;
    s.user.id = id;
    return s;
  }
  // Signed in as far as the backend client knows, without an auth event.
  void signInQuietly(const QString& id) { client->setSession(session(id)); }
  // Signed in, told to the app as the auth client tells it.
  void signIn(const QString& id,
              backend::AuthChangeEvent event = backend::AuthChangeEvent::signedIn) {
    const backend::Session s = session(id);
    client->setSession(s);
    emit auth->authStateChange(event, s);
  }
  void signOut() {
    client->setSession(std::nullopt);
    emit auth->authStateChange(backend::AuthChangeEvent::signedOut, std::nullopt);
  }

  // Requests to user_prefs so far, after every request started before now has arrived.
  QList<fakebackend::Request> prefsRequests(const char* method) {
    runTask([](backend::Client* c) -> QCoro::Task<void> {
      const QString name = QStringLiteral("marker");
      co_await c->rpc(name);
    }(client.get()));
    return arrived(method);
  }
  QList<fakebackend::Request> arrived(const char* method) const {
    QList<fakebackend::Request> out;
    for (const auto& r : fake->requestsTo("/rest/v1/user_prefs")) {
      if (r.method == QLatin1String(method)) out.push_back(r);
    }
    return out;
  }
  QList<fakebackend::Request> uploads() { return prefsRequests("POST"); }
  bool waitForUploads(int n) {
    return spinUntil([&] { return arrived("POST").size() >= n; });
  }

  QStringList log() const {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  bool waitForLog(const QString& prefix) {
    return spinUntil([&] {
      for (const QString& line : log()) {
        if (line.startsWith(prefix)) return true;
      }
      return false;
    });
  }

  void storeText(const char* key, const Json& value) {
    runTask(store->setString(QString::fromLatin1(key), QString::fromStdString(value.dump())));
  }
  Json stored(const char* key) const {
    const auto text = store->getString(QString::fromLatin1(key));
    return text ? Json::parse(text->toStdString()) : Json();
  }
  // From now on every write of the store fails on the disk (its file is a folder now).
  void breakStore() {
    QFile::remove(store->path());
    QDir().mkpath(store->path() + QStringLiteral("/blocked"));
  }

  services::FakeClock clock;

 private:
  services::LogSink previousSink_;
  mutable std::mutex logMutex_;
  QStringList log_;
};

}  // namespace desktoptest
