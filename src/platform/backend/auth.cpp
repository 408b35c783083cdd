/*
 * Signs users in and out against the auth endpoints and keeps the session fresh. Requests go
 * through call(), which adds the path prefix and turns backend errors into AuthError. An answer
 * with tokens becomes a Session in sessionFrom(), and publish() then stores it in the client, sets
 * the refresh timer and emits the event, in that order. Refreshes of the kept session run in
 * doRefresh(), with refreshing_ marking one under way and refreshSettled waking those who wait.
 * Link flows store a verifier first, which exchangeCodeForSession() later uses up.
 */
#include "platform/backend/auth.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>
#include <QUrlQuery>
#include <algorithm>
#include <climits>

#include "platform/backend/pkce.h"
#include "platform/json/json.h"
#include "platform/services/debug_log.h"

namespace backend {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kAuthPath = "/auth/v1";

// Statuses 502 to 504 come from a gateway in front of the service and are marked as worth another
// try.
AuthError toAuthError(const BackendError& e) {
  const int s = e.status();
  return AuthError(e.message(), s, e.code(), s >= 502 && s <= 504);
}

// Query pairs and fragment pairs of a link, in that order.
QList<QPair<QString, QString>> linkPairs(const QUrl& link) {
  QList<QPair<QString, QString>> pairs = QUrlQuery(link.query()).queryItems(QUrl::FullyDecoded);
  pairs += QUrlQuery(link.fragment()).queryItems(QUrl::FullyDecoded);
  return pairs;
}

// The first match wins, so a query value beats the same key in the fragment. A missing key and an
// empty value look alike here; hasPair() tells them apart.
QString pairValue(const QList<QPair<QString, QString>>& pairs, const QString& key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return v;
  }
  return {};
}

bool hasPair(const QList<QPair<QString, QString>>& pairs, const QString& key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return true;
  }
  return false;
}

}  // namespace

// The client and the clock are held by reference and must outlive this object. The storage may be
// null: then no verifier is kept and no code can be exchanged.
Auth::Auth(Client& client, SessionStorage* storage, services::Clock& clock, QObject* parent)
    : QObject(parent), client_(client), storage_(storage), clock_(clock) {
  // A refused call may only mean an expired token: a refresh tells whether the session is
  // gone. Calls refused with an older token, or while a refresh runs, change nothing.
  connect(&client_, &Client::sessionRefused, this, [this](const QString& token) {
    const auto& s = currentSession();
    if (!s || s->accessToken != token || refreshing_) return;
    refreshInBackground();
  });
}

Auth::~Auth() = default;

qint64 Auth::nowSecs() const { return clock_.nowMicros() / 1'000'000; }

std::optional<User> Auth::currentUser() const {
  if (const auto& s = currentSession()) return s->user;
  return std::nullopt;
}

QCoro::Task<void> Auth::initialize(int waitMs) {
  co_await client_.initialize();
  const auto& s = currentSession();
  // With a margin of 60, a session expiring at 1000 is refreshed from 940 on. An expiry of 0 or
  // less counts as unknown and starts no refresh.
  if (s && s->expiresAt > 0 && s->expiresAt - kRefreshMarginSecs <= nowSecs()) {
    refreshInBackground();
    // The refresh runs at once up to its first wait. If it has already ended, for example because
    // there is no refresh token, there is nothing to wait for.
    if (refreshing_) {
      QPointer<Auth> self(this);
      auto limit = clock_.singleShot(waitMs, [this] { emit startupWaitOver(); });
      // The time limit and the end of the refresh both raise startupWaitOver, so the single wait
      // below ends with whichever comes first.
      const auto link = connect(this, &Auth::refreshSettled, this, &Auth::startupWaitOver);
      co_await qCoro(this, &Auth::startupWaitOver);
      // This object may have been destroyed during the wait; members must not be touched then.
      if (!self) co_return;
      disconnect(link);
    }
  } else {
    scheduleRefresh();
  }
  // After a timeout this still carries the old session, and the refresh reports its own event
  // later. A refresh that ended in time has sent its event before this one.
  emit authStateChange(AuthChangeEvent::initialSession, currentSession());
}

