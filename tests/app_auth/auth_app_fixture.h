#pragma once
// The accounts notifier in the one harness, over the auth client, the fake auth service
// and a session kept in the preference file, with a scripted browser that hands the
// callback back as an app link.
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include "app/data/auth/auth.h"
#include "app/data/auth/link_dispatcher.h"
#include "app_harness.h"
#include "backend_fixture.h"
#include "fake_auth.h"
#include "fake_clock.h"
#include "platform/prefs/store.h"
#include "platform/secrets/secret_storage.h"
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

class AuthAppTest : public ::testing::Test, public testsupport::AppHarness {
 protected:
  void SetUp() override {
    testsupport::HarnessOptions options;
    options.clock = &clock;
    options.eventTables = false;
    options.sessionStorage = [this](prefs::Store& s) {
      secrets = std::make_unique<secrets::SecretStorage>(s, secrets::SecretStorage::Mode::FileOnly);
      return secrets.get();
    };
    options.overrides = {
        data::browserAuthProvider.overrideWith([this](state::Ref&) { return session.get(); }),
        data::signOutHooksProvider.overrideWith([this](state::Ref&) { return hooks; }),
        data::linkExpiredNoticeProvider.overrideWithValue(
            std::function<void()>([this] { ++expiredNotices; })),
        data::sessionExpiredNoticeProvider.overrideWithValue(
            std::function<void()>([this] { ++sessionNotices; })),
    };
    startHarness(std::move(options));
    fakeAuth = std::make_unique<fakebackend::FakeAuth>(*fake);
    fakeAuth->now = [this] { return clock.nowMicros() / 1'000'000; };
    session = std::make_unique<services::LinkAuthSession>(browser, links, clock);
    dispatcher = std::make_unique<data::LinkDispatcher>(*auth, links);
  }
  void TearDown() override {
    dispatcher.reset();
    stopHarness();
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
    if (!fakeAuth->hasUser(email)) fakeAuth->addUser(email, "password-1");
    wait(notifier().signInWithEmail(email, "password-1"));
  }

  services::FakeClock clock;
  services::AppLinks& links = services.appLinks();
  ScriptedBrowser browser{links};
  std::unique_ptr<fakebackend::FakeAuth> fakeAuth;
  std::unique_ptr<secrets::SecretStorage> secrets;
  std::unique_ptr<services::LinkAuthSession> session;
  std::unique_ptr<data::LinkDispatcher> dispatcher;
  std::vector<data::SignOutHook> hooks;
  int expiredNotices = 0;
  int sessionNotices = 0;
};

}  // namespace authapp
