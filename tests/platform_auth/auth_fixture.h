/*
 * Gives each auth test a listening fake server with a fake auth service on it, plus a client and
 * an auth object that share one in-memory storage. The server must listen first, because the
 * config's URL and the storage key derived from it come from the running server. The fake service
 * reads its seconds from the clock the auth object also uses, so advancing that clock moves both
 * sides together.
 */
#pragma once
// The auth client over real HTTP against the fake auth service, on a fake clock.
#include <QSignalSpy>

#include "backend_fixture.h"
#include "fake_auth.h"
#include "fake_clock.h"
#include "platform/backend/auth.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString lives.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace authtest {

using backendtest::Json;
using backendtest::wait;
using Event = backend::AuthChangeEvent;

class AuthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listen());
    fake.now = [this] { return clock.nowMicros() / 1'000'000; };
    config.url = server.url();
    config.anonKey = "anon-key";
    config.sessionKey = backend::Config::authStorageKey(config.url);
    client = std::make_unique<backend::Client>(config, &storage);
    auth = std::make_unique<backend::Auth>(*client, &storage, clock);
    events = std::make_unique<QSignalSpy>(auth.get(), &backend::Auth::authStateChange);
  }

  // The auth error an operation fails with; fails the test when it does not fail.
  template <typename T>
  backend::AuthError failure(QCoro::Task<T> task) {
    try {
      wait(std::move(task));
    } catch (const backend::AuthError& e) {
      return e;
    }
    ADD_FAILURE() << "expected an AuthError";
    // ADD_FAILURE records the failure but does not leave the function, so a placeholder error is
    // still returned.
    return backend::AuthError("none");
  }

  QList<Event> eventKinds() const {
    QList<Event> out;
    for (const auto& args : *events) out.append(args.at(0).value<Event>());
    return out;
  }

  backend::Session signIn(const QString& email = "ann@example.org") {
    if (!fake.hasUser(email)) fake.addUser(email, "password-1");
    return wait(auth->signInWithPassword(email, "password-1"));
  }

  // Destruction runs bottom up: the spy goes before auth, auth before the client, and both before
  // the clock, storage and server they were built on.
  fakebackend::FakeBackend server;
  fakebackend::FakeAuth fake{server};
  services::FakeClock clock;
  backendtest::MemoryStorage storage;
  backend::Config config;
  std::unique_ptr<backend::Client> client;
  std::unique_ptr<backend::Auth> auth;
  std::unique_ptr<QSignalSpy> events;
};

}  // namespace authtest