// The request is taken by value, as are the arguments of the other coroutines here: a reference
// could dangle once the caller's expression ends. "/token" is sent as "/auth/v1/token".
QCoro::Task<Json> Auth::call(HttpRequest request) {
  request.path = kAuthPath + request.path;
  if (request.maxBytes == 0) request.maxBytes = client_.config().limits.auth;
  try {
    co_return co_await client_.send(std::move(request));
  } catch (const BackendError& e) {
    throw toAuthError(e);
  }
}

Session Auth::sessionFrom(const Json& answer) const {
  Json value = answer;
  // Turns a lifetime into a point in time on the local clock: at 1000, an expires_in of 3600 gives
  // 4600. An expires_at in the answer is left as it is.
  if (value.is_object() && !value.contains("expires_at")) {
    if (const auto in = json::optionalWhole(value, "expires_in")) {
      value["expires_at"] = nowSecs() + *in;
    }
  }
  try {
    return Session::fromJson(value);
  } catch (const json::Error& e) {
    // Status 500 matters to doRefresh(): an answer that cannot be read leads to a retry and does
    // not drop the session.
    throw AuthError(QString("unexpected session answer: ") + e.what(), 500, "bad_answer");
  }
}

// The client gets the session before the timer is set, because scheduleRefresh() reads it from
// there, and before the event, so listeners already find it current.
void Auth::publish(AuthChangeEvent event, std::optional<Session> session) {
  if (session) client_.setSession(session);
  scheduleRefresh();
  emit authStateChange(event, session);
}

// Only fetches a session; the caller publishes it, as the fitting event differs by grant.
QCoro::Task<Session> Auth::tokenRequest(QString grantType, Json body) {
  HttpRequest r;
  r.method = "POST";
  r.path = "/token";
  r.query = {{"grant_type", grantType}};
  r.body = std::move(body);
  // Only the anonymous key: the token endpoints must not see an old access token.
  r.headers = {{"Authorization", "Bearer " + client_.config().anonKey.toUtf8()}};
  const Json answer = co_await call(std::move(r));
  co_return sessionFrom(answer);
}

QCoro::Task<SignUpResult> Auth::signUp(QString email, QString password) {
  HttpRequest r;
  r.method = "POST";
  r.path = "/signup";
  r.body = Json{{"email", json::toStd(email)}, {"password", json::toStd(password)}};
  const Json answer = co_await call(std::move(r));
  SignUpResult result;
  if (!answer.is_object()) co_return result;
  // With a session in the answer the user sits under "user"; otherwise the answer itself is the
  // user. One without an id leaves result.user empty.
  const Json* user = answer.contains("access_token") ? json::field(answer, "user") : &answer;
  if (user && user->is_object() && user->contains("id")) {
    try {
      result.user = User::fromJson(*user);
    } catch (const json::Error& e) {
      throw AuthError(QString("unexpected sign-up answer: ") + e.what(), 500, "bad_answer");
    }
    const Json* ids = json::field(*user, "identities");
    result.hasIdentities = ids && ids->is_array() && !ids->empty();
  }
  if (answer.contains("access_token")) {
    result.session = sessionFrom(answer);
    publish(AuthChangeEvent::signedIn, result.session);
  }
  co_return result;
}

QCoro::Task<Session> Auth::signInWithPassword(QString email, QString password) {
  // Named arguments: g++ 12 mishandles temporaries inside a co_await expression.
  const QString grant = QStringLiteral("password");
  Json body{{"email", json::toStd(email)}, {"password", json::toStd(password)}};
  Session s = co_await tokenRequest(grant, std::move(body));
  publish(AuthChangeEvent::signedIn, s);
  co_return s;
}

QCoro::Task<void> Auth::resendSignUp(QString email) {
  HttpRequest r;
  r.method = "POST";
  r.path = "/resend";
  r.body = Json{{"type", "signup"}, {"email", json::toStd(email)}};
  co_await call(std::move(r));
}

