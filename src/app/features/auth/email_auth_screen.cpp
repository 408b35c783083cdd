/*
 * Runs a page with two stacked views: a form for signing in or up, and a notice that a
 * confirmation mail went out. What they show is derived in refresh() from signUp_, busy_,
 * needsConfirmation_ and sentTo_, so a handler changes a field and then calls refresh(). submit()
 * checks the input, awaits the auth notifier and turns the outcome into a navigation, the sent
 * view or a toast. resend() serves both views. Both coroutines can outlive the screen, so after
 * the wait they look at a QPointer before they touch a member.
 */
#include "app/features/auth/email_auth_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/data/auth/auth.h"
#include "app/data/inputs.h"
#include "app/features/auth/auth_style.h"
#include "app/features/auth/failure_message.h"
#include "app/features/auth/form_parts.h"
#include "app/l10n/l.h"
#include "app/widgets/button.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/toast.h"
#include "build_settings.h"
#include "platform/services/registry.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/modal.h"

namespace auth {

// The widget pointers have no initial value in the class, so each one that refresh() uses must be
// set here before the call at the end.
EmailAuthScreen::EmailAuthScreen(state::Container& container, AuthNav nav, QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)) {
  setObjectName("email-auth-screen");
  const auto& l = l10n::L::of();
  views_ = new QStackedWidget(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(views_);

  // The form.
  QVBoxLayout* col = nullptr;
  // May be null when there is no way to pop; showWhileCanPop() and appBar() both accept that.
  QPushButton* back = backButton("back", nav_, this);
  showWhileCanPop(back, nav_, this);
  QWidget* bar = appBar(l.signIn(), back, nullptr);
  // Searched for inside this bar only: the sent view's bar has a label with the same object name.
  title_ = bar->findChild<QLabel*>("app-bar-title");
  views_->addWidget(formPage(bar, &col, nullptr));
  email_ = textField("email-field", l.email(), false, this);
  focusFirstField(this, email_);
  email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
  password_ = textField("password-field", l.password(), true, this);
  confirm_ = textField("confirm-field", l.passwordConfirm(), true, this);
  submit_ = filledButton("email-submit", l.signIn(), this);
  resend_ = textButton("email-resend", l.resendVerification(), this);
  mode_ = textButton("email-mode", l.noAccountSignUp(), this);
  forgot_ = textButton("email-forgot", l.forgotPassword(), this);
  find_ = textButton("email-find", l.findEmail(), this, /*muted=*/true);
  // The list gives the order from top to bottom. A hidden widget takes no room in a box layout, so
  // refresh() can switch modes by visibility alone.
  for (QWidget* w : {static_cast<QWidget*>(email_), static_cast<QWidget*>(password_),
                     static_cast<QWidget*>(confirm_), static_cast<QWidget*>(submit_),
                     static_cast<QWidget*>(resend_), static_cast<QWidget*>(mode_),
                     static_cast<QWidget*>(forgot_), static_cast<QWidget*>(find_)}) {
    col->addWidget(w);
  }
  col->addStretch(1);
  // Enter submits from the last visible field. In sign-up mode that is the confirm field, so Enter
  // does nothing here.
  connect(password_, &QLineEdit::returnPressed, this, [this] {
    if (!signUp_) submit();
  });
  connect(confirm_, &QLineEdit::returnPressed, this, [this] { submit(); });
  connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
  connect(resend_, &QPushButton::clicked, this, [this] { resend(); });
  connect(mode_, &QPushButton::clicked, this, [this] {
    signUp_ = !signUp_;
    refresh();
  });
  // Pushed, not gone to, so that this page stays underneath to come back to.
  connect(forgot_, &QPushButton::clicked, this, [this] { nav_.push("/login/reset"); });
  connect(find_, &QPushButton::clicked, this, [this] { findEmail(); });

  // The sent view.
  QVBoxLayout* sent = nullptr;
  // An empty title and no leading button: the way out of this view is the sign-in button below.
  views_->addWidget(formPage(appBar({}, nullptr, nullptr), &sent, nullptr));
  auto* icon = new QLabel(QStringLiteral("✉"), this);
  QFont f = icon->font();
  f.setPixelSize(metrics::kSentIconSize);
  icon->setFont(f);
  sent->addWidget(icon, 0, Qt::AlignHCenter);
  sentText_ = new QLabel(this);
  sentText_->setObjectName("email-sent-text");
  sentText_->setTextFormat(Qt::PlainText);
  sentText_->setWordWrap(true);
  sentText_->setAlignment(Qt::AlignCenter);
  sent->addWidget(sentText_);
  auto* again = filledButton("email-sent-sign-in", l.signIn(), this);
  // Emptying sentTo_ is what brings the form back. The fields were never cleared, so the address
  // is still filled in.
  connect(again, &QPushButton::clicked, this, [this] {
    sentTo_.clear();
    signUp_ = false;
    refresh();
  });
  sent->addWidget(again);
  auto* resendSent = textButton("email-sent-resend", l.resendVerification(), this);
  connect(resendSent, &QPushButton::clicked, this, [this] { resend(); });
  sent->addWidget(resendSent);
  sent->addStretch(1);
  refresh();
}

void EmailAuthScreen::refresh() {
  const auto& l = l10n::L::of();
  // An empty sentTo_ means the form (index 0); an address in it means the sent view (index 1).
  views_->setCurrentIndex(sentTo_.isEmpty() ? 0 : 1);
  sentText_->setText(l.verificationSent(sentTo_));
  const QString label = signUp_ ? l.signUp() : l.signIn();
  title_->setText(label);
  setBusy(submit_, label, busy_);
  confirm_->setVisible(signUp_);
  // needsConfirmation_ is set by a failed submit() and not reset, so once raised the link returns
  // whenever the form is in sign-in mode.
  resend_->setVisible(!signUp_ && needsConfirmation_);
  mode_->setText(signUp_ ? l.haveAccountSignIn() : l.noAccountSignUp());
  forgot_->setVisible(!signUp_);
  find_->setVisible(!signUp_);
}

QCoro::Task<void> EmailAuthScreen::submit() {
  // Disabling the button is not enough: Enter in a field still calls submit() while a request
  // runs.
  if (busy_) co_return;
  const auto& l = l10n::L::of();
  // Only the address is trimmed. Spaces in a password belong to it.
  const QString address = email_->text().trimmed();
  const QString password = password_->text();
  // The first check that fails shows its toast and ends here, before busy_ is set, so the form
  // stays usable.
  if (!isEmailAddress(address)) {
    widgets::toast(this, l.errInvalidEmail());
    co_return;
  }
  // size() counts UTF-16 units: 7 letters are refused and 8 pass, while a character outside the
  // basic plane counts as two.
  if (password.size() < kMinPasswordLength) {
    widgets::toast(this, l.errWeakPassword());
    co_return;
  }
  if (signUp_ && confirm_->text() != password) {
    widgets::toast(this, l.errPasswordMismatch());
    co_return;
  }
  busy_ = true;
  refresh();
  // The screen can be destroyed while the request is under way; the pointer then turns null.
  QPointer<EmailAuthScreen> self(this);
  // The mode link stays enabled during the wait, so signUp_ may change. The outcome has to be
  // handled for the request that was sent.
  const bool signingUp = signUp_;
  data::AuthNotifier& auth = container_.notifier(data::authProvider);
  std::optional<data::AuthFailure> failure;
  try {
    if (signingUp) {
      co_await auth.signUpWithEmail(address, password);
    } else {
      co_await auth.signInWithEmail(address, password);
    }
  } catch (const data::AuthFailure& f) {
    // Kept for later, so that one check of the screen's life covers both success and failure.
    failure = f;
  }
  if (!self) co_return;
  busy_ = false;
  if (!failure) {
    // A sign-up does not leave the page: storing the address makes refresh() turn to the sent
    // view.
    if (signingUp) sentTo_ = address;
    refresh();
    // Last, after refresh(), because leaving may take this screen away.
    if (!signingUp) nav_.leaveSignIn();
    co_return;
  }
  // Set before refresh(), which then shows the resend link under the form.
  if (failure->kind() == data::AuthFail::emailNotConfirmed) needsConfirmation_ = true;
  refresh();
  widgets::toast(this, authFailureMessage(*failure, l10n::L::of()));
}

QCoro::Task<void> EmailAuthScreen::resend() {
  // In the sent view this is the address that signed up; in the form it is what the field holds
  // now.
  const QString address = sentTo_.isEmpty() ? email_->text() : sentTo_;
  QPointer<EmailAuthScreen> self(this);
  std::optional<data::AuthFailure> failure;
  try {
    co_await container_.notifier(data::authProvider).resendVerification(address);
  } catch (const data::AuthFailure& f) {
    failure = f;
  }
  if (!self) co_return;
  const auto& l = l10n::L::of();
  if (failure) {
    widgets::toast(this, authFailureMessage(*failure, l));
    co_return;
  }
  widgets::toast(this, l.verificationSent(sentTo_.isEmpty() ? email_->text().trimmed() : sentTo_));
}

// Drawn inside the window like the app's other dialogs, so its title shows everywhere.
void EmailAuthScreen::findEmail() {
  const auto& l = l10n::L::of();
  auto* box = new QWidget;
  box->setObjectName("find-email-dialog");
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(metrics::kDialogPaddingX, metrics::kDialogPaddingTop,
                          metrics::kDialogPaddingX, metrics::kDialogPaddingBottom);
  col->setSpacing(metrics::kDialogGap);
  auto* title = new widgets::StyledText;
  title->setObjectName("find-email-title");
  ui::setAccessibleRole(title, QAccessible::Heading);
  // The builder owns a copy of the text, so it needs nothing from this function once that has
  // returned.
  title->setBuild([t = l.findEmail()](const core::Ql& ql) {
    return QList<widgets::Span>{{t, core::headStyle(metrics::kDialogTitleSize).withColor(ql.ink)}};
  });
  col->addWidget(title);
  auto* body = new widgets::StyledText;
  body->setObjectName("find-email-body");
  body->setBuild([t = l.findEmailBody()](const core::Ql& ql) {
    return QList<widgets::Span>{
        {t,
         ui::TextStyle{.pixelSize = metrics::kDialogBodySize, .lineHeight = 1.5, .color = ql.ink}}};
  });
  col->addWidget(body);
  const QString subject = l.findEmail();
  // The button's handler captures the registry and not the screen, so it does not use `this`.
  services::Registry* registry = container_.read(data::servicesProvider);
  auto* contact =
      new widgets::Button(l.contactSupport(), widgets::ButtonKind::text, [subject, registry] {
        // Percent-encoding keeps the subject in one piece: a space becomes %20, and an & becomes
        // %26 instead of starting another mail parameter.
        QUrl mail(QStringLiteral("mailto:") + QString::fromUtf8(buildsettings::kSupportEmail) +
                  "?subject=" + QString::fromLatin1(QUrl::toPercentEncoding(subject)));
        // Looked up at the click; without a launcher the click does nothing.
        if (auto* launcher = registry->urlLauncher()) launcher->openUrl(mail);
      });
  contact->setObjectName("find-email-contact");
  auto* ok =
      new widgets::Button(l.ok(), widgets::ButtonKind::filled, [box] { ui::dismissModal(box); });
  ok->setObjectName("find-email-ok");
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(contact);
  actions->addWidget(ok);
  col->addLayout(actions);
  // Hosted by the whole window, not by this screen. The box was created without a parent and is
  // handed over here.
  new ui::ModalHost(window(), box, {.kind = ui::ModalKind::dialog});
}

}  // namespace auth

#include "moc_email_auth_screen.cpp"
