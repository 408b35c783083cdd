/*
 * Opens the start address in the browser and suspends the caller until a link with the callback
 * scheme arrives, the time limit passes or cancel() is called. Each of these goes through
 * finish(), which wakes the coroutine; a Wait without a result then becomes a kCanceled error.
 */
#include "platform/services/link_auth_session.h"

#include <coroutine>
#include <optional>

#include "platform/services/errors.h"

namespace services {

struct LinkAuthSession::Wait {
  QString scheme;
  std::optional<QUrl> result;
  bool done = false;
  std::coroutine_handle<> waiter;
  QMetaObject::Connection connection;
  std::unique_ptr<Timer> timer;
};

namespace {

struct WaitAwaiter {
  std::shared_ptr<LinkAuthSession::Wait>& wait;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<> handle) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace

LinkAuthSession::LinkAuthSession(UrlLauncher& launcher, AppLinks& links, Clock& clock,
                                 int timeLimitMs)
    : launcher_(launcher), links_(&links), clock_(clock), timeLimitMs_(timeLimitMs) {}

LinkAuthSession::~LinkAuthSession() { cancel(); }

void LinkAuthSession::cancel() {
  // The local copy keeps the Wait alive while finish() clears current_.
  if (auto wait = current_) finish(wait);
}

bool LinkAuthSession::isWaiting() const { return current_ != nullptr; }

void LinkAuthSession::finish(const std::shared_ptr<Wait>& wait) {
  if (wait->done) return;
  wait->done = true;
  QObject::disconnect(wait->connection);
  wait->timer.reset();
  if (current_ == wait) current_.reset();
  // The coroutine runs on inside this call, so the connection, the timer and current_ have to be
  // cleared by now.
  if (auto waiter = std::exchange(wait->waiter, {})) waiter.resume();
}

QCoro::Task<QUrl> LinkAuthSession::authenticate(QUrl start, QString callbackScheme) {
  // Comes before the address check, so even a bad address ends the previous session.
  cancel();
  const QString startScheme = start.scheme().toLower();
  if (!start.isValid() || start.host().isEmpty() ||
      (startScheme != QLatin1String("https") && startScheme != QLatin1String("http"))) {
    throw ServiceError(QStringLiteral("INVALID_URL"), QStringLiteral("not a web address"));
  }
  auto wait = std::make_shared<Wait>();
  wait->scheme = callbackScheme.toLower();
  current_ = wait;
  // The callbacks hold the Wait weakly: it owns the timer, and a strong reference would tie the
  // two in a cycle.
  std::weak_ptr<Wait> weak = wait;
  if (links_) {
    wait->connection =
        QObject::connect(links_.data(), &AppLinks::linkReceived, [this, weak](const QUrl& link) {
          auto w = weak.lock();
          if (!w || link.scheme().toLower() != w->scheme) return;
          w->result = link;
          finish(w);
        });
  }
  wait->timer = clock_.singleShot(timeLimitMs_, [this, weak] {
    if (auto w = weak.lock()) finish(w);
  });
  if (!launcher_.openUrl(start, LaunchMode::ExternalApplication)) {
    finish(wait);
    throw ServiceError(QStringLiteral("LAUNCH_FAILED"), QStringLiteral("no browser took it"));
  }
  co_await WaitAwaiter{wait};
  // The destructor can wake this too, so from here on only the local wait is used, no member.
  if (!wait->result) {
    throw ServiceError(QString::fromLatin1(kCanceled), QStringLiteral("sign-in ended"));
  }
  co_return *wait->result;
}

// A link may arrive while the browser is still being opened; finish() then had no waiter to wake,
// so the coroutine must not suspend.
bool WaitAwaiter::await_ready() const noexcept { return wait->done; }

void WaitAwaiter::await_suspend(std::coroutine_handle<> handle) noexcept { wait->waiter = handle; }

}  // namespace services