QCoro::Task<void> Auth::resetPasswordForEmail(QString email, QString redirectTo) {
  // Kept before the mail is asked for, and replaces the verifier of an earlier reset. Only its
  // challenge is sent; the verifier itself follows with the code.
  const QString verifier = newVerifier(AuthFlow::recovery);
  HttpRequest r;
  r.method = "POST";
  r.path = "/recover";
  r.query = {{"redirect_to", redirectTo}};
  r.body = Json{{"email", json::toStd(email)},
                {"code_challenge", json::toStd(pkce::challengeOf(verifier))},
                {"code_challenge_method", "s256"}};
  co_await call(std::move(r));
}

// Sends nothing: the request object serves only to encode the query. The caller opens the address.
QUrl Auth::oauthSignInUrl(const QString& provider, const QString& redirectTo,
                          const QList<QPair<QString, QString>>& extra) {
  const QString verifier = newVerifier(AuthFlow::oauth);
  HttpRequest r;
  r.query = {{"provider", provider}, {"redirect_to", redirectTo}};
  r.query += extra;
  using Pair = QPair<QString, QString>;
  r.query.append(Pair("flow_type", "pkce"));
  r.query.append(Pair("code_challenge", pkce::challengeOf(verifier)));
  r.query.append(Pair("code_challenge_method", "s256"));
  QUrl url(client_.config().url + kAuthPath + "/authorize");
  // The query is already percent-encoded, so strict mode takes it as it stands and does not try to
  // repair it.
  url.setQuery(QString::fromLatin1(r.encodedQuery()), QUrl::StrictMode);
  return url;
}

// A session key "app" gives "app-code-verifier-oauth" and "app-code-verifier-recovery".
QString Auth::verifierKey(AuthFlow flow) const {
  return client_.config().sessionKey + "-code-verifier-" +
         (flow == AuthFlow::recovery ? "recovery" : "oauth");
}

QStringList Auth::storageKeys() const {
  return {client_.config().sessionKey, verifierKey(AuthFlow::oauth),
          verifierKey(AuthFlow::recovery)};
}

QString Auth::newVerifier(AuthFlow flow) {
  const QString verifier = pkce::newVerifier();
  if (storage_) storage_->set(verifierKey(flow), verifier);
  return verifier;
}

bool Auth::hasPendingFlow(AuthFlow flow) const {
  if (!storage_) return false;
  const auto v = storage_->get(verifierKey(flow));
  return v && !v->isEmpty();
}

void Auth::abandonFlow(AuthFlow flow) {
  if (storage_) storage_->remove(verifierKey(flow));
}

QCoro::Task<Session> Auth::exchangeCodeForSession(QString code, AuthFlow flow) {
  const std::optional<QString> verifier =
      storage_ ? storage_->get(verifierKey(flow)) : std::nullopt;
  if (!verifier || verifier->isEmpty()) {
    throw AuthError("no sign-in is waiting for this code", 400, "flow_state_not_found");
  }
  // Removed before the request starts, so a second call for the same flow meanwhile finds no
  // verifier and throws without asking the server.
  abandonFlow(flow);  // one code per verifier, whatever the answer
  const QString grant = QStringLiteral("pkce");
  Json body{{"auth_code", json::toStd(code)}, {"code_verifier", json::toStd(*verifier)}};
  Session s = co_await tokenRequest(grant, std::move(body));
  publish(
      flow == AuthFlow::recovery ? AuthChangeEvent::passwordRecovery : AuthChangeEvent::signedIn,
      s);
  co_return s;
}

// Touches the kept session only once the token was accepted, and reports a sign-in, not a refresh.
QCoro::Task<Session> Auth::setSessionFromRefreshToken(QString refreshToken) {
  const QString grant = QStringLiteral("refresh_token");
  Json body{{"refresh_token", json::toStd(refreshToken)}};
  Session s = co_await tokenRequest(grant, std::move(body));
  publish(AuthChangeEvent::signedIn, s);
  co_return s;
}

