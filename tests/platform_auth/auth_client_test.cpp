// E-mail accounts, the reset link and OAuth against the fake auth service.
#include <QUrlQuery>

#include "auth_fixture.h"
#include "platform/backend/pkce.h"

namespace authtest {
namespace {

TEST(Pkce, ChallengeIsS256OfTheVerifier) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(backend::pkce::challengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const QString a = backend::pkce::newVerifier(), b = backend::pkce::newVerifier();
  // The shortest verifier PKCE allows, and the length of 32 bytes in base64url without padding:
  // 256 bits / 6, rounded up.
  EXPECT_EQ(a.size(), 43);
  EXPECT_NE(a, b);
}

TEST(AuthConfig, SessionKeyNamesTheHostsFirstLabel) {
  EXPECT_EQ(backend::Config::authStorageKey("https://abcd.example.co"), "sb-abcd-auth-token");
  EXPECT_EQ(backend::Config::authStorageKey("http://127.0.0.1:54321/"), "sb-127-auth-token");
}

TEST_F(AuthTest, EmailOperationsAndTheirFailures) {
  fake.addUser("known@example.org", "password-1");
  fake.addUser("new@example.org", "password-1", /*confirmed=*/false);
  struct Case {
    const char* name;
    // A QCoro task starts running as soon as it is made, so the table holds functions: a request
    // goes out only when the loop reaches its row.
    std::function<QCoro::Task<void>()> op;
    std::optional<int> status;
    const char* code;
  };
  // The strings are taken by value because a coroutine copies such parameters into its frame,
  // where they outlive the call; references could dangle after the first suspension. Dropping the
  // result lets sign-in and sign-up share Task<void>.
  auto signIn = [this](QString e, QString p) -> QCoro::Task<void> {
    co_await auth->signInWithPassword(e, p);
  };
  auto signUp = [this](QString e, QString p) -> QCoro::Task<void> { co_await auth->signUp(e, p); };
  const Case cases[] = {
      {"wrong password", [&] { return signIn("known@example.org", "nope-nope"); }, 400,
       "invalid_credentials"},
      {"unknown address", [&] { return signIn("who@example.org", "password-1"); }, 400,
       "invalid_credentials"},
      {"unconfirmed", [&] { return signIn("new@example.org", "password-1"); }, 400,
       "email_not_confirmed"},
      {"weak sign-up", [&] { return signUp("x@example.org", "short"); }, 422, "weak_password"},
  };
  for (const Case& c : cases) {
    const backend::AuthError e = failure(c.op());
    EXPECT_EQ(e.status(), c.status) << c.name;
    EXPECT_EQ(e.code(), c.code) << c.name;
  }
  // Checked after all rows: no failed attempt may leave a session or send an event.
  EXPECT_FALSE(auth->currentSession().has_value());
  EXPECT_TRUE(eventKinds().isEmpty());
}

TEST_F(AuthTest, SignUpTellsAnExistingAddressByItsEmptyIdentities) {
  fake.addUser("known@example.org", "password-1");
  // A known address does not make the call fail. It answers with a user, as for a new account, and
  // only hasIdentities tells the two apart, so a caller has to look at it.
  const backend::SignUpResult existing = wait(auth->signUp("known@example.org", "password-2"));
  ASSERT_TRUE(existing.user.has_value());
  EXPECT_FALSE(existing.hasIdentities);

  const backend::SignUpResult fresh = wait(auth->signUp("fresh@example.org", "password-2"));
  EXPECT_TRUE(fresh.hasIdentities);
  EXPECT_FALSE(fresh.session.has_value());  // the address must be confirmed first
  const Json body = server.requestsTo("/auth/v1/signup").last().json();
  // The whole body is compared, so an extra field would fail as well as a missing one.
  EXPECT_EQ(body, (Json{{"email", "fresh@example.org"}, {"password", "password-2"}}));

  wait(auth->resendSignUp("fresh@example.org"));
  EXPECT_EQ(fake.resendCount("fresh@example.org"), 1);
  EXPECT_EQ(server.lastRequest()->json()["type"], "signup");
}

TEST_F(AuthTest, PasswordSignInKeepsTheSessionUnderTheHostKey) {
  const backend::Session s = signIn();
  EXPECT_EQ(eventKinds(), QList<Event>{Event::signedIn});
  EXPECT_EQ(s.user.email, "ann@example.org");
  EXPECT_EQ(s.user.appMetadata.value("provider", ""), "email");
  ASSERT_TRUE(storage.values.contains("sb-127-auth-token"));
  // The stored value must hold the refresh token; without it a session read back later could not
  // be renewed.
  EXPECT_TRUE(storage.values["sb-127-auth-token"].contains(fake.lastRefreshToken()));
  // The token endpoint is asked with the anonymous key only.
  EXPECT_EQ(server.lastRequest()->header("authorization"), "Bearer anon-key");
  EXPECT_EQ(server.lastRequest()->queryValue("grant_type"), "password");
}

// The e-mail and password of a sign-in, and a refresh token, never follow a redirect away.
TEST_F(AuthTest, TokenRedirectedToAnotherOriginSendsNothingThere) {
  fakebackend::FakeBackend foreign;
  ASSERT_TRUE(foreign.listen());
  fake.addUser("ann@example.org", "password-1");
  // After 301 or 302 an HTTP client may repeat a POST as a GET, while 307 and 308 ask for the same
  // method and body again. Both kinds must end as a failure.
  for (const int status : {301, 302, 307, 308}) {
    fakebackend::ScriptedAnswer moved;
    moved.status = status;
    moved.headers = {{"Location", (foreign.url() + "/auth/v1/token?grant_type=password").toUtf8()}};
    server.script("POST", "/auth/v1/token", moved);
    failure(auth->signInWithPassword("ann@example.org", "password-1"));
    EXPECT_FALSE(auth->currentSession().has_value()) << status;
  }
  // Each scripted answer serves one request and the four are used up, so this sign-in gets the
  // normal reply. It gives refreshSession below a token that a followed redirect would carry away.
  const backend::Session s = signIn();
  fakebackend::ScriptedAnswer moved;
  moved.status = 307;
  moved.headers = {{"Location", (foreign.url() + "/auth/v1/token").toUtf8()}};
  server.script("POST", "/auth/v1/token", moved);
  failure(auth->refreshSession());
  // Covers all five redirects at once: the other server must not have seen any request, not even
  // one without a body.
  EXPECT_TRUE(foreign.requests().isEmpty());
}

TEST_F(AuthTest, ResetLinkOpensARecoverySession) {
  fake.addUser("ann@example.org", "password-1");
  wait(auth->resetPasswordForEmail("ann@example.org", "quillet://login-callback"));
  const fakebackend::Request sent = server.requestsTo("/auth/v1/recover").last();
  EXPECT_EQ(sent.queryValue("redirect_to"), "quillet://login-callback");
  EXPECT_EQ(sent.json()["code_challenge_method"], "s256");
  // The verifier behind the challenge stays with the client as a pending flow. The code in the
  // link can be exchanged only together with it.
  EXPECT_TRUE(auth->hasPendingFlow(backend::AuthFlow::recovery));

  const QUrl link = fake.lastResetLink("ann@example.org").value();
  EXPECT_TRUE(backend::Auth::isCallbackLink(link));
  auth->handleLink(link);
  // handleLink only starts the exchange, so the session may be read only after the event has come.
  ASSERT_TRUE(events->wait(5000));
  EXPECT_EQ(eventKinds(), QList<Event>{Event::passwordRecovery});
  EXPECT_EQ(auth->currentUser()->email, "ann@example.org");
  EXPECT_FALSE(auth->hasPendingFlow(backend::AuthFlow::recovery));

  // The same link again: nothing waits for it any more.
  QSignalSpy failed(auth.get(), &backend::Auth::linkFailed);
  // The first visit used up the verifier. The failure is reported within this call, before any
  // request, which is why the count is read without waiting and the token endpoint still shows a
  // single request.
  auth->handleLink(link);
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(server.requestsTo("/auth/v1/token").size(), 1);

  wait(auth->updatePassword("password-2"));
  EXPECT_EQ(fake.passwordOf("ann@example.org"), "password-2");
  EXPECT_EQ(eventKinds().last(), Event::userUpdated);
}

TEST_F(AuthTest, LinksThatMustNotSignIn) {
  fake.addUser("ann@example.org", "password-1");
  QSignalSpy failed(auth.get(), &backend::Auth::linkFailed);
  // The last row has the right host but the wrong scheme, so the host alone does not make a
  // callback link.
  const struct {
    const char* link;
    int failures;  // linkFailed reports
  } cases[] = {
      {"quillet://login-callback?code=made-up", 1},                    // no reset pending
      {"quillet://login-callback#access_token=a&refresh_token=b", 0},  // tokens: dropped
      {"quillet://oauth?code=made-up", 0},  // belongs to a browser sign-in
      {"quillet://login-callback#error=access_denied&error_code=otp_expired"
       "&error_description=Email+link+is+invalid+or+has+expired",
       1},
      {"https://login-callback/?code=x", 0},
  };
  int expected = 0;
  for (const auto& c : cases) {
    auth->handleLink(QUrl(c.link));
    // One spy sees all the links, so its count is compared with a running total and not with the
    // figure of the row.
    expected += c.failures;
    EXPECT_EQ(failed.count(), expected) << c.link;
  }
  // Gives queued work a chance to run, so that a request started by one of these links could show
  // up before the checks.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server.requestsTo("/auth/v1/token").isEmpty());
  EXPECT_FALSE(auth->currentSession().has_value());
}

TEST_F(AuthTest, ExpiredResetLinkIsReported) {
  fake.addUser("ann@example.org", "password-1");
  wait(auth->resetPasswordForEmail("ann@example.org", "quillet://login-callback"));
  fake.expireCodes();
  QSignalSpy failed(auth.get(), &backend::Auth::linkFailed);
  auth->handleLink(fake.lastResetLink("ann@example.org").value());
  // QSignalSpy::wait notices only signals sent while it runs. It fits here because the refusal
  // arrives later, unlike a link with no pending flow, which fails inside handleLink.
  ASSERT_TRUE(failed.wait(5000));
  EXPECT_FALSE(auth->currentSession().has_value());
  EXPECT_TRUE(eventKinds().isEmpty());
}

TEST_F(AuthTest, OAuthKeepsItsOwnVerifierBesideAPendingReset) {
  fake.addUser("ann@example.org", "password-1");
  // Left pending while the OAuth flow runs, so two verifiers exist at once. With a single shared
  // slot, the second flow would overwrite the first and the reset link at the end would fail.
  wait(auth->resetPasswordForEmail("ann@example.org", "quillet://login-callback"));
  const QUrl start =
      auth->oauthSignInUrl("google", "quillet://oauth", {{"prompt", "select_account"}});
  const QUrlQuery q(start);
  EXPECT_EQ(start.path(), "/auth/v1/authorize");
  QStringList keys;
  for (const auto& [k, v] : q.queryItems()) keys << k;
  // Compared as an ordered list: the caller's own parameter, prompt, stands after redirect_to and
  // before the PKCE ones.
  EXPECT_EQ(keys, (QStringList{"provider", "redirect_to", "prompt", "flow_type", "code_challenge",
                               "code_challenge_method"}));
  // The address is percent-encoded inside the query; without FullyDecoded, delimiters such as ://
  // may come back still encoded.
  EXPECT_EQ(q.queryItemValue("redirect_to", QUrl::FullyDecoded), "quillet://oauth");
  EXPECT_EQ(q.queryItemValue("flow_type"), "pkce");

  const QUrl back = fake.authorize(start, "gina@example.org");
  const QString code = QUrlQuery(back).queryItemValue("code");
  wait(auth->exchangeCodeForSession(code));
  EXPECT_EQ(auth->currentUser()->email, "gina@example.org");
  EXPECT_FALSE(auth->hasPendingFlow(backend::AuthFlow::oauth));
  // A second code for the same flow has no verifier left.
  EXPECT_EQ(failure(auth->exchangeCodeForSession(code)).code(), "flow_state_not_found");

  // The reset link still completes with its own verifier.
  auth->handleLink(fake.lastResetLink("ann@example.org").value());
  ASSERT_TRUE(events->wait(5000));
  // The recovery replaces the OAuth session directly, with no signedOut event in between.
  EXPECT_EQ(eventKinds(), (QList<Event>{Event::signedIn, Event::passwordRecovery}));
  EXPECT_EQ(auth->currentUser()->email, "ann@example.org");
}

TEST_F(AuthTest, UpdatePasswordFailures) {
  signIn();
  EXPECT_EQ(failure(auth->updatePassword("password-1")).code(), "same_password");
  EXPECT_EQ(failure(auth->updatePassword("short")).code(), "weak_password");
  fake.expireAccessTokens();  // the server refuses the session before the client expects it
  const backend::AuthError e = failure(auth->updatePassword("password-3"));
  // The refusal reaches the caller as it is, not hidden behind a silent renewal and a second try.
  EXPECT_EQ(e.status(), 401);
  EXPECT_EQ(e.code(), "bad_jwt");
  EXPECT_EQ(fake.passwordOf("ann@example.org"), "password-1");
}

TEST_F(AuthTest, SignOutForgetsHereAndAsksTheServer) {
  const backend::Session s = signIn();
  wait(auth->signOut());
  EXPECT_EQ(eventKinds().last(), Event::signedOut);
  EXPECT_FALSE(storage.values.contains(config.sessionKey));
  const fakebackend::Request r = *server.lastRequest();
  EXPECT_EQ(r.path, "/auth/v1/logout");
  // s was taken before signOut, so its token can still be compared after the client has forgotten
  // the session. The logout request has to carry this token, not the anonymous key, to name the
  // session to end.
  EXPECT_EQ(r.header("authorization"), "Bearer " + s.accessToken);
  // Offline: still signed out here, no failure.
  signIn();
  server.dropNext(1);
  wait(auth->signOut());
  EXPECT_FALSE(auth->currentSession().has_value());
}

}  // namespace
}  // namespace authtest
