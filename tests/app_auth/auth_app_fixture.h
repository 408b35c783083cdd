#pragma once
// The accounts notifier in its own container, over the auth client and the fake auth
// service, with a scripted browser that hands the callback back as an app link.
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include "app/data/auth/auth.h"
#include "app/data/auth/link_dispatcher.h"
#include "app/startup/secret_storage.h"
#include "backend_fixture.h"
#include "fake_auth.h"
#include "fake_clock.h"
#include "platform/prefs/store.h"
#include "platform/services/link_auth_session.h"
#include "platform/services/registry.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace authapp {

using backendtest::Json;
using backendtest::wait;
using data::AuthFail;

// The system browser: remembers what it opened and, when scripted, comes back with a
// link of ours on the next turn of the event loop.
class ScriptedBrowser final : public services::UrlLauncher {
 public:
  explicit ScriptedBrowser(services::AppLinks& links) : links_(links) {}
  bool openUrl(const QUrl& url, services::LaunchMode) override {
    opened.append(url);
    if (!answer) return true;
    const QUrl back = answer(url);
    if (!back.isEmpty()) {
      QTimer::singleShot(0, &links_, [this, back] { links_.deliver(back); });
    }
    return true;
  }
  std::function<QUrl(const QUrl& start)> answer;  // none: the user never comes back
  QList<QUrl> opened;

 private:
  services::AppLinks& links_;
};

class AuthAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listen());
    fake.now = [this] { return clock.nowMicros() / 1'000'000; };
    store = std::make_unique<prefs::Store>(dir.filePath("prefs.json"));
    store->load();
    secrets =
        std::make_unique<startup::SecretStorage>(*store, startup::SecretStorage::Mode::FileOnly);
    backend::Config config;
    config.url = server.url();
    config.anonKey = "anon-key";
    config.sessionKey = backend::Config::authStorageKey(config.url);
    client = std::make_unique<backend::Client>(config, secrets.get());
    auth = std::make_unique<backend::Auth>(*client, secrets.get(), clock);
    session = std::make_unique<services::LinkAuthSession>(browser, links, clock);
    dispatcher = std::make_unique<data::LinkDispatcher>(*auth, links);
    container = std::make_unique<state::Container>(std::vector<state::Override>{
        data::authClientProvider.overrideWithValue(auth.get()),
        data::browserAuthProvider.overrideWithValue(session.get()),
        data::clockProvider.overrideWithValue(&clock),
        data::prefsProvider.overrideWithValue(store.get()),
        data::dbProvider.overrideWithValue(client.get()),
        data::signOutHooksProvider.overrideWith([this](state::Ref&) { return hooks; }),
        data::linkExpiredNoticeProvider.overrideWithValue(
            std::function<void()>([this] { ++expiredNotices; })),
        data::servicesProvider.overrideWithValue(&services),
    });
    container->makeDefault();
  }

  data::AuthNotifier& notifier() { return container->notifier(data::authProvider); }
  data::AuthState current() { return container->read(data::authProvider); }

  // The failure an operation ends with; a test failure when it succeeds.
  data::AuthFailure failure(QCoro::Task<void> task) {
    try {
      wait(std::move(task));
    } catch (const data::AuthFailure& e) {
      return e;
    }
    ADD_FAILURE() << "expected an AuthFailure";
    return data::AuthFailure(AuthFail::appleNoAccount);
  }

  void signIn(const QString& email = "ann@example.org") {
    if (!fake.hasUser(email)) fake.addUser(email, "password-1");
    wait(notifier().signInWithEmail(email, "password-1"));
  }

  QTemporaryDir dir;
  fakebackend::FakeBackend server;
  fakebackend::FakeAuth fake{server};
  services::FakeClock clock;
  services::AppLinks links;
  services::Registry services;
  ScriptedBrowser browser{links};
  std::unique_ptr<prefs::Store> store;
  std::unique_ptr<startup::SecretStorage> secrets;
  std::unique_ptr<backend::Client> client;
  std::unique_ptr<backend::Auth> auth;
  std::unique_ptr<services::LinkAuthSession> session;
  std::unique_ptr<data::LinkDispatcher> dispatcher;
  std::vector<data::SignOutHook> hooks;
  int expiredNotices = 0;
  std::unique_ptr<state::Container> container;
};

}  // namespace authapp
