// The settings page: the account card in each sign-in state, the tracked count, deletion,
// the language row, the missing ad-privacy row and the desktop card's switches.
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QTest>
#include <chrono>

#include "app/core/settings.h"
#include "app/data/auth/auth.h"
#include "app/features/settings/settings_screen.h"
#include "app/widgets/settings_row.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/switch.h"
#include "app_harness.h"
#include "fake_auth.h"
#include "find.h"
#include "grab.h"
#include "platform/intl/locale.h"
#include "platform/ui/message_area.h"
#include "platform/ui/modal.h"
#include "qt_print.h"
#include "settle.h"
#include "spin.h"
#include "task_run.h"

namespace {

using settings::SettingsScreen;
using testsupport::runTask;
using testsupport::spinUntil;
using widgets::SettingsRow;
using Json = nlohmann::ordered_json;
using fakebackend::Request;

// An account as the auth state publishes it, without a server behind it.
class PresetAuth : public data::AuthNotifier {
 public:
  explicit PresetAuth(data::AuthState s) : preset(std::move(s)) {}
  // Hands back the preset without using the Ref, so a container built with this notifier starts
  // out in exactly that state and sends no sign-in request.
  data::AuthState build(state::Ref&) override { return preset; }
  data::AuthState preset;
};

// The desktop services the card drives; launch at login answers when the test says.
struct FakeDesk {
  // Polled by waitForAnswer: while it is false, the launch-at-login query stays pending.
  bool answered = false;
  bool enabled = false;
  // What recordLaunch reports back. The call goes into launchCalls in both cases, so a test can
  // tell a refused change from one that was not asked for.
  bool setSucceeds = true;
  QList<bool> notifyCalls, launchCalls, miniCalls;

  // Coroutines take what they use as parameters: a lambda's captures may die first.
  static QCoro::Task<bool> waitForAnswer(std::shared_ptr<FakeDesk> self) {
    // Rereads the flag about every 5 ms. Awaiting the timer gives control back to the event loop;
    // a plain loop would block the thread and the test could not set the flag. The value of
    // enabled is read when the wait ends, not when the query starts.
    while (!self->answered) {
      QTimer timer;
      timer.setSingleShot(true);
      timer.start(5);
      co_await timer;
    }
    co_return self->enabled;
  }
  static QCoro::Task<void> recordNotify(std::shared_ptr<FakeDesk> self, bool on) {
    self->notifyCalls << on;
    co_return;
  }
  static QCoro::Task<void> nothing() { co_return; }
  static QCoro::Task<bool> recordLaunch(std::shared_ptr<FakeDesk> self, bool on) {
    self->launchCalls << on;
    co_return self->setSucceeds;
  }

