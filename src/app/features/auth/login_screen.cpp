/*
 * Offers the ways into the app and runs one social sign-in at a time. A social button calls run()
 * with its key; running_ holds that key until the auth notifier's task ends, and showRunning()
 * derives the buttons' state from it. Success leaves the sign-in pages, a cancelled attempt ends
 * silently and another failure shows a toast. The e-mail button only opens its own page, and the
 * guest button goes straight home.
 */
#include "app/features/auth/login_screen.h"

#include <QDesktopServices>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/theme.h"
#include "app/data/auth/auth.h"
#include "app/features/auth/auth_style.h"
#include "app/features/auth/failure_message.h"
#include "app/features/auth/form_parts.h"
#include "app/features/auth/social_button.h"
#include "app/l10n/l.h"
#include "app/widgets/app_mark.h"
#include "app/widgets/double_rule.h"
#include "app/widgets/toast.h"
#include "app/widgets/url_open.h"
#include "build_settings.h"

namespace auth {

namespace {

// Wraps long translations and shows markup characters as written.
QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  return l;
}

}  // namespace

LoginScreen::LoginScreen(state::Container& container, AuthNav nav, QWidget* parent)
    : QWidget(parent), container_(container), nav_(std::move(nav)) {
  setObjectName("login-screen");
  const auto& l = l10n::L::of();
  const core::Ql ql = core::Ql::of(this);
  // The bar holds only the back button: it is there only while there is somewhere to go.
  QPushButton* back = backButton("login-back", nav_, this);
  // Without a back button there is no bar at all; showWhileCanPop() ignores the null and
  // formPage() gets it as it is.
  QWidget* bar = back ? appBar({}, back, nullptr) : nullptr;
  showWhileCanPop(bar, nav_, this);
  QVBoxLayout* col = nullptr;
  auto* page = formPage(bar, &col, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(page);

  // This stretch and the one below the name share the spare height equally, which centres the
  // heading block above the buttons.
  col->addStretch(1);
  col->addWidget(new widgets::AppMark(metrics::kLoginMarkSize), 0, Qt::AlignLeading);
  col->addWidget(new widgets::DoubleRule);
  auto* headline = plainLabel(l.loginHeadline(), this);
  QFont hf = headline->font();
  hf.setPixelSize(metrics::kLoginHeadlineSize);
  hf.setWeight(QFont::ExtraBold);
  headline->setFont(hf);
  col->addWidget(headline);
  auto* lead = plainLabel(l.heroLead(), this);
  lead->setStyleSheet(
      QString("color:%1;font-size:%2px").arg(ql.muted.name()).arg(metrics::kLoginLeadSize));
  col->addWidget(lead);
  auto* name = plainLabel(l.appName(), this);
  // A Latin name would otherwise align to the left in a right-to-left interface.
  name->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                     (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
  name->setStyleSheet(QString("color:%1;font-size:%2px;letter-spacing:%3px")
                          .arg(ql.accent.name())
                          .arg(metrics::kLoginNameSize)
                          .arg(metrics::kLoginNameLetterSpacing));
  col->addWidget(name);
  col->addStretch(1);
  // A fixed gap that remains when a low window leaves the stretches nothing.
  col->addSpacing(metrics::kLoginButtonsTopGap);

  google_ = new SocialButton(
      "login-google",
      {l.continueWithGoogle(), SocialMark::google, Qt::white, QColor::fromRgba(0xFF1F1F1F),
       QColor::fromRgba(0xFFDADCE0)},
      [this] { run("google"); }, this);
  // The label colour is black with alpha 0xD9, 217 of 255, so about 85% opaque over the yellow.
  kakao_ = new SocialButton(
      "login-kakao",
      {l.continueWithKakao(),
       SocialMark::kakao,
       QColor::fromRgba(0xFFFEE500),
       QColor::fromRgba(0xD9000000),
       {}},
      [this] { run("kakao"); }, this);
  naver_ = new SocialButton(
      "login-naver",
      {l.continueWithNaver(), SocialMark::naver, QColor::fromRgba(0xFF03C75A), Qt::white, {}},
      [this] { run("naver"); }, this);
  // Kept in a local variable only: this button opens a page and has no running state to show.
  auto* email = new SocialButton(
      "login-email", {l.continueWithEmail(), SocialMark::email, ql.surface, ql.ink, ql.line},
      [this] { nav_.push("/login/email"); }, this);
  for (SocialButton* b : {google_, kakao_, naver_, email}) {
    col->addWidget(b);
    col->addSpacing(metrics::kLoginButtonGapPullBack);
  }

  // A closed browser tab cannot be seen: the wait can be ended here.
  cancel_ = textButton("login-cancel", l.cancel(), this);
  cancel_->hide();
  // Only asks the browser step to stop and leaves running_ alone. The buttons come back when run()
  // resumes after its wait.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (auto* b = container_.read(data::browserAuthProvider)) b->cancel();
  });
  col->addWidget(cancel_, 0, Qt::AlignHCenter);

  guest_ = textButton("login-guest", l.browseAsGuest(), this, /*muted=*/true);
  // Goes home directly and not through leaveSignIn(), which would return to the page that asked
  // for a sign-in.
  connect(guest_, &QPushButton::clicked, this, [this] {
    container_.notifier(data::authProvider).continueAsGuest();
    nav_.go("/");
  });
  col->addWidget(guest_, 0, Qt::AlignHCenter);

  auto* consent = textButton("login-terms", l.agreeNotice(), this, true);
  // Added after the shared rules: with equal selectors the later one wins, so weight 400 replaces
  // 600 while the padding and colours stay.
  consent->setStyleSheet(
      consent->styleSheet() +
      QString("QPushButton{font-size:%1px;font-weight:400}").arg(metrics::kConsentTextSize));
  connect(consent, &QPushButton::clicked, this, [this] {
    widgets::openExternal(this, QUrl(QString::fromUtf8(buildsettings::kTermsUrl)));
  });
  col->addWidget(consent, 0, Qt::AlignHCenter);

  // The operator's legal-information line, a build setting; an empty setting shows nothing.
  const QString legalText = QString::fromUtf8(buildsettings::kLegalLine);
  if (!legalText.isEmpty()) {
    auto* legal = plainLabel(legalText, this);
    legal->setObjectName(QStringLiteral("login-legal"));
    legal->setAlignment(Qt::AlignHCenter);
    legal->setStyleSheet(
        QString("color:%1;font-size:%2px").arg(ql.muted.name()).arg(metrics::kLegalTextSize));
    col->addWidget(legal, 0, Qt::AlignHCenter);
  }
}

