/*
 * Drives a browser sign-in session with a launcher that records addresses instead of opening them,
 * a link source the test feeds and a clock moved by hand. run() starts the session's coroutine and
 * stores its result or error code in an Outcome. A delivered link, a cancel or a clock step
 * resumes the coroutine within that same call, so the tests check the Outcome on the next line and
 * need no event loop.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <optional>

#include "fake_clock.h"
#include "platform/services/errors.h"
#include "platform/services/link_auth_session.h"

namespace services {
namespace {

class FakeLauncher final : public UrlLauncher {
 public:
  bool openUrl(const QUrl& url, LaunchMode mode) override {
    opened.push_back(url);
    lastMode = mode;
    return accept;
  }
  std::vector<QUrl> opened;
  LaunchMode lastMode = LaunchMode::PlatformDefault;
  bool accept = true;
};

struct Outcome {
  std::optional<QUrl> url;
  QString errorCode;
  bool done = false;
};

// The address is taken by value, so the coroutine frame owns it; session and out are references
// and must outlive the task. done is set after a result and after a ServiceError alike, which
// tells an ended run from a waiting one.
QCoro::Task<> run(BrowserAuthSession& session, QUrl start, Outcome& out) {
  try {
    out.url = co_await session.authenticate(std::move(start), QStringLiteral("quillet"));
  } catch (const ServiceError& e) {
    out.errorCode = e.code();
  }
  out.done = true;
}

class LinkAuthSessionTest : public ::testing::Test {
 protected:
  FakeLauncher launcher;
  AppLinks links;
  FakeClock clock;
  // Declared after the three objects it is given, so they are built before it and destroyed after
  // it.
  LinkAuthSession session{launcher, links, clock};
  const QUrl start{QStringLiteral("https://auth.example.org/authorize?state=abc")};
};

TEST_F(LinkAuthSessionTest, EndsWithTheFirstLinkOfTheCallbackScheme) {
  Outcome out;
  auto task = run(session, start, out);
  ASSERT_EQ(launcher.opened.size(), 1u);
  EXPECT_EQ(launcher.opened[0], start);
  EXPECT_EQ(launcher.lastMode, LaunchMode::ExternalApplication);
  EXPECT_TRUE(session.isWaiting());

  // A link of another scheme must leave the session waiting.
  links.deliver(QUrl(QStringLiteral("https://elsewhere.example.org/x")));
  EXPECT_FALSE(out.done);
  // The capitals show that the scheme matches whatever its case: QUrl keeps schemes in lower case.
  const QUrl callback(QStringLiteral("QUILLET://login-callback?code=xyz"));
  links.deliver(callback);
  ASSERT_TRUE(out.done);
  EXPECT_EQ(out.url, callback);
  EXPECT_FALSE(session.isWaiting());
  // The time limit's timer must end with the session and not stay behind on the clock.
  EXPECT_EQ(clock.activeTimers(), 0);
}

TEST_F(LinkAuthSessionTest, CancelTimeLimitAndNewSessionEndAsCanceled) {
  Outcome cancelled;
  auto t1 = run(session, start, cancelled);
  session.cancel();
  ASSERT_TRUE(cancelled.done);
  EXPECT_EQ(cancelled.errorCode, QString::fromLatin1(BrowserAuthSession::kCanceled));

  Outcome timedOut;
  auto t2 = run(session, start, timedOut);
  // One millisecond short of the limit the session still waits; the next step reaches it exactly.
  clock.advance(LinkAuthSession::kTimeLimitMs - 1);
  EXPECT_FALSE(timedOut.done);
  clock.advance(1);
  ASSERT_TRUE(timedOut.done);
  EXPECT_EQ(timedOut.errorCode, QString::fromLatin1(BrowserAuthSession::kCanceled));

  Outcome first, second;
  auto t3 = run(session, start, first);
  // Starting again on the same session ends the first run at once, so the link below goes to the
  // second.
  auto t4 = run(session, start, second);
  EXPECT_EQ(first.errorCode, QString::fromLatin1(BrowserAuthSession::kCanceled));
  links.deliver(QUrl(QStringLiteral("quillet://login-callback#token")));
  EXPECT_TRUE(second.url.has_value());
}

TEST_F(LinkAuthSessionTest, RefusedStartAddressFailsWithoutWaiting) {
  Outcome notWeb;
  auto t1 = run(session, QUrl(QStringLiteral("file:///etc/passwd")), notWeb);
  EXPECT_EQ(notWeb.errorCode, QStringLiteral("INVALID_URL"));
  // The scheme is refused before the launcher is asked.
  EXPECT_TRUE(launcher.opened.empty());

  launcher.accept = false;
  Outcome noBrowser;
  auto t2 = run(session, start, noBrowser);
  EXPECT_EQ(noBrowser.errorCode, QStringLiteral("LAUNCH_FAILED"));
  // A refused launch must leave neither a wait nor a timer.
  EXPECT_FALSE(session.isWaiting());
  EXPECT_EQ(clock.activeTimers(), 0);
}

}  // namespace
}  // namespace services
