// Google, Kakao and Naver through a scripted system browser that returns an app link.
#include <QUrlQuery>

#include "auth_app_fixture.h"

namespace authapp {
namespace {

// Runs the Google, Kakao and Naver sign-ins without a real browser. The scripted browser records
// the page it was asked to open, passes it to the answer function a test has set, and delivers the
// returned address as an app link on the next turn of the event loop. Without an answer the flow
// stays open until it is cancelled or the fake clock reaches the limit. The tests then check the
// user or the failure, the opened page, and whether the service was asked for a token.
QUrlQuery queryOf(const QUrl& url) { return QUrlQuery(url); }

TEST_F(AuthAppTest, GoogleAndKakaoSignInWithPkce) {
  browser.answer = [this](const QUrl& start) {
    return fakeAuth->authorize(start, "gina@example.org");
  };
  wait(notifier().signInWithGoogle());
  ASSERT_TRUE(current().user.has_value());
  EXPECT_EQ(current().user->email, "gina@example.org");
  const QUrlQuery google = queryOf(browser.opened.last());
  EXPECT_EQ(google.queryItemValue("provider"), "google");
  EXPECT_EQ(google.queryItemValue("prompt"), "select_account");
  // Read fully decoded, so that the percent-encoding of the address inside the query does not
  // matter.
  EXPECT_EQ(google.queryItemValue("redirect_to", QUrl::FullyDecoded), "quillet://oauth");
  const auto exchange = fake->requestsTo("/auth/v1/token").last();
  EXPECT_EQ(exchange.queryValue("grant_type"), "pkce");

  // Signing out first makes sure that the user seen next comes from the Kakao flow.
  wait(notifier().signOut());
  browser.answer = [this](const QUrl& start) {
    return fakeAuth->authorize(start, "kim@example.org");
  };
  wait(notifier().signInWithKakao());
  EXPECT_EQ(current().user->email, "kim@example.org");
  const QUrlQuery kakao = queryOf(browser.opened.last());
  EXPECT_EQ(kakao.queryItemValue("provider"), "kakao");
  EXPECT_FALSE(kakao.hasQueryItem("prompt"));
}

TEST_F(AuthAppTest, OAuthCallbacksWithoutACode) {
  // server_error alone is generic and keeps that code as its cause. With the description "Error
  // getting user email" it becomes emailRequired, and the description is the cause. A denial
  // counts as cancelled and carries none.
  const struct {
    const char* callback;
    AuthFail kind;
    const char* cause;
  } cases[] = {
      {"quillet://oauth?error=access_denied&error_description=User%20DENIED%20access",
       AuthFail::cancelled, ""},
      {"quillet://oauth?error=server_error&error_description=Error%20getting%20user%20email",
       AuthFail::emailRequired, "Error getting user email"},
      {"quillet://oauth?error=server_error", AuthFail::generic, "server_error"},
      {"quillet://oauth", AuthFail::generic, ""},
  };
  for (const auto& c : cases) {
    browser.answer = [&](const QUrl&) { return QUrl(c.callback); };
    const data::AuthFailure f = failure(notifier().signInWithGoogle());
    EXPECT_EQ(data::authFailName(f.kind()), data::authFailName(c.kind)) << c.callback;
    EXPECT_EQ(f.cause().toString(), c.cause) << c.callback;
    // A failed callback must also clear the pending flow, so that nothing of it is left for a
    // later link to complete.
    EXPECT_FALSE(auth->hasPendingFlow(backend::AuthFlow::oauth)) << c.callback;
  }
  EXPECT_TRUE(fake->requestsTo("/auth/v1/token").isEmpty());
}

TEST_F(AuthAppTest, CancelAndTheTenMinuteLimit) {
  // The user presses Cancel while the browser is open.
  auto pending = [&]() -> QCoro::Task<void> { co_await notifier().signInWithGoogle(); };
  std::optional<data::AuthFailure> result;
  // Keeps the failure in result instead of throwing. A QCoro task starts at once and runs to its
  // first suspension, so the session is already waiting when run returns. The lambdas need names
  // because their coroutines read the captures through them after being suspended.
  auto run = [&]() -> QCoro::Task<void> {
    try {
      co_await pending();
    } catch (const data::AuthFailure& f) {
      result = f;
    }
  };
  auto first = run();
  EXPECT_TRUE(session->isWaiting());
  session->cancel();
  QCoreApplication::processEvents();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->kind(), AuthFail::cancelled);
  EXPECT_FALSE(auth->hasPendingFlow(backend::AuthFlow::oauth));

