// AuthNotifier: e-mail accounts, reset through the link, guest mode, state from events.
#include <QSignalSpy>
#include <QUrlQuery>

#include "auth_app_fixture.h"

namespace authapp {
namespace {

// Drives the accounts notifier through the fixture's auth client against the fake auth service,
// and judges the outcome by the state, the recorded requests and the notice counters. Operations
// the test starts itself are run to their end with wait, or with failure when they must throw.
// Changes that begin elsewhere, such as a delivered link or a refused refresh, arrive as events,
// so those tests set up a signal spy or poll until the state has turned. Time moves only when a
// test advances the fake clock.
TEST_F(AuthAppTest, StartsFromTheKeptSessionAndTheGuestPreference) {
  EXPECT_EQ(current(), data::AuthState{});
  EXPECT_FALSE(current().canBrowse());
  wait(store->setBool("guest", true));
  // The reads above have already built the notifier in the harness's container. A new container
  // builds it again, as a new start would, over the same client and preference file, and so picks
  // up the flag.
  container = std::make_unique<state::Container>(
      std::vector<state::Override>{data::authClientProvider.overrideWithValue(auth.get()),
                                   data::prefsProvider.overrideWithValue(store.get())});
  EXPECT_TRUE(current().guest);
  EXPECT_TRUE(current().canBrowse());
}

TEST_F(AuthAppTest, EmailSignInAndItsFailures) {
  // Both accounts have the same password, so the second case fails for the missing confirmation
  // alone and the first for the password alone.
  fakeAuth->addUser("ann@example.org", "password-1");
  fakeAuth->addUser("new@example.org", "password-1", /*confirmed=*/false);
  const struct {
    const char* email;
    const char* password;
    AuthFail kind;
  } failing[] = {
      {"ann@example.org", "wrong-pass", AuthFail::invalidCredentials},
      {"new@example.org", "password-1", AuthFail::emailNotConfirmed},
  };
  for (const auto& c : failing) {
    EXPECT_EQ(failure(notifier().signInWithEmail(c.email, c.password)).kind(), c.kind) << c.email;
  }
  EXPECT_FALSE(current().user.has_value());

  wait(notifier().signInWithEmail("  ann@example.org ", "password-1"));
  // The recorded body shows that the spaces were trimmed before sending, not by the service.
  EXPECT_EQ(fake->requestsTo("/auth/v1/token").last().json()["email"], "ann@example.org");
  ASSERT_TRUE(current().user.has_value());
  EXPECT_EQ(current().user->email, "ann@example.org");
  EXPECT_FALSE(current().recovery);
}

TEST_F(AuthAppTest, SignUpResendAndAnExistingAddress) {
  fakeAuth->addUser("ann@example.org", "password-1");
  const data::AuthFailure exists =
      failure(notifier().signUpWithEmail("ann@example.org", "password-9"));
  EXPECT_EQ(exists.kind(), AuthFail::userExists);
  EXPECT_TRUE(exists.cause().isNone());
  EXPECT_EQ(failure(notifier().signUpWithEmail("bob@example.org", "short")).kind(),
            AuthFail::weakPassword);

  wait(notifier().signUpWithEmail(" bob@example.org", "password-9"));
  const Json body = fake->requestsTo("/auth/v1/signup").last().json();
  // Comparing the whole body also proves that nothing but the address and the password is sent.
  EXPECT_EQ(body, (Json{{"email", "bob@example.org"}, {"password", "password-9"}}));
  EXPECT_FALSE(current().user.has_value());  // confirmation first

  wait(notifier().resendVerification(" bob@example.org "));
  EXPECT_EQ(fakeAuth->resendCount("bob@example.org"), 1);

  fakebackend::ScriptedAnswer limited;
  limited.status = 429;
  limited.body = {{"code", 429},
                  {"error_code", "over_email_send_rate_limit"},
                  {"msg", "email rate limit exceeded"}};
  fake->script("POST", "/auth/v1/resend", limited);
  // A rate limit has no kind of its own and ends as generic. The dropped requests below bring no
  // answer at all, which is what makes them a network failure.
  EXPECT_EQ(failure(notifier().resendVerification("bob@example.org")).kind(), AuthFail::generic);
  fake->dropNext(2);
  EXPECT_EQ(failure(notifier().resendVerification("bob@example.org")).kind(), AuthFail::network);
}

TEST_F(AuthAppTest, ResetLinkLeadsToRecoveryThenANewPassword) {
  fakeAuth->addUser("ann@example.org", "password-1");
  // The reset has to be asked for first: it stores the verifier that the code in the mailed link
  // is exchanged with.
  wait(notifier().resetPassword(" ann@example.org "));
  const auto sent = fake->requestsTo("/auth/v1/recover").last();
  EXPECT_EQ(sent.queryValue("redirect_to"), "quillet://login-callback");
  EXPECT_EQ(sent.json()["email"], "ann@example.org");

  // The mail's link reaches the app from the browser.
  QSignalSpy changes(auth.get(), &backend::Auth::authStateChange);
  links.deliver(fakeAuth->lastResetLink("ann@example.org").value());
  // QSignalSpy::wait counts only a signal that arrives while it waits, so this also shows that the
  // exchange finishes after deliver has returned.
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_TRUE(current().recovery);
  EXPECT_FALSE(current().guest);
  EXPECT_EQ(current().user->email, "ann@example.org");

  // The link has signed the user in and set recovery. The new password clears recovery and must
  // leave the user signed in.
  wait(notifier().updatePassword("password-2"));
  EXPECT_FALSE(current().recovery);
  EXPECT_TRUE(current().user.has_value());
  EXPECT_EQ(fakeAuth->passwordOf("ann@example.org"), "password-2");
}

TEST_F(AuthAppTest, NewPasswordFailures) {
  signIn();
  // signIn gave the account this very password, so the service refuses it as unchanged.
  EXPECT_EQ(failure(notifier().updatePassword("password-1")).kind(), AuthFail::samePassword);
  fakeAuth->expireAccessTokens();  // the server no longer takes the session
  const data::AuthFailure refused = failure(notifier().updatePassword("password-2"));
  EXPECT_EQ(refused.kind(), AuthFail::sessionExpired);
  EXPECT_TRUE(refused.cause().toString().contains("401"));  // what the screen checks
}

TEST_F(AuthAppTest, ExpiredOrStaleLinksShowTheNoticeAndKeepTheState) {
  fakeAuth->addUser("ann@example.org", "password-1");
  wait(notifier().resetPassword("ann@example.org"));
  fakeAuth->expireCodes();
  QSignalSpy failed(auth.get(), &backend::Auth::linkFailed);
  links.deliver(fakeAuth->lastResetLink("ann@example.org").value());
  ASSERT_TRUE(failed.wait(5000));
  links.deliver(QUrl("quillet://login-callback?code=never-asked-for"));
  // One notice for each link. Nothing waits after the second deliver, so a code that no reset
  // asked for must be turned down within that call.
  EXPECT_EQ(expiredNotices, 2);
  EXPECT_EQ(current(), data::AuthState{});
}

TEST_F(AuthAppTest, GuestModeAndAServiceSignOut) {
  notifier().continueAsGuest();
  EXPECT_TRUE(current().guest);
  EXPECT_TRUE(current().canBrowse());
  EXPECT_EQ(store->getBool("guest"), true);

  signIn();  // a guest who signs in keeps the flag until sign-out
  EXPECT_TRUE(current().guest);
  EXPECT_TRUE(current().user.has_value());

  // The client gives up the session by itself (refresh refused): back to guest.
  fakeAuth->revokeRefreshTokens();
  QSignalSpy changes(auth.get(), &backend::Auth::authStateChange);
  // One hour, 3,600,000 ms, makes the client renew its token. The refresh tokens have to be
  // revoked before this step, or the renewal would succeed and the user would stay.
  clock.advance(3600 * 1000);
  ASSERT_TRUE(changes.wait(5000));
  EXPECT_FALSE(current().user.has_value());
  EXPECT_TRUE(current().guest);
}

TEST_F(AuthAppTest, LinksBesideSignInGoToTheShell) {
  QList<QUrl> shell;
  // This link has to be held until a handler is set, and then handed over ahead of later ones, as
  // the order in the list below shows.
  links.deliver(QUrl("quillet://open/ranking"));  // before the shell is there
  dispatcher->onAppLink([&](const QUrl& link) { shell.append(link); });
  links.deliver(QUrl("quillet://event/abc"));
  // Neither sign-in link belongs to a running flow: the first brings a code nobody waits for, the
  // second ready-made tokens. Both are dropped without reaching the shell.
  links.deliver(QUrl("quillet://oauth?code=x"));
  links.deliver(QUrl("quillet://login-callback#access_token=a&refresh_token=b"));
  EXPECT_EQ(shell, (QList<QUrl>{QUrl("quillet://open/ranking"), QUrl("quillet://event/abc")}));
  // Gives work queued by the deliveries a turn, so the check below does not merely look too early.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fake->requestsTo("/auth/v1/token").isEmpty());
}

// A call refused for want of a signed-in caller asks for a refresh; only a refresh the
// service refuses ends the session, told once however many calls were refused.
TEST_F(AuthAppTest, ARefusedCallEndsTheSessionOnlyWhenItCannotBeRenewed) {
  struct Case {
    const char* what;
    bool refreshRefused;
  };
  const Case cases[] = {{"token merely expired", false}, {"session gone", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    signIn();
    sessionNotices = 0;
    const QString token = auth->currentSession()->accessToken;
    if (c.refreshRefused) fakeAuth->revokeRefreshTokens();
    // The same refusal answers both calls of the loop below. The second call is there to show that
    // one lost session is told once, not once per refused call.
    fake->script("POST", "/rest/v1/rpc/my_tracking",
                 {.status = 400,
                  .body = Json{{"code", "P0001"}, {"message", "login_required"}},
                  .count = 2});
    for (int i = 0; i < 2; ++i) {
      try {
        wait(auth->client().rpc("my_tracking"));
      } catch (const backend::BackendError&) {
      }
    }
    // The renewal runs behind the refused calls, so each case waits for its own end: the user
    // gone, or a session with another access token than before.
    ASSERT_TRUE(testsupport::spinUntil([&] {
      return c.refreshRefused
                 ? !current().user.has_value()
                 : auth->currentSession() && auth->currentSession()->accessToken != token;
    }));
    EXPECT_EQ(sessionNotices, c.refreshRefused ? 1 : 0);
    EXPECT_EQ(current().user.has_value(), !c.refreshRefused);
    // The stored session must share the fate of the one in memory, or the next start would bring
    // back a session the service has refused.
    EXPECT_EQ(secrets->get(auth->client().config().sessionKey).has_value(), !c.refreshRefused);
    fake->clearScripts();
  }
}

}  // namespace
}  // namespace authapp