  // The caller passes the shared pointer that owns this object. The lambdas copy it, so the desk
  // lives as long as the controls do, and the coroutines receive a further copy as a parameter.
  settings::DesktopControls controls(std::shared_ptr<FakeDesk> self) {
    settings::DesktopControls c;
    // The two alert settings start with different values, so a page that swapped their switches
    // would fail the test.
    c.notifyOn = [] { return false; };
    c.releaseNotifyOn = [] { return true; };
    c.setNotify = [self](bool on) { return recordNotify(self, on); };
    c.setReleaseNotify = [](bool) { return nothing(); };
    c.launchAtStartupEnabled = [self] { return waitForAnswer(self); };
    c.setLaunchAtStartup = [self](bool on) { return recordLaunch(self, on); };
    // A plain call, not a coroutine: the value is in miniCalls as soon as the click returns, and
    // the test checks it without spinning.
    c.setMini = [self](bool on) { self->miniCalls << on; };
    return c;
  }
};

class SettingsScreenTest : public ::testing::Test, public testsupport::AppHarness {
 public:
  void SetUp() override {
    // Created before the harness starts, because the override below captures it and the options
    // are moved into startHarness.
    desk = std::make_shared<FakeDesk>();
    testsupport::HarnessOptions options;
    options.overrides.push_back(
        settings::desktopControlsSlot.overrideWithValue(desk->controls(desk)));
    startHarness(std::move(options));
    authServer = std::make_unique<fakebackend::FakeAuth>(*fake);
    // The handler reads the member at the time of the request. A test changes the answer by
    // assigning tracked and then making the provider fetch again.
    fake->onRpc("my_tracking", [this](const Json&, const Request&) { return tracked; });
  }
  void TearDown() override {
    // Ends dialogs that a failed assertion may have left open, with an empty result, while the
    // page and its container still exist.
    for (ui::ModalHost* host : window.findChildren<ui::ModalHost*>()) host->finish({});
    // The page was built with a raw pointer to one of the containers, so it goes before both other
    // and the harness. It may be null here, which delete accepts.
    delete screen;
    other.reset();
    stopHarness();
    // The override is set through a free function and not held by the fixture, so it would
    // otherwise carry over into the next test.
    intl::setPlatformLocaleOverride(std::nullopt);
  }
  void signIn(const QString& email) {
    // Adds the account on first use, so signing in again with the same address does not add it
    // twice.
    if (!authServer->hasUser(email)) authServer->addUser(email, "password-1");
    runTask(container->notifier(data::authProvider).signInWithEmail(email, "password-1"));
  }
  void open(state::Container* c = nullptr) {
    // Without an argument the page uses the harness's container. A container passed in stays owned
    // by the caller and has to outlive the page.
    screen = new SettingsScreen(&window, c ? c : container.get());
    window.resize(560, 2400);
    screen->resize(560, 2400);
    window.show();
    screen->show();
  }
  template <class W = QWidget>
  W* find(const QString& name) {
    // Gives null when no page is open or nothing has that name, which lets the spinUntil
    // conditions call it before the page is built.
    return screen ? testsupport::childOf<W>(screen, name) : nullptr;
  }
  QString titleOf(const QString& row) {
    auto* r = find<SettingsRow>(row);
    // The marker text keeps a missing row apart from a row whose title is empty, and a failed
    // comparison then shows which of the two it was.
    return r ? r->title()->text() : QStringLiteral("<none>");
  }
  QString valueOf(const QString& row) {
    auto* r = find<SettingsRow>(row);
    auto* v = r ? testsupport::childOf<widgets::StyledText>(r, "row-value") : nullptr;
    return v ? v->text() : QStringLiteral("<none>");
  }
  QStringList accountRows() {
    QStringList out;
    // Takes direct children in child order, so the comparisons below check the order of the rows
    // as well as their names. The card must exist: callers wait for it first.
    for (auto* r : testsupport::childrenOf<SettingsRow>(find("account-card"), QString(),
                                                        Qt::FindDirectChildrenOnly))
      out << r->objectName();
    return out;
  }
  ui::ModalHost* modal() {
    const auto hosts = window.findChildren<ui::ModalHost*>();
    // If several hosts are present, the last one found is used; null means that no dialog is open.
    return hosts.isEmpty() ? nullptr : hosts.last();
  }
  QString message() { return ui::MessageArea::of(screen)->currentText(); }

