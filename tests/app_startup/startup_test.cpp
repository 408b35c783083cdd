/*
 * Runs the whole start-up against a fake backend and the real store file, then checks what was
 * stored, what was sent and which page and window shape came up. Each test prepares the store at
 * its default path and sets the backend address in the environment before starting, as start-up
 * reads both by itself. The container is then taken from the running app. stopApp() has to come
 * before the registry and window of a test go, because the app was started on pointers to them.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QScreen>
#include <QSignalSpy>

#include "app/core/navigation.h"
#include "app/data/inputs.h"
#include "app/features/shell/shell_slots.h"
#include "app/startup/startup.h"
#include "fake_backend.h"
#include "fake_clock.h"
#include "fake_desktop_services.h"
#include "host/qt_screens.h"
#include "host/widget_window_control.h"
#include "platform/backend/auth.h"
#include "platform/backend/client.h"
#include "platform/intl/locale.h"
#include "platform/prefs/store.h"
#include "platform/services/registry.h"
#include "shell_fixture.h"

using namespace testshell;
using Json = nlohmann::ordered_json;

namespace {

// Its fixed answers are what the tests compare with: 1.4.2 as the seen version, and joined with
// the build as 1.4.2+37 in the touch_seen call.
class FakePackageInfo : public services::PackageInfo {
 public:
  QString appName() const override { return "Quillet"; }
  QString version() const override {
    ++reads;
    return "1.4.2";
  }
  QString buildNumber() const override { return "37"; }
  mutable int reads = 0;
};

// One start: what the device had stored, then what must be true afterwards.
struct Start {
  bool locale;
  bool session;
  const char* country;  // nullptr: none stored
  // expected
  const char* seenVersion;  // "whats_new.seen" after start, "" none
  bool tourSeen;            // "tour.seen" after start (a returning install)
  bool touchSeen;
  const char* cc;
  const char* location;
};

// The device record of a device that last showed the main window (a fresh one starts in
// the mini shape).
const char kDeviceKey[] = "quillet.popup.device.v1";
// Without this record start-up takes the device for a fresh one and opens the mini window, and the
// size checks for the main window would not hold.
const char kMainDevice[] = R"({"v":1,"mode":"main"})";

// The host's own window and screen services over `window`, and a tray.
void registerWindowServices(services::Registry& registry, QWidget& window) {
  // These act on the real widget and screen, so the tests can read the outcome from the window
  // itself.
  registry.setWindowControl(std::make_shared<host::WidgetWindowControl>(&window));
  registry.setScreens(std::make_shared<host::QtScreens>());
  registry.setTray(std::make_shared<testsupport::FakeTray>());
}

// Writes to the default path because start-up opens its own store there. The old file is removed
// first so that nothing is carried over from an earlier case.
void prepareStore(const Start& c, const QString& backendUrl) {
  QFile::remove(prefs::Store::defaultPath());
  prefs::Store store;
  store.load();
  store.setString(kDeviceKey, kMainDevice);
  if (c.locale) store.setString("locale", "en");
  if (c.country) store.setString("country", c.country);
  if (c.session) {
    backend::Session s;
    s.accessToken = "access";
    s.refreshToken = "refresh";
    // Far enough ahead for start-up to take the session as still valid.
    s.expiresAt = 4'000'000'000;
    s.user.id = "u1";
    // The key is derived from the backend's address, so the fake must be listening before the
    // store is prepared, or the session would lie under another key.
    store.setString(backend::Config::authStorageKey(backendUrl),
                    QString::fromStdString(s.toJson().dump()));
  }
}  // the store writes everything before it goes

// Only pointers are handed over, so window and registry must outlive the running app.
services::HostContext hostOf(QWidget& window, services::Registry& registry) {
  services::HostContext host;
  host.window = &window;
  host.registry = &registry;
  return host;
}

// Runs the start-up to its end, as the host does.
bool startAndWait(services::HostContext host) {
  // The host and the flag are passed as arguments, not captured: the lambda object is gone after
  // this statement, while the coroutine lives on and keeps its arguments in its own frame.
  bool done = false;
  [](services::HostContext h, bool* d) -> QCoro::Task<void> {
    co_await startup::startApp(h);
    *d = true;
  }(host, &done);
  return spinUntil([&] { return done; });
}

TEST(Startup, RunsItsStepsInOrder) {
  // The first case is a fresh install: the version is marked as seen, and the reader is asked for
  // a language. The other two have a stored language and count as returning, so the tour is marked
  // seen and no version is written. Only the one with a session sends touch_seen; without it the
  // start ends at /login.
  const Start cases[] = {
      {false, false, nullptr, "1.4.2", false, false, "JP", "/language"},
      {true, true, "DE", "", true, true, "DE", "/"},
      {true, false, nullptr, "", true, false, "JP", "/login"},
  };
  // Gives the cases without a stored country their "JP": it is worked out from the language alone,
  // since no region is set. A stored "DE" wins over it.
  intl::setPlatformLocaleOverride(intl::Locale{"ja", {}, {}});
  for (const Start& c : cases) {
    SCOPED_TRACE(c.location);
    SCOPED_TRACE(c.session);
    fakebackend::FakeBackend fake;
    ASSERT_TRUE(fake.listen());
    fake.onRpc("touch_seen", [](const Json&, const fakebackend::Request&) { return Json(); });
    fake.onRpc("ping_country", [](const Json&, const fakebackend::Request&) { return Json(); });
    // Set once the fake is listening, as its address is not known earlier.
    qputenv("QUILLET_BACKEND_URL", fake.url().toUtf8());
    qputenv("QUILLET_BACKEND_KEY", "anon");
    prepareStore(c, fake.url());

    auto info = std::make_shared<FakePackageInfo>();
    services::Registry registry;
    registry.setPackageInfo(info);
    registry.setClock(std::make_shared<services::FakeClock>());
    QWidget window;
    registerWindowServices(registry, window);
    const services::HostContext host = hostOf(window, registry);
    ASSERT_TRUE(startAndWait(host));

    state::Container& container = *startup::appContainer();
    prefs::Store& store = *container.read(data::prefsProvider);
    EXPECT_EQ(store.getString("whats_new.seen").value_or(""), c.seenVersion);
    EXPECT_EQ(store.getBool("tour.seen").value_or(false), c.tourSeen);
    EXPECT_TRUE(spinUntil([&] { return window.isVisible(); }));
    EXPECT_FALSE(container.read(shell::miniModeProvider));
    EXPECT_EQ(window.windowTitle(), "Quillet");
    EXPECT_EQ(window.size(), QSize(480, 860));
    EXPECT_EQ(window.minimumSize(), QSize(380, 600));

    // This call may arrive after start-up has ended, so it is waited for. touch_seen is then
    // counted without a wait of its own, so it must have arrived by then.
    ASSERT_TRUE(spinUntil([&] { return fake.requestsTo("/rest/v1/rpc/ping_country").size(); }));
    EXPECT_EQ(fake.requestsTo("/rest/v1/rpc/ping_country").front().json(), (Json{{"cc", c.cc}}));
    const auto touches = fake.requestsTo("/rest/v1/rpc/touch_seen");
    ASSERT_EQ(touches.size(), c.touchSeen ? 1 : 0);
    if (c.touchSeen) {
      EXPECT_EQ(touches.front().json(), (Json{{"p_version", "1.4.2+37"}}));
    }
    auto router = container.read(core::routerProvider);
    EXPECT_EQ(router->currentLocation(), c.location);
    // Sign-in links reach the auth client: a failed one is reported, not dropped.
    QSignalSpy failed(container.read(data::authClientProvider), &backend::Auth::linkFailed);
    registry.appLinks().deliver(QUrl("quillet://login-callback?error_description=expired"));
    EXPECT_EQ(failed.count(), 1);
    startup::stopApp();
  }
  // The override holds for the whole process and would reach later tests.
  intl::setPlatformLocaleOverride(std::nullopt);
  qunsetenv("QUILLET_BACKEND_URL");
}

// A device that never chose a shape opens the mini window in the work area's top-right
// corner, with the routed pages kept behind it; the top menu's button asks for it too.
TEST(Startup, AFreshDeviceStartsInTheMiniShape) {
  QFile::remove(prefs::Store::defaultPath());
  fakebackend::FakeBackend fake;
  ASSERT_TRUE(fake.listen());
  qputenv("QUILLET_BACKEND_URL", fake.url().toUtf8());
  {
    // The block closes the store, which writes it to disk, before start-up reads the same file.
    prefs::Store store;
    store.load();
    store.setString("locale", "en");
  }
  services::Registry registry;
  registry.setClock(std::make_shared<services::FakeClock>());
  QWidget window;
  registerWindowServices(registry, window);
  ASSERT_TRUE(startAndWait(hostOf(window, registry)));
  state::Container& container = *startup::appContainer();
  ASSERT_TRUE(spinUntil([&] { return window.isVisible(); }));
  const QRect area = window.screen()->availableGeometry();
  // QRect::right() is the last column inside, hence the 1. In a work area 1920 wide from 0,
  // right() is 1919 and the left edge is 1920 - 16 - 320 = 1584, which leaves a margin of 16.
  EXPECT_EQ(window.geometry(), QRect(area.right() + 1 - 16 - 320, area.top() + 16, 320, 560));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(container.read(shell::miniModeProvider));
  EXPECT_TRUE(container.read(shell::miniOnProvider));
  // Start-up has filled the slot, and that is also what makes the top menu show its button.
  EXPECT_TRUE(container.read(shell::openMiniSlot));
  auto* mini = window.findChild<QWidget*>("mini-window");
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(mini->isVisible());
  EXPECT_FALSE(container.read(core::routerProvider)->widget()->isVisible());  // kept behind
  startup::stopApp();
  qunsetenv("QUILLET_BACKEND_URL");
}

TEST(Startup, FailedPackageInfoSkipsTheInstallMarker) {
  QFile::remove(prefs::Store::defaultPath());
  fakebackend::FakeBackend fake;
  ASSERT_TRUE(fake.listen());
  qputenv("QUILLET_BACKEND_URL", fake.url().toUtf8());
  services::Registry registry;  // no package information
  registry.setClock(std::make_shared<services::FakeClock>());
  QWidget window;
  const services::HostContext host = hostOf(window, registry);
  ASSERT_TRUE(startAndWait(host));
  // The key must be absent, not just empty. With package information this same fresh device would
  // have stored its version.
  EXPECT_FALSE(startup::appContainer()->read(data::prefsProvider)->contains("whats_new.seen"));
  startup::stopApp();
  qunsetenv("QUILLET_BACKEND_URL");
}

// A kept session that does not parse (a number beyond double, nesting beyond the limit) is
// dropped like one of the wrong type: start-up ends at the sign-in screen, not at a blank
// window, on this start and the next.
TEST(Startup, UnreadableKeptSessionEndsAtSignIn) {
  // Both texts are well-formed JSON in shape and break only a limit: the first by its expiry
  // number, the second by 300 arrays inside one another.
  const std::string kept[] = {
      R"({"access_token": "a", "refresh_token": "r", "expires_at": 1e400, "user": {"id": "u1"}})",
      R"({"access_token": "a", "expires_at": 4000000000, "user": {"id": "u1", "user_metadata": )" +
          std::string(300, '[') + std::string(300, ']') + "}}",
  };
  for (const std::string& text : kept) {
    SCOPED_TRACE(text);
    fakebackend::FakeBackend fake;
    ASSERT_TRUE(fake.listen());
    qputenv("QUILLET_BACKEND_URL", fake.url().toUtf8());
    const QString key = backend::Config::authStorageKey(fake.url());
    QFile::remove(prefs::Store::defaultPath());
    {
      prefs::Store store;
      store.load();
      store.setString("locale", "en");
      store.setString(key, QString::fromStdString(text));
    }
    // The second start reads the file the first one left, which shows that the bad session was
    // removed from disk and not just passed over.
    for (int start = 0; start < 2; ++start) {
      services::Registry registry;
      registry.setClock(std::make_shared<services::FakeClock>());
      QWidget window;
      const services::HostContext host = hostOf(window, registry);
      ASSERT_TRUE(startAndWait(host));
      state::Container& container = *startup::appContainer();
      EXPECT_TRUE(window.isVisible());
      EXPECT_EQ(container.read(core::routerProvider)->currentLocation(), "/login");
      // The entry itself must be gone, or each start would meet it again.
      EXPECT_FALSE(container.read(data::prefsProvider)->contains(key));
      // Ends this run before its registry and window go out of scope and the next start begins.
      startup::stopApp();
    }
  }
  qunsetenv("QUILLET_BACKEND_URL");
}

}  // namespace
