/*
 * Plays an auth server from in-memory tables: requests under the auth prefix go to route(), which
 * either answers them itself or passes sign-ins to token(). A password, a refresh token or a
 * one-time code is traded there for a session, and newSession() records both of its tokens so that
 * later requests can be matched to a user. Expiry is checked against `now` when a token or code is
 * presented, not by a timer, so replacing `now` moves time for the whole service. The test helpers
 * change the same tables that the requests read.
 */
#include "fake_auth.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrlQuery>

namespace fakebackend {

using Json = nlohmann::ordered_json;
using Answer = std::pair<int, Json>;

namespace {

Answer fail(int status, const char* code, const char* message) {
  return {status, Json{{"code", status}, {"error_code", code}, {"msg", message}}};
}

std::string str(const QString& s) { return s.toStdString(); }

// A body that is null, not an object, or lacks a string under the key gives an empty string, so
// handlers can read fields without checking the JSON first.
QString field(const Json& body, const char* key) {
  if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
  return QString::fromStdString(body[key].get<std::string>());
}

// The PKCE S256 transform: the hash in URL-safe base64 without padding, 43 characters for the 32
// bytes. The client's challenge has the same form, so the two compare as plain strings.
QString s256(const QString& verifier) {
  return QString::fromLatin1(
      QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

FakeAuth::FakeAuth(FakeBackend& server) {
  now = [] { return QDateTime::currentSecsSinceEpoch(); };
  // Both handlers capture `this`, so this object must stay alive for as long as the server may
  // take requests.
  server.onRoute("/auth/v1/", [this](const Request& r) { return route(r); });
  server.onFunction("delete-account", [this](const Request& r) { return deleteAccount(r); });
}

// The counter is shared by all prefixes and keeps tokens distinct within one second: at time 1000
// a first session gets access-1-1000 and refresh-2-1000.
QString FakeAuth::token(const char* prefix) {
  return QString("%1-%2-%3").arg(prefix).arg(++counter_).arg(now());
}

// Does not look for an existing row with the same email; the callers here try byEmail() first. The
// first user's id ends in 000000000001.
QString FakeAuth::addUser(const QString& email, const QString& password, bool confirmed,
                          const QString& provider) {
  UserRow u{QString("00000000-0000-4000-8000-%1").arg(users_.size() + 1, 12, 10, QChar('0')), email,
            password, provider, confirmed};
  users_.insert(u.id, u);
  return u.id;
}

// Scans all rows, ignoring case. The pointer leads into users_, so don't keep it across an insert
// or removal there.
FakeAuth::UserRow* FakeAuth::byEmail(const QString& email) {
  for (UserRow& u : users_) {
    if (u.email.compare(email, Qt::CaseInsensitive) == 0) return &u;
  }
  return nullptr;
}

bool FakeAuth::hasUser(const QString& email) const {
  return const_cast<FakeAuth*>(this)->byEmail(email) != nullptr;
}

// Empty for an unknown address and also for a user created through OAuth without a password.
QString FakeAuth::passwordOf(const QString& email) const {
  const UserRow* u = const_cast<FakeAuth*>(this)->byEmail(email);
  return u ? u->password : QString();
}

void FakeAuth::confirm(const QString& email) {
  if (UserRow* u = byEmail(email)) u->confirmed = true;
}

Json FakeAuth::userJson(const UserRow& u, bool withIdentities) const {
  Json identities = Json::array();
  if (withIdentities) {
    identities.push_back({{"provider", str(u.provider)}, {"identity_id", str(u.id)}});
  }
  return {{"id", str(u.id)},
          {"aud", "authenticated"},
          {"email", str(u.email)},
          {"app_metadata", {{"provider", str(u.provider)}}},
          {"user_metadata", Json::object()},
          {"identities", identities}};
}

// The user must already be in users_, since the answer embeds that row. Earlier sessions of the
// same user stay live; only the "last" tokens are replaced.
Json FakeAuth::newSession(const QString& userId) {
  lastAccess_ = token("access");
  lastRefresh_ = token("refresh");
  access_.insert(lastAccess_, {userId, now() + accessLifetime});
  refresh_.insert(lastRefresh_, userId);
  return {{"access_token", str(lastAccess_)},   {"token_type", "bearer"},
          {"expires_in", accessLifetime},       {"expires_at", now() + accessLifetime},
          {"refresh_token", str(lastRefresh_)}, {"user", userJson(users_.value(userId))}};
}

QString FakeAuth::issueCode(const QString& userId, const QString& challenge) {
  const QString code = token("code");
  codes_.insert(code, {userId, challenge, now() + codeLifetime});
  return code;
}

QUrl FakeAuth::authorize(const QUrl& start, const QString& email) {
  const QUrlQuery q(start);
  const QString redirect = q.queryItemValue("redirect_to", QUrl::FullyDecoded);
  const QString challenge = q.queryItemValue("code_challenge", QUrl::FullyDecoded);
  if (redirect.isEmpty() || challenge.isEmpty() ||
      q.queryItemValue("code_challenge_method") != "s256") {
    return {};
  }
  UserRow* u = byEmail(email);
  const QString id =
      u ? u->id : addUser(email, {}, true, q.queryItemValue("provider", QUrl::FullyDecoded));
  QUrl back(redirect);
  // Replaces any query the redirect address already had.
  back.setQuery("code=" + issueCode(id, challenge));
  return back;
}

QString FakeAuth::issueRefreshToken(const QString& email) {
  UserRow* u = byEmail(email);
  const QString id = u ? u->id : addUser(email, {}, true, "naver");
  // The returned JSON is not needed, because newSession() also leaves the token in lastRefresh_.
  newSession(id);
  return lastRefresh_;
}

std::optional<QUrl> FakeAuth::lastResetLink(const QString& email) const {
  const auto it = resetLinks_.find(email.toLower());
  if (it == resetLinks_.end()) return std::nullopt;
  return *it;
}

int FakeAuth::resendCount(const QString& email) const { return resends_.value(email.toLower()); }

void FakeAuth::expireCodes() {
  // The codes stay in the table, so using one answers "expired" instead of "not found".
  // expireAccessTokens() works the same way.
  for (Code& c : codes_) c.expiresAt = now() - 1;
}
void FakeAuth::revokeRefreshTokens() { refresh_.clear(); }
void FakeAuth::expireAccessTokens() {
  for (Access& a : access_) a.expiresAt = now() - 1;
}

QString FakeAuth::idOf(const QString& email) const {
  for (const UserRow& u : users_)
    if (u.email == email) return u.id;
  return {};
}

std::optional<QString> FakeAuth::userOf(const Request& r) const {
  const QString header = r.header("authorization");
  if (!header.startsWith("Bearer ")) return std::nullopt;
  const auto it = access_.find(header.mid(7));
  // Deleting an account leaves its access tokens in access_, hence the check that the user still
  // exists.
  if (it == access_.end() || it->expiresAt <= now() || !users_.contains(it->userId))
    return std::nullopt;
  return it->userId;
}

// Returns the signed-in user, or null with `failure` filled in. The answers differ by case: 403
// for an unknown or missing token, 401 for an expired one, 403 when the user is gone.
FakeAuth::UserRow* FakeAuth::byAccessToken(const Request& r, Answer* failure) {
  const QString header = r.header("authorization");
  const QString tok = header.startsWith("Bearer ") ? header.mid(7) : QString();
  const auto it = access_.find(tok);
  if (it == access_.end()) {
    *failure = fail(403, "bad_jwt", "invalid JWT: unable to parse or verify signature");
    return nullptr;
  }
  if (it->expiresAt <= now()) {
    *failure = fail(401, "bad_jwt",
                    "invalid JWT: unable to parse or verify signature, token has invalid "
                    "claims: token is expired");
    return nullptr;
  }
  auto u = users_.find(it->userId);
  if (u == users_.end()) {
    *failure = fail(403, "user_not_found", "User from sub claim in JWT does not exist");
    return nullptr;
  }
  return &*u;
}

Answer FakeAuth::route(const Request& r) {
  if (r.header("apikey").isEmpty()) return fail(401, "no_api_key", "No API key found in request");
  const QString path = r.path.mid(QString("/auth/v1").size());
  const Json body = r.json();
  const QString email = field(body, "email").trimmed();
  const QString password = field(body, "password");

  if (r.method == "POST" && path == "/token") return token(r);
  if (r.method == "POST" && path == "/signup") {
    if (!email.contains('@')) return fail(400, "validation_failed", "Unable to validate email");
    if (password.size() < 8) {
      return fail(422, "weak_password", "Password should be at least 8 characters.");
    }
    // No row is added or changed here; the empty identities list is the sign that the address is
    // taken.
    if (UserRow* u = byEmail(email); u && u->confirmed) {
      // An address already in use gets a look-alike user without identities.
      UserRow look{"00000000-0000-4000-9000-000000000000", email, {}, "email", false};
      return {200, userJson(look, false)};
    }
    const QString id = byEmail(email) ? byEmail(email)->id : addUser(email, password, false);
    return {200, userJson(users_.value(id))};
  }
  if (r.method == "POST" && path == "/resend") {
    if (field(body, "type") != "signup") return fail(400, "validation_failed", "bad type");
    // Counts the request whether or not the address has an account.
    resends_[email.toLower()] += 1;
    return {200, Json::object()};
  }
  if (r.method == "POST" && path == "/recover") {
    const QString challenge = field(body, "code_challenge");
    // The answer is the same for an unknown address; only the stored link shows whether a mail
    // would have gone out.
    if (UserRow* u = byEmail(email)) {
      QUrl link(r.queryValue("redirect_to"));
      link.setQuery("code=" + issueCode(u->id, challenge));
      resetLinks_.insert(email.toLower(), link);
    }
    return {200, Json::object()};
  }
  if (path == "/user" && (r.method == "GET" || r.method == "PUT")) {
    Answer failure;
    UserRow* u = byAccessToken(r, &failure);
    if (!u) return failure;
    // A missing or unreadable body is null, and contains() is false for null, so such a PUT
    // returns the user unchanged.
    if (r.method == "PUT" && body.contains("password")) {
      if (password.size() < 8) {
        return fail(422, "weak_password", "Password should be at least 8 characters.");
      }
      if (password == u->password) {
        return fail(422, "same_password",
                    "New password should be different from the old password.");
      }
      u->password = password;
    }
    return {200, userJson(*u)};
  }
  if (r.method == "POST" && path == "/logout") {
    Answer failure;
    UserRow* u = byAccessToken(r, &failure);
    if (!u) return failure;
    // Logging out ends all the user's refresh tokens but only the access token presented. erase()
    // already returns the next entry, so the iterator is advanced only when one is kept.
    for (auto it = refresh_.begin(); it != refresh_.end();) {
      it = it.value() == u->id ? refresh_.erase(it) : std::next(it);
    }
    access_.remove(r.header("authorization").mid(7));
    return {204, nullptr};
  }
  return fail(404, "not_found", "no such auth route");
}

Answer FakeAuth::token(const Request& r) {
  const Json body = r.json();
  const QString grant = r.queryValue("grant_type");
  if (grant == "password") {
    UserRow* u = byEmail(field(body, "email").trimmed());
    // An unknown address, a user without a password and a wrong password share one answer.
    // Confirmation is checked afterwards, so only the right password reveals that it is pending.
    if (!u || u->password.isEmpty() || u->password != field(body, "password")) {
      return fail(400, "invalid_credentials", "Invalid login credentials");
    }
    if (!u->confirmed) return fail(400, "email_not_confirmed", "Email not confirmed");
    return {200, newSession(u->id)};
  }
  if (grant == "refresh_token") {
    const QString rt = field(body, "refresh_token");
    const auto it = refresh_.find(rt);
    if (it == refresh_.end()) {
      return fail(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    }
    // Copied out because erase() invalidates the iterator.
    const QString userId = it.value();
    refresh_.erase(it);  // rotation: each refresh token works once
    return {200, newSession(userId)};
  }
  if (grant == "pkce") {
    const auto it = codes_.find(field(body, "auth_code"));
    if (it == codes_.end()) {
      return fail(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
    }
    // The code is taken out before it is checked, so a late or mismatched attempt uses it up too.
    // With a lifetime of 300, a code issued at 1000 works until 1299 and is refused from 1300.
    const Code code = it.value();
    codes_.erase(it);
    if (code.expiresAt <= now()) {
      return fail(400, "flow_state_expired", "invalid flow state, flow state has expired");
    }
    if (s256(field(body, "code_verifier")) != code.challenge) {
      return fail(400, "bad_code_verifier",
                  "code challenge does not match previously saved code verifier");
    }
    if (UserRow* u = &users_[code.userId]) u->confirmed = true;
    return {200, newSession(code.userId)};
  }
  return fail(400, "validation_failed", "unsupported grant_type");
}

Answer FakeAuth::deleteAccount(const Request& r) {
  Answer failure;
  UserRow* u = byAccessToken(r, &failure);
  if (!u) return {401, Json{{"error", "unauthorized"}}};
  // `u` points into the row about to be removed, and the id is still needed to find the refresh
  // tokens.
  const QString id = u->id;
  users_.remove(id);
  for (auto it = refresh_.begin(); it != refresh_.end();) {
    it = it.value() == id ? refresh_.erase(it) : std::next(it);
  }
  return {200, Json{{"ok", true}}};
}

}  // namespace fakebackend
