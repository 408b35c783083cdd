/*
 * Lets the reader set a new password and then sends them home. save() checks both fields, awaits
 * the update and reports a failure; if its cause points to a lost session, it goes on to leave().
 * leave(), also behind the close button, signs out and goes to the login page. Both use a
 * QPointer, as the screen may be gone after a wait.
 */
#include "app/features/auth/new_password_screen.h"

#include <QPointer>
#include <QVBoxLayout>

#include "app/data/auth/auth.h"
#include "app/features/auth/failure_message.h"
#include "app/features/auth/form_parts.h"
#include "app/l10n/l.h"
#include "app/widgets/toast.h"

namespace auth {

// Searches the lower-cased text of the cause, not the failure's kind: "JWT expired" matches, an
// empty cause does not.
bool auth401(const data::AuthFailure& failure) {
  const QString cause = failure.cause().toString().toLower();
  for (const char* mark : {"expired", "session", "401", "403", "jwt"}) {
    if (cause.contains(QLatin1String(mark))) return true;
  }
  return false;
}

NewPasswordScreen::NewPasswordScreen(state::Container& container, AuthNav nav, QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)) {
  setObjectName("new-password-screen");
  const auto& l = l10n::L::of(this);
  close_ = textButton("new-password-close", QStringLiteral("✕"), this);
  close_->setToolTip(tr("Close"));
  close_->setAccessibleName(tr("Close"));
  connect(close_, &QPushButton::clicked, this, [this] { leave(); });
  QVBoxLayout* col = nullptr;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(formPage(appBar(l.newPassword(), close_, nullptr), &col, nullptr));
  password_ = textField("password-field", l.password(), true, this);
  focusFirstField(this, password_);
  confirm_ = textField("confirm-field", l.passwordConfirm(), true, this);
  ok_ = filledButton("new-password-ok", l.ok(), this);
  col->addWidget(password_);
  col->addWidget(confirm_);
  col->addWidget(ok_);
  col->addStretch(1);
  connect(ok_, &QPushButton::clicked, this, [this] { save(); });
}

// Hides the free setBusy() inside this class. It also locks the close button, so no sign-out
// starts during an update.
void NewPasswordScreen::setBusy(bool busy) {
  busy_ = busy;
  ok_->setEnabled(!busy);
  close_->setEnabled(!busy);
}

QCoro::Task<void> NewPasswordScreen::save() {
  if (busy_) co_return;
  const auto& l = l10n::L::of(this);
  const QString password = password_->text();
  if (password.size() < kMinPasswordLength) {
    widgets::toast(this, l.errWeakPassword());
    co_return;
  }
  if (confirm_->text() != password) {
    widgets::toast(this, l.errPasswordMismatch());
    co_return;
  }
  setBusy(true);
  QPointer<NewPasswordScreen> self(this);
  std::optional<data::AuthFailure> failure;
  try {
    co_await container_.notifier(data::authProvider).updatePassword(password);
  } catch (const data::AuthFailure& f) {
    failure = f;
  }
  if (!self) co_return;
  if (!failure) {
    setBusy(false);
    // Shown on the window, because the next line leaves this screen.
    widgets::toast(window(), l10n::L::of(this).passwordUpdated());
    nav_.go("/");
    co_return;
  }
  widgets::toast(this, authFailureMessage(*failure, l10n::L::of(this)));
  const auto kind = failure->kind();
  // Network trouble and a cancelled request keep the reader here to try again, whatever their
  // cause says.
  if (kind != data::AuthFail::network && kind != data::AuthFail::cancelled && auth401(*failure)) {
    // The controls stay locked during the sign-out, and the screen has to be checked again after
    // this second wait.
    co_await leave();
    if (!self) co_return;
  }
  setBusy(false);
}

QCoro::Task<void> NewPasswordScreen::leave() {
  QPointer<NewPasswordScreen> self(this);
  // Signs out first: the router's redirects send a signed-in reader away from the sign-in pages.
  co_await container_.notifier(data::authProvider).signOut();
  if (self) nav_.go("/login");
}

}  // namespace auth

#include "moc_new_password_screen.cpp"
