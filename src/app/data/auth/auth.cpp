/*
 * Keeps AuthState in step with the auth client and runs the account operations on it. Sign-ins set
 * no state themselves: the client's signals reach onAuthEvent, which does, while the guest choice,
 * a new password and a sign-out also set it directly. Browser sign-ins go out through browserAuth,
 * and the address that comes back is checked before its code or refresh token reaches the client.
 * Leaving an account runs forgetAccount, which waits a limited time for the hooks and then removes
 * local keys; deleteAccount ends in signOut as well.
 */
#include "app/data/auth/auth.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <coroutine>

#include "platform/services/errors.h"
#include "platform/services/registry.h"

namespace data {

namespace {

// Opens once every hook is done or the time limit passed, whichever comes first.
struct Latch {
  int remaining = 0;
  bool open = false;
  std::coroutine_handle<> waiter;
  std::unique_ptr<services::Timer> timer;
  void release() {
    // The last hook and the timer can both get here; the second call must not resume the waiter
    // again.
    if (open) return;
    open = true;
    // The handle is emptied before resuming. With no waiter yet, open alone is enough, since
    // await_ready then skips the suspension.
    if (auto w = std::exchange(waiter, {})) w.resume();
  }
};

struct LatchAwaiter {
  std::shared_ptr<Latch> latch;
  bool await_ready() const noexcept { return latch->open; }
  void await_suspend(std::coroutine_handle<> h) noexcept { latch->waiter = h; }
  void await_resume() const noexcept {}
};

// A hook that throws still counts as done, so one failure cannot hold the others up until the time
// limit. The shared latch stays alive for a hook that ends after the limit.
QCoro::Task<void> runHook(SignOutHook hook, std::shared_ptr<Latch> latch) {
  try {
    co_await hook();
  } catch (...) {
  }
  if (--latch->remaining == 0) latch->release();
}

QCoro::Task<void> runAllAtMost(std::vector<SignOutHook> hooks, services::Clock& clock,
                               int limitMs) {
  if (hooks.empty()) co_return;
  auto latch = std::make_shared<Latch>();
  // The full count is set before any hook starts, because a hook may finish inside its first call.
  // With two hooks, an immediate finish gives 1 and the latch stays shut.
  latch->remaining = int(hooks.size());
  // The latch owns the timer, so its callback holds only a weak pointer; a shared one would form a
  // cycle.
  latch->timer = clock.singleShot(limitMs, [weak = std::weak_ptr<Latch>(latch)] {
    if (auto l = weak.lock()) l->release();
  });
  for (SignOutHook& hook : hooks) runHook(hook, latch);  // each goes on by itself
  // Named: g++ 12 destroys a braced temporary inside co_await twice, which here dropped one
  // reference too many and freed the latch under the last hook still running.
  LatchAwaiter opened{latch};
  co_await opened;
}

// A missing key and an empty value both give an empty text. Percent codes are decoded, but a "+"
// stays a "+".
QString pairOf(const QUrlQuery& q, const char* key) {
  return q.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

}  // namespace

const state::Provider<services::BrowserAuthSession*> browserAuthProvider =
    state::provider([](state::Ref& ref) -> services::BrowserAuthSession* {
      return ref.read(servicesProvider)->browserAuthSession();
    });

// Empty by default, in which case a sign-out starts no timer and waits for nothing.
const state::Provider<std::vector<SignOutHook>> signOutHooksProvider =
    state::provider([](state::Ref&) { return std::vector<SignOutHook>(); });

const state::Provider<std::function<void()>> linkExpiredNoticeProvider =
    state::provider([](state::Ref&) { return std::function<void()>(); });

const state::Provider<std::function<void()>> sessionExpiredNoticeProvider =
    state::provider([](state::Ref&) { return std::function<void()>(); });

AuthState AuthNotifier::build(state::Ref& ref) {
  auth_ = ref.read(authClientProvider);
  prefs_ = ref.read(prefsProvider);
  auto notice = ref.read(linkExpiredNoticeProvider);
  const auto changes =
      QObject::connect(auth_, &backend::Auth::authStateChange,
                       [this](backend::AuthChangeEvent e,
                              const std::optional<backend::Session>& s) { onAuthEvent(e, s); });
  const auto failures =
      QObject::connect(auth_, &backend::Auth::linkFailed, [notice](const QString&) {
        if (notice) notice();
      });
  // The auth client already dropped the session; the rest of a sign-out (hooks, the
  // account's local keys) follows here, a guest stays one, and the reader is told once.
  auto expiredNotice = ref.read(sessionExpiredNoticeProvider);
  const auto expired =
      QObject::connect(auth_, &backend::Auth::sessionExpired, [this, expiredNotice] {
        forgetAccount();
        if (expiredNotice) expiredNotice();
      });
  // The flag is captured as a shared pointer, so a forgetAccount still suspended can read it after
  // the notifier is gone.
  ref.onDispose([changes, failures, expired, alive = alive_] {
    *alive = false;
    QObject::disconnect(changes);
    QObject::disconnect(failures);
    QObject::disconnect(expired);
  });
  return AuthState{auth_->currentUser(), guestPref(), false};
}

bool AuthNotifier::guestPref() { return prefs_->getBool("guest").value_or(false); }

void AuthNotifier::onAuthEvent(backend::AuthChangeEvent event,
                               const std::optional<backend::Session>& s) {
  using E = backend::AuthChangeEvent;
  if (event == E::passwordRecovery) {
    // Replaces the whole state, so a recovery session is not a guest even if the stored choice
    // says so.
    setState(AuthState{s ? std::optional(s->user) : std::nullopt, false, true});
  } else if (event == E::signedOut) {
    // The guest choice is read again from the store: a session that ends by itself returns to
    // guest use if that was chosen, while signOut clears the key first.
    setState(AuthState{std::nullopt, guestPref(), false});
  } else {
    // Other events keep both flags. A session event during a reset, for example, leaves recovery
    // true until updatePassword succeeds or the session ends.
    const AuthState now = state();
    setState(AuthState{s ? std::optional(s->user) : auth_->currentUser(), now.guest, now.recovery});
  }
}

// Each operation fails only with an AuthFailure. (No coroutine lambdas here: g++ 12 frees
// the captures of a closure passed into a co_await expression twice.)
#define QUILLET_AUTH_GUARDED(...)       \
  {                                     \
    std::exception_ptr error;           \
    try {                               \
      __VA_ARGS__;                      \
    } catch (...) {                     \
      error = std::current_exception(); \
    }                                   \
    if (error) throw classify(error);   \
  }

// Only the address is trimmed; spaces in a password are part of it.
QCoro::Task<void> AuthNotifier::signInWithEmail(QString email, QString password) {
  const QString address = email.trimmed();
  QUILLET_AUTH_GUARDED(co_await auth_->signInWithPassword(address, password))
}

QCoro::Task<void> AuthNotifier::signUpWithEmail(QString email, QString password) {
  const QString address = email.trimmed();
  backend::SignUpResult r;
  QUILLET_AUTH_GUARDED(r = co_await auth_->signUp(address, password))
  // An address already in use answers a look-alike user without identities.
  if (r.user && !r.hasIdentities) throw AuthFailure(AuthFail::userExists);
}

QCoro::Task<void> AuthNotifier::resendVerification(QString email) {
  const QString address = email.trimmed();
  QUILLET_AUTH_GUARDED(co_await auth_->resendSignUp(address))
}

QCoro::Task<void> AuthNotifier::resetPassword(QString email) {
  const QString address = email.trimmed();
  const QString back = QString::fromLatin1(kLoginCallback);
  QUILLET_AUTH_GUARDED(co_await auth_->resetPasswordForEmail(address, back))
}

// A failure throws before the state is set, so recovery stays on and the user can try again.
QCoro::Task<void> AuthNotifier::updatePassword(QString password) {
  QUILLET_AUTH_GUARDED(co_await auth_->updatePassword(password))
  setState(AuthState{auth_->currentUser(), false, false});
}

void AuthNotifier::continueAsGuest() {
  prefs_->setBool("guest", true);  // not awaited: the choice shows at once
  setState(AuthState{std::nullopt, true, false});
}

QCoro::Task<void> AuthNotifier::signInWithGoogle() {
  // Makes Google offer its account chooser even when the browser is already signed in.
  const QList<QPair<QString, QString>> extra{{"prompt", "select_account"}};
  const QString provider = QStringLiteral("google");
  QUILLET_AUTH_GUARDED(co_await webOAuth(provider, extra))
}

QCoro::Task<void> AuthNotifier::signInWithKakao() {
  const QList<QPair<QString, QString>> extra;
  const QString provider = QStringLiteral("kakao");
  QUILLET_AUTH_GUARDED(co_await webOAuth(provider, extra))
}

QCoro::Task<QUrl> AuthNotifier::browserAuth(QUrl address) {
  services::BrowserAuthSession* browser = ref().read(browserAuthProvider);
  // classify finds neither "cancel" nor "network" in this code, so the caller gets
  // AuthFail::generic.
  if (!browser) throw services::ServiceError("UNAVAILABLE", "no browser sign-in here");
  const QString scheme = QStringLiteral("quillet");
  co_return co_await browser->authenticate(address, scheme);
}

// Asking for the start address opens a flow in the auth client. It ends either with the code
// exchange or with abandonFlow when the browser fails or the answer has no usable code.
QCoro::Task<void> AuthNotifier::webOAuth(QString provider, QList<QPair<QString, QString>> extra) {
  const QUrl start = auth_->oauthSignInUrl(provider, QString::fromLatin1(kOAuthCallback), extra);
  QUrl back;
  std::exception_ptr cancelled;
  try {
    back = co_await browserAuth(start);
  } catch (const services::ServiceError& e) {
    auth_->abandonFlow(backend::AuthFlow::oauth);
    if (e.code() != QLatin1String(services::BrowserAuthSession::kCanceled)) throw;
    cancelled = std::current_exception();
  }
  // Thrown as an AuthFailure already, which classify passes through unchanged, so the kind
  // survives the guard around this call.
  if (cancelled) throw AuthFailure(AuthFail::cancelled, cancelled);
  const QUrlQuery q(back);
  const QString code = pairOf(q, "code");
  // Only the address this flow returns to may carry its code.
  if (!code.isEmpty() && back.host().toLower() == QUrl(kOAuthCallback).host()) {
    co_await auth_->exchangeCodeForSession(code, backend::AuthFlow::oauth);
    co_return;
  }
  // Also reached when a code came back on another host than "oauth"; such a code is dropped.
  auth_->abandonFlow(backend::AuthFlow::oauth);
  QString error = pairOf(q, "error_description");
  if (error.isEmpty()) error = pairOf(q, "error");
  const QString lower = error.toLower();
  // Tested before "email": a text like "user denied access to email" means the user said no, not
  // that an address is missing.
  if (lower.contains("denied")) throw AuthFailure(AuthFail::cancelled);
  if (lower.contains("email")) throw AuthFailure(AuthFail::emailRequired, error);
  throw AuthFailure(AuthFail::generic, error.isEmpty() ? AuthCause() : AuthCause(error));
}

QString AuthNotifier::randomState() {
  QString s;
  for (int i = 0; i < 24; ++i) {
    // One digit from 0 to f, thus 4 random bits; 24 of them make 96.
    s += QString::number(QRandomGenerator::system()->bounded(16), 16);
  }
  return s;
}

QCoro::Task<void> AuthNotifier::signInWithNaver(){QUILLET_AUTH_GUARDED(co_await naverFlow())}

// The backend function does the provider's part and answers in the fragment of the address, not in
// its query. No flow is opened in the auth client, so the failure paths have none to abandon.
QCoro::Task<void> AuthNotifier::naverFlow() {
  const QString state = randomState();
  const QUrl start(auth_->client().config().url +
                   "/functions/v1/naver-auth?start=1&state=" + state);
  QUrl back;
  std::exception_ptr cancelled;
  try {
    back = co_await browserAuth(start);
  } catch (const services::ServiceError& e) {
    if (e.code() != QLatin1String(services::BrowserAuthSession::kCanceled)) throw;
    cancelled = std::current_exception();
  }
  if (cancelled) throw AuthFailure(AuthFail::cancelled, cancelled);
  // Taken still encoded, so that an escaped "&" or "=" inside a value does not split the pairs;
  // pairOf decodes each value afterwards.
  const QUrlQuery pairs(back.fragment(QUrl::FullyEncoded));
  if (!pairs.hasQueryItem("error")) {
    const QString token = pairOf(pairs, "refresh_token");
    // A token counts only for this sign-in: its state must come back unchanged.
    if (pairOf(pairs, "state") == state && !token.isEmpty()) {
      co_await auth_->setSessionFromRefreshToken(token);
      co_return;
    }
    // Covers both a state that differs and a missing token.
    throw AuthFailure(AuthFail::generic, "naver-state");
  }
  const QString error = pairOf(pairs, "error");
  if (error == "cancelled") throw AuthFailure(AuthFail::cancelled, error);
  if (error == "email_exists") throw AuthFailure(AuthFail::userExists, error);
  if (error == "email_required") throw AuthFailure(AuthFail::emailRequired, error);
  throw AuthFailure(AuthFail::generic, error);
}

// Hooks, clock and flag are fetched before the first wait, since the notifier may be disposed
// during it.
QCoro::Task<void> AuthNotifier::forgetAccount() {
  const std::vector<SignOutHook> hooks = ref().read(signOutHooksProvider);
  services::Clock* clock = ref().read(clockProvider);
  const std::shared_ptr<bool> alive = alive_;
  co_await runAllAtMost(hooks, *clock, kSignOutHookLimitMs);
  for (const char* key : {"recall_job", "recall_query"}) {
    // Checked before each key, as every removal is another wait; prefs_ is a member and must not
    // be touched after disposal. A removal that fails does not stop the next one.
    if (!*alive) co_return;
    try {
      co_await prefs_->remove(QString::fromLatin1(key));
    } catch (const std::exception&) {
    }
  }
}

// The hooks run first, while the client still has the session.
QCoro::Task<void> AuthNotifier::signOut() {
  co_await forgetAccount();
  try {
    // Cleared before the client signs out, because onAuthEvent reads this key again on signedOut.
    co_await prefs_->setBool(QStringLiteral("guest"), false);
  } catch (const std::exception&) {
  }
  co_await auth_->signOut();
  setState(AuthState{});
}

// Any status but 200 throws with that number as the cause and leaves the user signed in; local
// data goes only after the backend has confirmed.
QCoro::Task<void> AuthNotifier::deleteAccount() {
  const QString name = QStringLiteral("delete-account");
  backend::Response r;
  QUILLET_AUTH_GUARDED(r = co_await auth_->client().callFunction(name))
  if (r.status != 200) throw AuthFailure(AuthFail::generic, r.status);
  co_await signOut();
}

#undef QUILLET_AUTH_GUARDED

}  // namespace data