QCoro::Task<Session> Auth::refreshSession() {
  // Joins the refresh under way so the same refresh token is not sent twice. The caller then gets
  // whatever session is current.
  if (refreshing_) {
    QPointer<Auth> self(this);
    co_await qCoro(this, &Auth::refreshSettled);
    if (!self || !currentSession()) {
      throw AuthError("Auth session missing!", 400, "session_not_found");
    }
    co_return *currentSession();
  }
  co_return co_await doRefresh();
}

QCoro::Task<Session> Auth::doRefresh() {
  const auto& current = currentSession();
  if (!current || current->refreshToken.isEmpty()) {
    throw AuthError("Auth session missing!", 400, "session_not_found");
  }
  QPointer<Auth> self(this);
  // Set before the first wait, as initialize() and refreshSession() look at it to know whether to
  // wait for refreshSettled.
  refreshing_ = true;
  refreshTimer_.reset();
  std::exception_ptr failure;
  bool dropSession = false;
  std::optional<Session> fresh;
  const QString grant = QStringLiteral("refresh_token");
  // A copy: current refers to the client's session, which may be replaced while the request runs.
  const QString usedToken = current->refreshToken;
  Json body{{"refresh_token", json::toStd(usedToken)}};
  try {
    fresh = co_await tokenRequest(grant, std::move(body));
  } catch (const AuthError& e) {
    // Only a clear refusal ends the session: 400 drops it, while 429, 503 or an error without a
    // status keeps it for a retry.
    const int status = e.status().value_or(0);
    dropSession = !e.retryable() && status >= 400 && status < 500 && status != 429;
    // Held back so that the flag is cleared and waiting callers are woken before the error goes
    // on.
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self)
    std::rethrow_exception(failure ? failure : std::make_exception_ptr(AuthError("client gone")));
  refreshing_ = false;
  // A session taken meanwhile (a new sign-in) is not the one that failed.
  const bool sameSession = currentSession() && currentSession()->refreshToken == usedToken;
  if (fresh) {
    publish(AuthChangeEvent::tokenRefreshed, fresh);
  } else if (dropSession) {
    if (sameSession) {
      services::debugLog("auth: the kept session can no longer be refreshed");
      client_.setSession(std::nullopt);
      refreshTimer_.reset();
      emit authStateChange(AuthChangeEvent::signedOut, std::nullopt);
      emit sessionExpired();
    }
  } else {
    retryLater();
  }
  // Comes after the session and the events are settled, so those who wake up read the final state.
  emit refreshSettled();
  if (failure) std::rethrow_exception(failure);
  co_return *fresh;
}

void Auth::refreshInBackground() {
  // The object is passed as a parameter, not captured: parameters are copied into the coroutine,
  // while captures would die with the temporary lambda at its first wait.
  [](Auth* self) -> QCoro::Task<void> {
    try {
      co_await self->doRefresh();
    } catch (const std::exception& e) {
      services::debugLog(QString("auth: refresh failed: ") + e.what());
    }
  }(this);
}

void Auth::scheduleRefresh() {
  const auto& s = currentSession();
  if (!s || s->expiresAt <= 0 || s->refreshToken.isEmpty()) {
    refreshTimer_.reset();
    return;
  }
  // Expiry 4600 at time 1000 gives (4600 - 60 - 1000) * 1000 = 3540000 ms. An overdue session
  // gives 0, and one due beyond the range of int is refreshed earlier, after about 24 days.
  const qint64 dueMs = (s->expiresAt - kRefreshMarginSecs - nowSecs()) * 1000;
  const int ms = int(std::clamp<qint64>(dueMs, 0, INT_MAX));
  refreshTimer_ = clock_.singleShot(ms, [this] { refreshInBackground(); });
}

void Auth::retryLater() {
  refreshTimer_ = clock_.singleShot(kRetryMs, [this] { refreshInBackground(); });
}