  QWidget window;
  std::shared_ptr<FakeDesk> desk;
  std::unique_ptr<fakebackend::FakeAuth> authServer;
  std::unique_ptr<state::Container> other;
  Json tracked = Json::array();
  // Also a child of window. A test that deletes the page early must set this to null, or TearDown
  // would delete it a second time.
  SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTest, ProviderNames) {
  // The first three ids have a display name of their own. "naver" and "email" come back unchanged,
  // and a missing provider gives an empty string.
  const std::pair<std::optional<QString>, QString> cases[] = {
      {"google", "Google"}, {"apple", "Apple"}, {"kakao", "Kakao"},
      {"naver", "naver"},   {"email", "email"}, {std::nullopt, ""},
  };
  for (const auto& [provider, name] : cases) {
    EXPECT_EQ(SettingsScreen::providerName(provider), name) << provider.value_or("none");
  }
}

TEST_F(SettingsScreenTest, AccountCardForGuestsAndEachKindOfAccount) {
  // Nobody has signed in to the harness's container, so this first page shows the guest card.
  open();
  ASSERT_TRUE(spinUntil([&] { return find("account-card") != nullptr; }));
  EXPECT_EQ(accountRows(), QStringList({"account-guest", "account-login"}));
  find<SettingsRow>("account-login")->activate();
  EXPECT_EQ(pushed(), QStringList{"/login"});
  delete screen;
  screen = nullptr;

  struct Case {
    QString email;
    Json appMetadata;
    QString shown;
  };
  // The address is preferred, and the provider's name stands in when it is empty: "" with "kakao"
  // gives "Signed in as Kakao". With neither, just the prefix and its trailing space remain.
  const Case cases[] = {
      {"ann@example.org", Json{{"provider", "google"}}, "Signed in as ann@example.org"},
      {"", Json{{"provider", "kakao"}}, "Signed in as Kakao"},
      {"", Json{{"provider", "naver"}}, "Signed in as naver"},
      {"", Json::object(), "Signed in as "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    backend::User user;
    user.id = "u1";
    user.email = c.email;
    user.appMetadata = c.appMetadata;
    data::AuthState state;
    state.user = user;
    // The lambda copies the state, so the notifier it makes does not depend on the loop's local
    // variable. Each case gets a new container, and nothing carries over from the previous
    // account.
    other = makeContainer(
        {data::authProvider.overrideWith([state] { return std::make_shared<PresetAuth>(state); })});
    open(other.get());
    ASSERT_TRUE(spinUntil([&] { return find("account-card") != nullptr; }));
    EXPECT_EQ(accountRows(), QStringList({"account-who", "account-logout", "account-delete"}));
    EXPECT_EQ(titleOf("account-who"), c.shown);
    // The page goes first, since it still points into other.
    delete screen;
    screen = nullptr;
    other.reset();
  }
}

TEST_F(SettingsScreenTest, TrackedCountLeavesOutTheArchive) {
  signIn("ann@example.org");
  open();
  // Waiting for the empty text first shows that the first answer has arrived, so the later count
  // must come from the second fetch.
  ASSERT_TRUE(spinUntil([&] { return titleOf("desk-tracked") == "No tracked events"; }));
  // Three rows, of which e2 is archived: 3 - 1 gives the "2 tracked events" expected below.
  tracked = Json::array({Json{{"event_id", "e1"}, {"title", "One"}},
                         Json{{"event_id", "e2"}, {"title", "Two"}, {"archived", true}},
                         Json{{"event_id", "e3"}, {"title", "Three"}}});
  // Assigning tracked does not reach the page by itself; this makes the provider ask my_tracking
  // again.
  container->invalidate(data::trackingProvider);
  ASSERT_TRUE(spinUntil([&] { return titleOf("desk-tracked") == "2 tracked events"; }));
  find<SettingsRow>("desk-tracked")->activate();
  // This row's navigation is recorded in gone(), while the guest's login row is recorded in
  // pushed().
  EXPECT_EQ(gone(), QStringList{"/tracking"});
}

// The dialog's Delete is drawn in the error colour from its first paint, never in ink.
TEST_F(SettingsScreenTest, TheDeleteButtonIsInTheErrorColour) {
  // The delete row belongs to the signed-in card; a guest has no such row to activate.
  signIn("ann@example.org");
  open();
  ASSERT_TRUE(spinUntil([&] { return find<SettingsRow>("account-delete") != nullptr; }));
  find<SettingsRow>("account-delete")->activate();
  ASSERT_TRUE(spinUntil([&] { return modal() != nullptr; }));
  auto* remove = modal()->findChild<QWidget*>("delete-confirm");
  ASSERT_NE(remove, nullptr);
  // Grabbed as soon as the dialog is found, without settling, so a colour that was corrected a
  // moment later would still be caught.
  const QImage image = remove->grab().toImage();
  EXPECT_GT(testsupport::pixelsNear(image, QColor::fromRgba(core::kErrorColor)), 10);
  EXPECT_EQ(testsupport::pixelsNear(image, core::Ql::of(screen).ink), 0);
  // An empty result closes the dialog without confirming, so the account stays.
  modal()->finish({});
  ASSERT_TRUE(spinUntil([&] { return modal() == nullptr; }));
}

TEST_F(SettingsScreenTest, DeletionAsksAndEndsOnTheSignInPage) {
  signIn("ann@example.org");
  struct Case {
    const char* what;
    std::function<void(ui::ModalHost*)> answer;
    bool fails;
    bool deleted;
  };
  // The order matters: the first three cases leave the account signed in for the next one, and the
  // last ends the session. One page serves them all.
  const Case cases[] = {
      {"cancelled",
       [](ui::ModalHost* h) { h->findChild<ui::TapTarget*>("delete-cancel")->activate(); }, false,
       false},
      {"dismissed", [](ui::ModalHost* h) { h->finish({}); }, false, false},
      {"failed",
       [](ui::ModalHost* h) { h->findChild<ui::TapTarget*>("delete-confirm")->activate(); }, true,
       false},
      {"deleted",
       [](ui::ModalHost* h) { h->findChild<ui::TapTarget*>("delete-confirm")->activate(); }, false,
       true},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Requests and navigation are cleared for each round, so the checks for "nothing happened" see
    // this case alone.
    fake->clearRequests();
    gone().clear();
    if (c.fails) {
      // The scripted 500 is meant for this case's request; the successful case that follows needs
      // the ordinary answer from the same endpoint.
      fake->script("POST", "/functions/v1/delete-account",
                   {.status = 500, .body = Json{{"error", "down"}}});
    }
    ASSERT_TRUE(spinUntil([&] { return find<SettingsRow>("account-delete") != nullptr; }));
    find<SettingsRow>("account-delete")->activate();
    ASSERT_TRUE(spinUntil([&] { return modal() != nullptr; }));
    EXPECT_EQ(testsupport::childOf<widgets::StyledText>(modal(), "delete-dialog-title")->text(),
              "Delete your account?");
    c.answer(modal());
    if (c.deleted) {
      ASSERT_TRUE(spinUntil([&] { return gone() == QStringList{"/login"}; }));
      EXPECT_EQ(message(), "Your account has been deleted.");
      EXPECT_FALSE(container->read(data::authProvider).user.has_value());
    } else if (c.fails) {
      // The exact failure text is left open: some message must appear, and it must not be the
      // success text.
      ASSERT_TRUE(spinUntil([&] { return !message().isEmpty(); }));
      EXPECT_NE(message(), "Your account has been deleted.");
      EXPECT_TRUE(gone().isEmpty());
      EXPECT_TRUE(container->read(data::authProvider).user.has_value());
      // Clears the failure text so that it is not still showing when the next case reads the
      // message.
      ui::MessageArea::of(screen)->hideMessage();
    } else {
      ASSERT_TRUE(spinUntil([&] { return modal() == nullptr; }));
      // The dialog closing does not prove that nothing follows. Settling gives an unwanted request
      // or navigation time to appear before its absence is checked.
      testsupport::settled();
      EXPECT_TRUE(fake->requestsTo("/functions/v1/delete-account").isEmpty());
      EXPECT_TRUE(gone().isEmpty());
    }
  }
}

TEST_F(SettingsScreenTest, LanguageRowNamesTheDeviceLanguageInItsOwnWords) {
  // No language has been stored yet, so the row follows the device. The locale has a region but no
  // script, and TW must lead to the traditional script's name.
  intl::setPlatformLocaleOverride(intl::Locale{"zh", "", "TW"});
  open();
  ASSERT_TRUE(spinUntil([&] { return find<SettingsRow>("settings-language") != nullptr; }));
  EXPECT_EQ(valueOf("settings-language"), QString::fromUtf8("繁體中文"));
  // A stored language takes over from the device's, and the open page must follow it without being
  // reopened.
  runTask(container->notifier(core::settingsProvider).setLocale(intl::Locale{"de", "", ""}));
  ASSERT_TRUE(spinUntil([&] { return valueOf("settings-language") == "Deutsch"; }));
  // No ad-privacy row: the ads state never offers it.
  EXPECT_EQ(find("about-ad-privacy"), nullptr);
  // The terms row shows that the card has been built, so the missing row above is not just one
  // that had yet to appear.
  EXPECT_NE(find("about-terms"), nullptr);
}

TEST_F(SettingsScreenTest, DesktopSwitchesWaitForTheirServices) {
  open();
  auto sw = [&](const char* row) {
    // Looks the switch up again on each use, so no pointer is kept across a rebuild of the page.
    return find<widgets::Switch>(QString::fromLatin1(row) + "-switch");
  };
  ASSERT_TRUE(spinUntil([&] { return sw("desk-autostart") != nullptr; }));
  EXPECT_FALSE(sw("desk-notify")->isOn());  // read once from the service
  EXPECT_TRUE(sw("desk-release")->isOn());
  // Off and disabled until the host answers.
  EXPECT_FALSE(sw("desk-autostart")->isOn());
  EXPECT_FALSE(sw("desk-autostart")->isEnabled());
  // The desk has still not answered, so letting pending work run must not enable the switch.
  testsupport::settled();
  EXPECT_FALSE(sw("desk-autostart")->isEnabled());
  // Both flags change before the event loop runs again, so the waiting query sees them together
  // and returns true.
  desk->enabled = true;
  desk->answered = true;
  ASSERT_TRUE(spinUntil([&] { return sw("desk-autostart")->isEnabled(); }));
  EXPECT_TRUE(sw("desk-autostart")->isOn());
  // A failed change keeps the value; a successful one takes the new one.
  desk->setSucceeds = false;
  // The switch is on, so this click asks for false. The desk records the request and refuses it.
  sw("desk-autostart")->click();
  ASSERT_TRUE(spinUntil([&] { return desk->launchCalls == QList<bool>{false}; }));
  // The recorded call shows that the request was made, not that its result has arrived; settling
  // lets the refusal reach the switch before its value is checked.
  testsupport::settled();
  EXPECT_TRUE(sw("desk-autostart")->isOn());
  desk->setSucceeds = true;
  // The switch stayed on after the refusal, so this click asks for false again, and this time it
  // turns off.
  sw("desk-autostart")->click();
  ASSERT_TRUE(spinUntil([&] { return !sw("desk-autostart")->isOn(); }));
  // The alert switch moves after its service; the mini switch only asks.
  sw("desk-notify")->click();
  ASSERT_TRUE(spinUntil([&] { return sw("desk-notify")->isOn(); }));
  EXPECT_EQ(desk->notifyCalls, QList<bool>{true});
  sw("desk-mini")->click();
  EXPECT_EQ(desk->miniCalls, QList<bool>{true});
  EXPECT_EQ(valueOf("desk-quick-open"), "Ctrl + Shift + G");
  EXPECT_EQ(valueOf("desk-mini-hotkey"), "Alt + Shift + G");
  EXPECT_EQ(valueOf("desk-pin-hotkey"), "Alt + Shift + P");
}

}  // namespace
