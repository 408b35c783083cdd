/*
 * Builds a one-field form that asks for a reset mail and closes itself once the request succeeds.
 * Enter in the field and the button both start send(), a coroutine that checks the address, marks
 * the form busy, waits for the auth notifier and then reports by toast. A refused address or a
 * failed request leaves the page open for another try.
 */
#include "app/features/auth/reset_password_screen.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/data/auth/auth.h"
#include "app/features/auth/failure_message.h"
#include "app/features/auth/form_parts.h"
#include "app/l10n/l.h"
#include "app/widgets/toast.h"

namespace auth {

ResetPasswordScreen::ResetPasswordScreen(state::Container& container, AuthNav nav, QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)) {
  setObjectName("reset-password-screen");
  const auto& l = l10n::L::of(this);
  QVBoxLayout* col = nullptr;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QPushButton* back = backButton("back", nav_, this);
  showWhileCanPop(back, nav_, this);
  outer->addWidget(formPage(appBar(l.resetPassword(), back, nullptr), &col, nullptr));
  auto* body = new QLabel(l.resetPasswordBody(), this);
  body->setTextFormat(Qt::PlainText);
  body->setWordWrap(true);
  col->addWidget(body);
  email_ = textField("email-field", l.email(), false, this);
  focusFirstField(this, email_);
  email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
  col->addWidget(email_);
  send_ = filledButton("reset-send", l.sendResetLink(), this);
  col->addWidget(send_);
  col->addStretch(1);
  connect(email_, &QLineEdit::returnPressed, this, [this] { send(); });
  connect(send_, &QPushButton::clicked, this, [this] { send(); });
}

QCoro::Task<void> ResetPasswordScreen::send() {
  // Disabling the button does not stop Enter in the field, so this flag also holds back a second
  // request.
  if (busy_) co_return;
  const auto& l = l10n::L::of(this);
  if (!isEmailAddress(email_->text().trimmed())) {
    widgets::toast(this, l.errInvalidEmail());
    co_return;
  }
  busy_ = true;
  send_->setEnabled(false);
  // The page can be destroyed while the request is pending; the guarded pointer tells, before any
  // member is touched again.
  QPointer<ResetPasswordScreen> self(this);
  const QString address = email_->text();
  std::optional<data::AuthFailure> failure;
  try {
    co_await container_.notifier(data::authProvider).resetPassword(address);
  } catch (const data::AuthFailure& f) {
    // Kept for after the guard check, since showing it needs a living page.
    failure = f;
  }
  if (!self) co_return;
  busy_ = false;
  send_->setEnabled(true);
  if (failure) {
    widgets::toast(this, authFailureMessage(*failure, l10n::L::of(this)));
    co_return;
  }
  // The message goes to the window, so it stays after this page closes.
  widgets::toast(window(), l10n::L::of(this).resetSent());
  nav_.pop();
}

}  // namespace auth

#include "moc_reset_password_screen.cpp"
