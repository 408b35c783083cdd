#pragma once
// The sign-in state of the app and every operation that changes it. The auth client does
// the protocol; this decides what is sent, what is awaited and what each outcome means.
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "app/data/auth/auth_failure.h"
#include "app/data/auth/auth_state.h"
#include "app/data/auth/classify.h"
#include "app/data/inputs.h"
#include "platform/backend/auth.h"
#include "platform/services/browser_auth_session.h"
#include "platform/services/clock.h"
#include "platform/state/state.h"

namespace data {

inline constexpr const char* kLoginCallback = "quillet://login-callback";
inline constexpr const char* kOAuthCallback = "quillet://oauth";
inline constexpr int kSignOutHookLimitMs = 3000;

// The platform's browser sign-in, or null when the host has none.
extern const state::Provider<services::BrowserAuthSession*> browserAuthProvider;
// Run together at sign-out, each at most kSignOutHookLimitMs; the composition root fills it
// (push, home-screen key).
using SignOutHook = std::function<QCoro::Task<void>()>;
extern const state::Provider<std::vector<SignOutHook>> signOutHooksProvider;
// Shows that a sign-in link could not be completed; the composition root fills it (a
// message on the root message area).
extern const state::Provider<std::function<void()>> linkExpiredNoticeProvider;
// Shows that the session ended because the service no longer renews it; the composition
// root fills it (a message on the root message area).
extern const state::Provider<std::function<void()>> sessionExpiredNoticeProvider;

class AuthNotifier : public state::Notifier<AuthState> {
 public:
  AuthState build(state::Ref& ref) override;

  QCoro::Task<void> signInWithEmail(QString email, QString password);
  QCoro::Task<void> signUpWithEmail(QString email, QString password);
  QCoro::Task<void> resendVerification(QString email);
  QCoro::Task<void> resetPassword(QString email);
  QCoro::Task<void> updatePassword(QString password);
  void continueAsGuest();
  QCoro::Task<void> signInWithGoogle();
  QCoro::Task<void> signInWithKakao();
  QCoro::Task<void> signInWithNaver();
  // Never fails; ends signed out.
  QCoro::Task<void> signOut();
  QCoro::Task<void> deleteAccount();

  // 24 hexadecimal digits from the system's secure random source.
  static QString randomState();

 private:
  void onAuthEvent(backend::AuthChangeEvent event, const std::optional<backend::Session>& s);
  bool guestPref();
  // The local part of a sign-out: the hooks and the account's keys in the store.
  QCoro::Task<void> forgetAccount();
  QCoro::Task<void> webOAuth(QString provider, QList<QPair<QString, QString>> extra);
  QCoro::Task<void> naverFlow();
  QCoro::Task<QUrl> browserAuth(QUrl address);

  backend::Auth* auth_ = nullptr;
  prefs::Store* prefs_ = nullptr;
  // False once the notifier is disposed: a sign-out started by the auth client (not awaited
  // by anyone) stops there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

inline const auto authProvider = state::notifierProvider<AuthNotifier>();

}  // namespace data