QCoro::Task<User> Auth::updatePassword(QString password) {
  if (!currentSession()) throw AuthError("Auth session missing!", 400, "session_not_found");
  // No margin here: a token still valid for a few seconds is used as it is. A refresh that throws
  // ends the call before the password is sent.
  if (currentSession()->expiresAt > 0 && currentSession()->expiresAt <= nowSecs()) {
    co_await refreshSession();
  }
  HttpRequest r;
  r.method = "PUT";
  r.path = "/user";
  r.body = Json{{"password", json::toStd(password)}};
  r.headers = {{"Authorization", "Bearer " + currentSession()->accessToken.toUtf8()}};
  const Json answer = co_await call(std::move(r));
  User user;
  try {
    user = User::fromJson(answer);
  } catch (const json::Error& e) {
    throw AuthError(QString("unexpected user answer: ") + e.what(), 500, "bad_answer");
  }
  // Copied after the answer, so tokens renewed meanwhile are kept. If the session is gone by now,
  // the user is returned without an event.
  if (auto s = currentSession()) {
    s->user = user;
    publish(AuthChangeEvent::userUpdated, s);
  }
  co_return user;
}

QCoro::Task<void> Auth::signOut() {
  // Copied first, because the server call below still needs the old token after the client has
  // dropped it.
  const std::optional<Session> old = currentSession();
  refreshTimer_.reset();
  client_.setSession(std::nullopt);
  emit authStateChange(AuthChangeEvent::signedOut, std::nullopt);
  if (!old) co_return;
  HttpRequest r;
  r.method = "POST";
  r.path = "/logout";
  r.query = {{"scope", "local"}};
  r.headers = {{"Authorization", "Bearer " + old->accessToken.toUtf8()}};
  try {
    co_await call(std::move(r));
  } catch (const std::exception& e) {
    services::debugLog(QString("auth: the server did not end the session: ") + e.what());
  }
}

bool Auth::isCallbackLink(const QUrl& link) {
  if (link.scheme().compare("quillet", Qt::CaseInsensitive) != 0) return false;
  const QString host = link.host().toLower();
  if (host == "login-callback" || host == "oauth") return true;
  const auto pairs = linkPairs(link);
  for (const char* key :
       {"code", "access_token", "refresh_token", "error", "error_description", "error_code"}) {
    // Presence is enough, even with an empty value. This check is wider than handleLink(), which
    // acts on "login-callback" only.
    if (hasPair(pairs, key)) return true;
  }
  return false;
}

void Auth::handleLink(const QUrl& link) {
  if (link.scheme().compare("quillet", Qt::CaseInsensitive) != 0) return;
  if (link.host().toLower() != "login-callback") return;
  const auto pairs = linkPairs(link);
  const QString error = pairValue(pairs, "error_description").isEmpty()
                            ? pairValue(pairs, "error")
                            : pairValue(pairs, "error_description");
  // Errors go before the code, so a link with both is reported as failed. The description is
  // preferred, then "error", then the bare error code.
  if (!error.isEmpty() || hasPair(pairs, "error_code")) {
    emit linkFailed(error.isEmpty() ? pairValue(pairs, "error_code") : error);
    return;
  }
  const QString code = pairValue(pairs, "code");
  if (code.isEmpty()) return;  // tokens in a link are never taken
  if (!hasPendingFlow(AuthFlow::recovery)) {
    emit linkFailed("no reset is waiting for this link");
    return;
  }
  // Link and object are passed as parameters for the same reason as in refreshInBackground(). The
  // guard keeps a failure from being reported on an object destroyed during the exchange.
  [](Auth* self, QString code) -> QCoro::Task<void> {
    QPointer<Auth> guard(self);
    try {
      co_await self->exchangeCodeForSession(code, AuthFlow::recovery);
    } catch (const std::exception& e) {
      if (guard) emit guard->linkFailed(QString::fromUtf8(e.what()));
    }
  }(this, code);
}

}  // namespace backend

#include "moc_auth.cpp"
