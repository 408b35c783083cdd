#pragma once
// The auth service of the in-memory backend: users with passwords, sessions with rotating
// refresh tokens, PKCE codes for reset mails and OAuth, the account-deletion function, and
// the auth service's error answers ({code, error_code, msg}).
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "fake_backend.h"

namespace fakebackend {

class FakeAuth {
 public:
  // Registers "/auth/v1/" and the function "delete-account" on the server.
  explicit FakeAuth(FakeBackend& server);

  std::function<qint64()> now;  // seconds since the epoch; the system time by default
  qint64 accessLifetime = 3600;
  qint64 codeLifetime = 300;

  QString addUser(const QString& email, const QString& password, bool confirmed = true,
                  const QString& provider = "email");
  bool hasUser(const QString& email) const;
  QString idOf(const QString& email) const;  // empty when there is no such user
  // The user a request is made for: its bearer token's, while the token is live; none for a
  // guest (the anonymous key) or a bad or expired token.
  std::optional<QString> userOf(const Request& r) const;
  QString passwordOf(const QString& email) const;
  void confirm(const QString& email);

  // What the provider's consent page does: a code for `email` (created when new) on the
  // start address's redirect_to, bound to its code_challenge. Empty for a bad start address.
  QUrl authorize(const QUrl& start, const QString& email);
  // A refresh token of `email`'s new session (what a backend sign-in function hands out).
  QString issueRefreshToken(const QString& email);
  // The link of the last reset mail sent to `email`.
  std::optional<QUrl> lastResetLink(const QString& email) const;
  int resendCount(const QString& email) const;

  void expireCodes();          // every code issued so far is expired
  void revokeRefreshTokens();  // every refresh token is refused from now on
  void expireAccessTokens();   // every access token issued so far is expired
  // The tokens handed out with the last session (any grant).
  QString lastAccessToken() const { return lastAccess_; }
  QString lastRefreshToken() const { return lastRefresh_; }

  struct UserRow {
    QString id, email, password, provider;
    bool confirmed = true;
  };
  struct Code {
    QString userId, challenge;
    qint64 expiresAt = 0;
  };
  struct Access {
    QString userId;
    qint64 expiresAt = 0;
  };

 private:
  std::pair<int, nlohmann::ordered_json> route(const Request& r);
  std::pair<int, nlohmann::ordered_json> token(const Request& r);
  std::pair<int, nlohmann::ordered_json> deleteAccount(const Request& r);
  nlohmann::ordered_json newSession(const QString& userId);
  nlohmann::ordered_json userJson(const UserRow& u, bool withIdentities = true) const;
  UserRow* byEmail(const QString& email);
  UserRow* byAccessToken(const Request& r, std::pair<int, nlohmann::ordered_json>* failure);
  QString issueCode(const QString& userId, const QString& challenge);
  QString token(const char* prefix);

  QHash<QString, UserRow> users_;  // by id
  QHash<QString, Code> codes_;
  QHash<QString, QString> refresh_;  // live refresh token -> user id
  QHash<QString, Access> access_;
  QHash<QString, QUrl> resetLinks_;
  QHash<QString, int> resends_;
  QString lastAccess_, lastRefresh_;
  int counter_ = 0;
};

}  // namespace fakebackend
