#pragma once
// The auth client: e-mail sign-up and sign-in, the confirmation and reset mails, OAuth and
// reset links with PKCE, the kept session and its refresh, and a stream of auth events.
// The session lives in the backend client (and its storage); the PKCE verifiers live in the
// same storage, one per flow, so a browser sign-in cannot spoil a pending reset link.
#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

#include "platform/backend/auth_error.h"
#include "platform/backend/client.h"
#include "platform/services/clock.h"

namespace backend {

enum class AuthChangeEvent {
  initialSession,
  signedIn,
  signedOut,
  tokenRefreshed,
  userUpdated,
  passwordRecovery,
};

// Flows that end with a code coming back through a link.
enum class AuthFlow { recovery, oauth };

struct SignUpResult {
  std::optional<User> user;
  bool hasIdentities = false;      // false when the user's identity list is empty or missing
  std::optional<Session> session;  // only when the service confirms addresses by itself
};

class Auth : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kRefreshMarginSecs = 60;  // refresh this long before expiry
  static constexpr int kRetryMs = 15'000;           // after a refresh that did not get through

  Auth(Client& client, SessionStorage* storage, services::Clock& clock, QObject* parent = nullptr);
  ~Auth() override;

  // Restores the kept session; one that is (about to be) expired is refreshed, waiting at
  // most `wait` before going on (the refresh then finishes in the background). Ends with
  // the initial-session event.
  QCoro::Task<void> initialize(int waitMs = 2000);

  Client& client() const { return client_; }
  const std::optional<Session>& currentSession() const { return client_.currentSession(); }
  std::optional<User> currentUser() const;

  QCoro::Task<SignUpResult> signUp(QString email, QString password);
  QCoro::Task<Session> signInWithPassword(QString email, QString password);
  QCoro::Task<void> resendSignUp(QString email);
  // Starts the recovery flow: its verifier is kept and the mail's link leads to redirectTo.
  QCoro::Task<void> resetPasswordForEmail(QString email, QString redirectTo);
  // Starts the OAuth flow: keeps a new verifier and gives the authorize address.
  QUrl oauthSignInUrl(const QString& provider, const QString& redirectTo,
                      const QList<QPair<QString, QString>>& extra = {});
  // Exchanges a code of `flow`; fails unless that flow's verifier is pending. The verifier
  // is used up either way.
  QCoro::Task<Session> exchangeCodeForSession(QString code, AuthFlow flow = AuthFlow::oauth);
  // Drops a flow's verifier (the browser sign-in was cancelled).
  void abandonFlow(AuthFlow flow);
  bool hasPendingFlow(AuthFlow flow) const;
  // The keys it keeps in its storage: the session's and both flows' verifiers.
  QStringList storageKeys() const;

  // Takes a refresh token from elsewhere (a backend sign-in function) as the session.
  QCoro::Task<Session> setSessionFromRefreshToken(QString refreshToken);
  QCoro::Task<Session> refreshSession();
  QCoro::Task<User> updatePassword(QString password);
  // Forgets the session here, reports signed-out, then asks the server to end it. Never
  // fails.
  QCoro::Task<void> signOut();

  // True for a link of ours that carries a sign-in result (a code, tokens or an error) or
  // goes to one of the sign-in return addresses.
  static bool isCallbackLink(const QUrl& link);
  // Completes a reset link ("quillet://login-callback?code=...") while the recovery flow is
  // pending; reports a failed or stale one on linkFailed. Everything else is dropped: tokens
  // in a link are never taken, and OAuth codes belong to the browser sign-in that waits.
  void handleLink(const QUrl& link);

 signals:
  void authStateChange(backend::AuthChangeEvent event,
                       const std::optional<backend::Session>& session);
  // A link could not be completed (expired, used, or no reset is pending).
  void linkFailed(const QString& reason);
  // The session was dropped here because the service no longer renews it (after a refused
  // call or a due refresh); follows the signed-out event, once per session.
  void sessionExpired();
  void refreshSettled();   // a refresh ended, either way (internal wake-up)
  void startupWaitOver();  // internal wake-up of initialize()

 private:
  QCoro::Task<nlohmann::ordered_json> call(HttpRequest request);
  QCoro::Task<Session> tokenRequest(QString grantType, nlohmann::ordered_json body);
  QCoro::Task<Session> doRefresh();
  QCoro::Task<void> completeRecovery(QString code);
  Session sessionFrom(const nlohmann::ordered_json& answer) const;
  void publish(AuthChangeEvent event, std::optional<Session> session);
  void scheduleRefresh();
  void refreshInBackground();
  void retryLater();
  QString verifierKey(AuthFlow flow) const;
  QString newVerifier(AuthFlow flow);
  qint64 nowSecs() const;

  Client& client_;
  SessionStorage* storage_;
  services::Clock& clock_;
  std::unique_ptr<services::Timer> refreshTimer_;
  bool refreshing_ = false;
};

}  // namespace backend