// Call it after each change of running_. With "kakao", the guest button is disabled, cancel is
// shown and only the Kakao button runs; with an empty key all of that is undone.
void LoginScreen::showRunning() {
  const bool busy = !running_.isEmpty();
  guest_->setEnabled(!busy);
  cancel_->setVisible(busy);
  const std::pair<SocialButton*, const char*> social[] = {
      {google_, "google"}, {kakao_, "kakao"}, {naver_, "naver"}};
  // These keys must match the ones the constructor passes to run(), or a button would not show its
  // progress.
  for (const auto& [button, key] : social) button->setRunning(running_ == QLatin1String(key));
}

// Takes the key by value: the coroutine's frame then owns it across the wait, where a reference to
// the caller's temporary would dangle.
QCoro::Task<void> LoginScreen::run(QString key) {
  // A second social button pressed during the wait is ignored, so running_ names the one attempt
  // under way.
  if (!running_.isEmpty()) co_return;
  running_ = key;
  showRunning();
  QPointer<LoginScreen> self(this);
  data::AuthNotifier& auth = container_.notifier(data::authProvider);
  std::optional<data::AuthFailure> failure;
  try {
    // Any key other than "google" and "kakao" ends up with Naver, so a new provider needs its own
    // branch.
    if (key == "google") {
      co_await auth.signInWithGoogle();
    } else if (key == "kakao") {
      co_await auth.signInWithKakao();
    } else {
      co_await auth.signInWithNaver();
    }
  } catch (const data::AuthFailure& f) {
    failure = f;
  }
  // The screen may have been closed during the wait; from here on its members are used.
  if (!self) co_return;
  // Cleared for success and failure alike, before leaving, so that the buttons work if this page
  // is seen again.
  running_.clear();
  showRunning();
  // A cancelled attempt gets no message: the reader ended it and knows.
  if (!failure) {
    nav_.leaveSignIn();
  } else if (failure->kind() != data::AuthFail::cancelled) {
    widgets::toast(this, authFailureMessage(*failure, l10n::L::of()));
  }
}

}  // namespace auth

#include "moc_login_screen.cpp"
