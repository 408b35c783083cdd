// The sign-in screens offscreen: local checks first, then the notifier's outcome.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/features/auth/email_auth_screen.h"
#include "app/features/auth/login_screen.h"
#include "app/features/auth/new_password_screen.h"
#include "app/features/auth/reset_password_screen.h"
#include "app/features/auth/social_button.h"
#include "app/l10n/l.h"
#include "app/l10n/lookup.h"
#include "auth_app_fixture.h"
#include "find.h"
#include "platform/intl/locale.h"
#include "platform/ui/message_area.h"
#include "settle.h"

namespace authapp {
namespace {

// Shows one sign-in screen at a time in an offscreen window and works it as a user would, with
// clicks, typed text and the return key. The navigation callbacks write to a list instead of
// moving anywhere, so a test reads where the screen wanted to go, and the message area tells what
// it said. Local checks answer within the click, while results from the fake service come over
// sockets and have to be waited for with until. The fixture's notifier stays the source of the
// signed-in state.
class ScreenTest : public AuthAppTest {
 protected:
  void SetUp() override {
    AuthAppTest::SetUp();
    l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
    nav.go = [this](const QString& to) { moves << "go " + to; };
    nav.push = [this](const QString& to) { moves << "push " + to; };
    nav.pop = [this] { moves << "pop"; };
    nav.canPop = [this] { return canPop; };
  }
  template <typename Screen>
  Screen* show() {
    window = std::make_unique<QWidget>();
    window->resize(480, 860);
    auto* screen = new Screen(*container, nav, window.get());
    screen->resize(window->size());
    window->show();
    // For looking at the screens while working on them: QUILLET_SHOT_DIR=<dir>.
    if (const QString dir = qEnvironmentVariable("QUILLET_SHOT_DIR"); !dir.isEmpty()) {
      window->grab().save(dir + '/' + screen->objectName() + ".png");
    }
    return screen;
  }
  template <typename W>
  W* child(const char* name) {
    W* w = testsupport::childOf<W>(window, name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void click(const char* name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }
  void type(const char* name, const QString& text) { child<QLineEdit>(name)->setText(text); }
  QString toastText() {
    auto* area = ui::MessageArea::of(window.get());
    return area->isShowing() ? area->currentText() : QString();
  }
  // Runs the event loop until `done` holds (requests go over real sockets).
  void until(const std::function<bool()>& done, testsupport::CallSite where = {}) {
    testsupport::waitUntil(done, "the screen's answer", testsupport::kSettleMs, where);
  }

  auth::AuthNav nav;
  bool canPop = false;
  QStringList moves;
  std::unique_ptr<QWidget> window;
};

TEST_F(ScreenTest, PushedScreensShowTheirBackButtonOnceStacked) {
  // The router stacks a pushed screen only after building it: the back button must follow
  // what holds when the screen is shown, not when it was built.
  struct Case {
    // Each case builds its screen only when called, because canPop has to be false at that moment.
    std::function<QWidget*()> show;
    const char* back;
  };
  const Case cases[] = {
      {[&] { return show<auth::EmailAuthScreen>(); }, "back"},
      {[&] { return show<auth::ResetPasswordScreen>(); }, "back"},
      {[&] { return show<auth::LoginScreen>(); }, "login-back"},
  };
  for (const Case& c : cases) {
    canPop = false;
    QWidget* screen = c.show();
    auto* back = child<QPushButton>(c.back);
    ASSERT_NE(back, nullptr);
    // isVisibleTo asks about the button's own state below the window, whether or not the window
    // itself is on screen.
    EXPECT_FALSE(back->isVisibleTo(window.get())) << c.back;
    // Hiding, allowing the pop and showing again repeats what the router does. The screen is not
    // rebuilt, so the button can only follow by asking canPop again when shown.
    screen->hide();
    canPop = true;
    screen->show();
    EXPECT_TRUE(back->isVisibleTo(window.get())) << c.back;
    click(c.back);
    // takeLast also empties the list, so the next case cannot pass on this one's entry.
    EXPECT_EQ(moves.takeLast(), "pop");
  }
}

TEST_F(ScreenTest, EmailFormChecksLocallyFirst) {
  show<auth::EmailAuthScreen>();
  const auto& l = l10n::L::of();
  // The addresses fail in different ways: no dot in the domain, two @ signs, a space. The last row
  // has a valid address and seven characters of password, one fewer than the eight that pass
  // further down.
  const struct {
    const char* email;
    const char* password;
    QString message;
  } cases[] = {
      {"ann@example", "password-1", l.errInvalidEmail()},
      {"ann@@example.org", "password-1", l.errInvalidEmail()},
      {"an n@example.org", "password-1", l.errInvalidEmail()},
      {"ann@example.org", "1234567", l.errWeakPassword()},
  };
  for (const auto& c : cases) {
    type("email-field", c.email);
    type("password-field", c.password);
    click("email-submit");
    EXPECT_EQ(toastText(), c.message) << c.email;
  }
  click("email-mode");                 // sign-up: the confirmation must match
  type("password-field", "        ");  // eight spaces pass the length check
  type("confirm-field", "other-one");
  click("email-submit");
  EXPECT_EQ(toastText(), l.errPasswordMismatch());
  // Not one request was sent, so each refusal above came from the screen itself.
  EXPECT_TRUE(fake->requests().isEmpty());
}

TEST_F(ScreenTest, UnconfirmedSignInOffersTheResendButton) {
  fakeAuth->addUser("new@example.org", "password-1", /*confirmed=*/false);
  show<auth::EmailAuthScreen>();
  type("email-field", "  new@example.org ");
  type("password-field", "password-1");
  click("email-submit");
  until([&] { return !toastText().isEmpty(); });
  EXPECT_EQ(toastText(), l10n::L::of().errEmailNotConfirmed());
  EXPECT_TRUE(child<QPushButton>("email-resend")->isVisible());
  // Sign-up mode hides the resend button, and going back must bring it up again without another
  // failed sign-in.
  click("email-mode");
  EXPECT_FALSE(child<QPushButton>("email-resend")->isVisible());
  click("email-mode");
  EXPECT_TRUE(child<QPushButton>("email-resend")->isVisible());
  click("email-resend");
  // The count is kept per address, so it also shows that the spaces typed around the address were
  // not sent.
  until([&] { return fakeAuth->resendCount("new@example.org") == 1; });
  EXPECT_EQ(fakeAuth->resendCount("new@example.org"), 1);
}

TEST_F(ScreenTest, SignInGoesHome) {
  fakeAuth->addUser("ann@example.org", "password-1");
  show<auth::EmailAuthScreen>();
  type("email-field", "ann@example.org");
  type("password-field", "password-1");
  // The return key in the password field has to submit just as the button does.
  QTest::keyClick(child<QLineEdit>("password-field"), Qt::Key_Return);
  until([&] { return !moves.isEmpty(); });
  EXPECT_EQ(moves, QStringList{"go /"});
  EXPECT_TRUE(current().user.has_value());
}

TEST_F(ScreenTest, ResetClosesAfterTheMessage) {
  fakeAuth->addUser("ann@example.org", "password-1");
  show<auth::ResetPasswordScreen>();
  type("email-field", "ann@example.org ");
  click("reset-send");
  until([&] { return !moves.isEmpty(); });
  EXPECT_EQ(moves, QStringList{"pop"});
  // The message must still be showing once the screen has asked to be closed. It is looked up from
  // the window, not from the screen.
  EXPECT_EQ(toastText(), l10n::L::of().resetSent());
}

TEST_F(ScreenTest, NewPasswordKeepsAReusedOneAndLeavesARefusedSession) {
  signIn();
  show<auth::NewPasswordScreen>();
  type("password-field", "password-1");
  type("confirm-field", "password-1");
  click("new-password-ok");
  until([&] { return !toastText().isEmpty(); });
  // A reused password is something the user can put right, so the screen says so and stays open.
  EXPECT_EQ(toastText(), l10n::L::of().errSamePassword());
  EXPECT_TRUE(moves.isEmpty());

  fakeAuth->expireAccessTokens();
  type("password-field", "password-2");
  type("confirm-field", "password-2");
  click("new-password-ok");
  // Waits for a move rather than a message, because the text from the first attempt may still be
  // showing.
  until([&] { return !moves.isEmpty(); });
  EXPECT_EQ(moves, QStringList{"go /login"});
  EXPECT_FALSE(current().user.has_value());
}

TEST_F(ScreenTest, LoginRunsOneSignInAtATimeAndCancelsQuietly) {
  auto* screen = show<auth::LoginScreen>();
  EXPECT_FALSE(child<QPushButton>("login-back")->isVisibleTo(window.get()));  // nowhere to go
  // No answer is scripted, so the browser never comes back and the first sign-in stays open. The
  // two clicks after it must open nothing, which is why one page is counted.
  click("login-google");
  click("login-google");
  click("login-kakao");
  EXPECT_EQ(browser.opened.size(), 1);
  EXPECT_EQ(screen->running(), "google");
  EXPECT_TRUE(child<auth::SocialButton>("login-google")->isRunning());
  EXPECT_FALSE(child<auth::SocialButton>("login-kakao")->isRunning());
  EXPECT_FALSE(child<QPushButton>("login-guest")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("login-cancel")->isVisible());
  EXPECT_EQ(child<QPushButton>("login-cancel")->text(), l10n::L::of().cancel());
  click("login-cancel");
  // Cancelling finishes through the event loop, so the screen may still count as running right
  // after the click.
  until([&] { return screen->running().isEmpty(); });
  EXPECT_TRUE(screen->running().isEmpty());
  EXPECT_FALSE(child<auth::SocialButton>("login-google")->isRunning());
  // The user cancelled on purpose, so unlike other failures this one brings no message and no
  // move.
  EXPECT_TRUE(toastText().isEmpty());
  EXPECT_TRUE(moves.isEmpty());

  // A disabled button ignores mouse clicks, so this also proves that the guest button was enabled
  // again after the cancel.
  click("login-guest");
  EXPECT_EQ(moves, QStringList{"go /"});
  EXPECT_TRUE(current().guest);
}

}  // namespace
}  // namespace authapp
