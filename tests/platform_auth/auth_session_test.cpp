// The kept session: refreshed before it expires and at start-up, dropped when refused.
#include <QUrlQuery>
#include <QtGlobal>

#include "auth_fixture.h"
#include "platform/services/debug_log.h"

namespace authtest {
namespace {

TEST_F(AuthTest, RefreshesAMinuteBeforeExpiry) {
  fake.accessLifetime = 600;
  const backend::Session first = signIn();
  // 539 of the 600 seconds pass, leaving 61, one second short of the point where the refresh is
  // due.
  clock.advance((600 - 61) * 1000);
  QCoreApplication::processEvents();
  // The single request is the sign-in itself, so no refresh has been sent.
  EXPECT_TRUE(server.requestsTo("/auth/v1/token").size() == 1);  // not yet
  clock.advance(1000);
  ASSERT_TRUE(events->wait(5000));
  EXPECT_EQ(eventKinds().last(), Event::tokenRefreshed);
  EXPECT_NE(auth->currentSession()->refreshToken, first.refreshToken);
  // The new refresh token must reach storage as well as memory, or the next start would present
  // the replaced one.
  EXPECT_TRUE(storage.values[config.sessionKey].contains(fake.lastRefreshToken()));
}

TEST_F(AuthTest, RefusedRefreshSignsOutAndUnreachableServerRetries) {
  fake.accessLifetime = 600;
  signIn();
  server.dropNext(2);  // offline at the moment of the refresh (and the transport's retry)
  // 540 seconds in, exactly a minute before the 600-second expiry, so the refresh falls due while
  // the connection is being dropped.
  clock.advance(540 * 1000);
  QSignalSpy refreshes(auth.get(), &backend::Auth::refreshSettled);
  ASSERT_TRUE(refreshes.wait(5000));
  EXPECT_TRUE(auth->currentSession().has_value());  // kept while the server cannot say

  // Now the server does answer and refuses, which ends the session in memory and in storage,
  // unlike the dropped connection above.
  fake.revokeRefreshTokens();
  clock.advance(backend::Auth::kRetryMs);
  ASSERT_TRUE(events->wait(5000));
  EXPECT_EQ(eventKinds().last(), Event::signedOut);
  EXPECT_FALSE(auth->currentSession().has_value());
  EXPECT_FALSE(storage.values.contains(config.sessionKey));
}

TEST_F(AuthTest, StartUpRestoresAndRefreshesAnExpiredSession) {
  fake.accessLifetime = 600;
  signIn();
  auth.reset();  // the app was closed meanwhile
  // An hour is well past the 600-second lifetime, so the stored access token is expired when the
  // next auth object loads it.
  clock.advance(3600 * 1000);
  backend::Client nextClient(config, &storage);
  backend::Auth next(nextClient, &storage, clock);
  QSignalSpy nextEvents(&next, &backend::Auth::authStateChange);
  wait(next.initialize());
  QList<Event> kinds;
  for (const auto& args : nextEvents) kinds.append(args.at(0).value<Event>());
  // The order matters: the refresh comes first, so listeners of initialSession already see a
  // usable token.
  EXPECT_EQ(kinds, (QList<Event>{Event::tokenRefreshed, Event::initialSession}));
  EXPECT_GT(next.currentSession()->expiresAt, clock.nowMicros() / 1'000'000);

  // A kept session the server no longer knows: signed out at start.
  fake.revokeRefreshTokens();
  clock.advance(3600 * 1000);
  backend::Client thirdClient(config, &storage);
  backend::Auth third(thirdClient, &storage, clock);
  wait(third.initialize());
  EXPECT_FALSE(third.currentSession().has_value());
}

TEST_F(AuthTest, StartUpWaitsForASlowRefreshOnlyUntilTheLimit) {
  signIn();
  auth.reset();
  clock.advance(3600 * 1000);
  server.setDelay(300);
  backend::Client nextClient(config, &storage);
  backend::Auth next(nextClient, &storage, clock);
  bool done = false;
  // A named closure: it must outlive the coroutine that runs in it.
  auto start = [&]() -> QCoro::Task<void> {
    // The 2000 ms limit is counted on the fake clock, so start-up stays suspended until the test
    // advances it, however long the real answer takes.
    co_await next.initialize(2000);
    done = true;
  };
  auto task = start();
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
  clock.advance(2000);
  QCoreApplication::processEvents();
  EXPECT_TRUE(done);  // went on; the refresh finishes in the background
  // The spy can be attached this late because the refresh is still in flight; its answer needs
  // further turns of the event loop.
  QSignalSpy refreshed(&next, &backend::Auth::refreshSettled);
  ASSERT_TRUE(refreshed.wait(5000));
  EXPECT_EQ(next.currentSession()->refreshToken, fake.lastRefreshToken());
}

TEST_F(AuthTest, SecretsNeverReachTheLog) {
  // Static, so the sink lambda can reach it without a capture; it is cleared because it would
  // outlive a repeated run of the test.
  static QStringList lines;
  lines.clear();
  const auto previous = services::setLogSink([](const QString& line) { lines << line; });
  fake.addUser("ann@example.org", "password-1");
  wait(auth->resetPasswordForEmail("ann@example.org", "quillet://login-callback"));
  const QUrl link = fake.lastResetLink("ann@example.org").value();
  auth->handleLink(link);
  events->wait(5000);
  wait(auth->refreshSession());
  wait(auth->signOut());
  services::setLogSink(previous);
  const QString all = lines.join('\n');
  // Without this, a sink that received nothing would let the checks below pass.
  EXPECT_FALSE(all.isEmpty());
  for (const QString& secret : {QUrlQuery(link).queryItemValue("code"), QString("password-1"),
                                fake.lastAccessToken(), fake.lastRefreshToken()}) {
    EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
  }
  EXPECT_FALSE(all.contains("Bearer"));
}

}  // namespace
}  // namespace authtest