  // Nobody comes back: cancelled after 10 minutes.
  result.reset();
  auto second = run();
  // One millisecond short of the limit nothing may have ended. The next one reaches it exactly, so
  // the limit itself already counts as over.
  clock.advance(services::LinkAuthSession::kTimeLimitMs - 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(result.has_value());
  clock.advance(1);
  QCoreApplication::processEvents();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->kind(), AuthFail::cancelled);
  EXPECT_FALSE(current().user.has_value());
}

TEST_F(AuthAppTest, NaverNeedsItsOwnStateAndAToken) {
  QStringList states;
  // Sets the browser's answer to a callback with the given fragment and notes the state of each
  // start. The fragment function is copied because the answer runs after this call has returned.
  auto naver = [&](std::function<QString(const QString& state)> fragment) {
    browser.answer = [&states, fragment](const QUrl& start) {
      const QString state = QUrlQuery(start).queryItemValue("state");
      states << state;
      QUrl back("quillet://oauth");
      back.setFragment(fragment(state), QUrl::StrictMode);
      return back;
    };
  };
  // A valid token, so the wrong-state case can fail only for its state. It has to stay unused
  // until the sign-in at the end.
  const QString token = fakeAuth->issueRefreshToken("nara@example.org");
  // A missing token gives the same cause as a wrong state. Errors are looked at before the state:
  // email_exists comes back without one and still yields userExists.
  const struct {
    const char* name;
    std::function<QString(const QString&)> fragment;
    AuthFail kind;
    const char* cause;
  } failing[] = {
      {"wrong state", [&](const QString&) { return "state=0123&refresh_token=" + token; },
       AuthFail::generic, "naver-state"},
      {"no token", [](const QString& s) { return "state=" + s; }, AuthFail::generic, "naver-state"},
      {"cancelled", [](const QString& s) { return "error=cancelled&state=" + s; },
       AuthFail::cancelled, "cancelled"},
      {"email in use", [](const QString&) { return QString("error=email_exists"); },
       AuthFail::userExists, "email_exists"},
      {"email missing", [](const QString&) { return QString("error=email_required"); },
       AuthFail::emailRequired, "email_required"},
      {"other", [](const QString&) { return QString("error=boom"); }, AuthFail::generic, "boom"},
  };
  for (const auto& c : failing) {
    naver(c.fragment);
    const data::AuthFailure f = failure(notifier().signInWithNaver());
    EXPECT_EQ(data::authFailName(f.kind()), data::authFailName(c.kind)) << c.name;
    EXPECT_EQ(f.cause().toString(), c.cause) << c.name;
  }
  EXPECT_TRUE(fake->requestsTo("/auth/v1/token").isEmpty());  // no token was tried

  naver([&](const QString& s) { return "state=" + s + "&refresh_token=" + token; });
  wait(notifier().signInWithNaver());
  EXPECT_EQ(current().user->email, "nara@example.org");
  const QUrl start = browser.opened.last();
  EXPECT_EQ(start.toString(QUrl::RemoveQuery), fake->url() + "/functions/v1/naver-auth");
  EXPECT_EQ(QUrlQuery(start).queryItemValue("start"), "1");
  QRegularExpression hex("^[0-9a-f]{24}$");
  for (const QString& s : states) EXPECT_TRUE(hex.match(s).hasMatch()) << s.toStdString();
  // Six failed attempts and one success make seven states, and a set of the same size means that
  // none was repeated.
  EXPECT_EQ(QSet<QString>(states.begin(), states.end()).size(), states.size());
}

}  // namespace
}  // namespace authapp
