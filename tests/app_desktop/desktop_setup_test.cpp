// Living in the tray over fake tray, hotkey and notification services, a fake "login_item"
// handler, the in-process backend and the fake clock: the set-up after start-up, the tray
// menu, the hotkeys, launch at login and the desktop notices.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "app/core/hotkey_text.h"
#include "app/core/settings.h"
#include "app/desktop/desktop.h"
#include "app/features/shell/shell_slots.h"
#include "app/l10n/lookup.h"
#include "build_settings.h"
#include "fake_desktop_services.h"
#include "fake_url_launcher.h"
#include "host/login_item_channel.h"
#include "host/xdg_login_item.h"
#include "mini_prefs_world.h"
#include "platform/router/router.h"
#include "platform/services/login_item.h"
#include "platform/services/package_info.h"
#include "settle.h"
#include "zone_pin.h"

using namespace desktoptest;
using desktop::Desktop;

namespace setuptest {

const char kDeviceKey[] = "quillet.popup.device.v1";
// The mode stored here decides whether the world starts with the main window or the mini window.
const Json kMainDevice = {{"v", 1}, {"mode", "main"}};
const Json kMiniDevice = {{"v", 1}, {"mode", "mini"}};

class Package final : public services::PackageInfo {
 public:
  QString appName() const override { return "Quillet"; }
  // The release tests measure against this version: 1.2.0 is the running one, and 1.3.0 and above
  // are new.
  QString version() const override { return "1.2.0"; }
  QString buildNumber() const override { return "7"; }
};

// The host's "login_item" channel as a fake: a state, and a switch that may not take.
struct LoginItem {
  bool on = false;
  bool ignoreSwitch = false;  // answers a switch as done without making it
  bool badState = false;      // answers the state with a text
  // Method names in the order they came, so a test can tell a read, a switch and a read-back
  // apart.
  QStringList calls;
  std::function<void(const QString&)> onStep;

  services::MethodHandler handler() {
    // The handler points at this object, so the LoginItem must stay in place for as long as calls
    // can arrive.
    return [this](const QString& method, const QVariant& args) {
      calls << method;
      if (onStep) onStep("login " + method);
      if (method == u"launchAtStartupIsEnabled") {
        return badState ? services::MethodResult::success(QStringLiteral("yes"))
                        : services::MethodResult::success(on);
      }
      // A method other than the state query is taken as the switch. It is answered with success
      // even when ignored, so the caller can learn the truth just by reading the state again.
      if (!ignoreSwitch) on = args.toMap().value("setEnabledValue").toBool();
      return services::MethodResult::success();
    };
  }
};

// The constructor goes as far as a visible window, and afterRun does the rest of the set-up. The
// gap between them is where a test breaks a fake, fills the store or hooks into the steps.
class SetupWorld : public MiniPrefsWorld, public desktop::DesktopListeners {
 public:
  explicit SetupWorld(const Json& device = kMainDevice, bool loginChannel = true) {
    // Stored before Desktop exists, so that the start-up below already finds the device's mode and
    // hotkeys.
    storeText(kDeviceKey, device);
    // Without a handler the channel behaves like a host that has no login item plugin.
    if (loginChannel) {
      services.channels().setHandler(services::kLoginItemChannel, login.handler());
    }
    clock.setNowMicros(utc("2026-03-10T00:00:00Z").micros());
    // Desktop is given plain pointers to the fakes and the store, so these have to outlive it.
    desktop = std::make_unique<Desktop>(
        Desktop::Services{&window, &screens, &tray, &hotkeys, &clock, store.get(), &notices,
                          &services.channels(), &package, &launcher});
    container->set(desktop::desktopProvider, desktop.get());
    // An empty page is enough for each route, since the tests look at the router's location and
    // not at what is shown.
    router::Config config;
    const auto page = [](const router::RouteState&) { return new QWidget; };
    config.routes = {router::Route{.path = "/", .builder = page},
                     router::Route{.path = "/event/:id", .builder = page},
                     router::Route{.path = "/tracking", .builder = page}};
    useRouter(std::move(config));
    runTask(desktop->beforeRun());
    // The window may appear after beforeRun has finished, hence the wait. It is an EXPECT because
    // a fatal assertion returns from its function, which a constructor does not allow.
    EXPECT_TRUE(spinUntil([&] { return window.visible; }));
  }
  // The listeners are detached while the Desktop is still alive; the other way round they would
  // point at a deleted object. The fakes go last, once this body is done.
  ~SetupWorld() {
    detachDesktop();
    desktop.reset();
  }
  void afterRun() {
    desktop->afterRun(*container, *router);
    attachDesktop(*desktop);
    // afterRun hands back nothing to wait for, so whenSetUp is what tells that the steps have
    // ended.
    runTask(desktop->whenSetUp());
  }
  void run(QCoro::Task<void> task) { runTask(std::move(task)); }
  bool ran(QCoro::Task<bool> task) {
    bool answer = false;
    // The lambda captures nothing and takes the task and the pointer as parameters. Parameters are
    // kept in the coroutine's own frame, while captures would vanish with the temporary lambda.
    // answer stays valid because runTask returns after the task is done.
    runTask([](QCoro::Task<bool> t, bool* out) -> QCoro::Task<void> {
      *out = co_await std::move(t);
    }(std::move(task), &answer));
    return answer;
  }
  // One line per item, such as "mini Live mini window [x]". An item without a key is a separator
  // and becomes "-", and one without a check state gets no brackets.
  QStringList menu() const {
    QStringList out;
    for (const services::TrayMenuItem& i : tray.menu) {
      QString line = i.key.isEmpty() ? QStringLiteral("-") : i.key + ' ' + i.label;
      if (i.checked) line += *i.checked ? " [x]" : " [ ]";
      out << line;
    }
    return out;
  }
  QStringList logWith(const char* prefix) const {
    QStringList out;
    for (const QString& line : log()) {
      if (line.startsWith(QLatin1String(prefix))) out << line;
    }
    return out;
  }

  // The fakes are declared before desktop, so they are destroyed after it.
  LoginItem login;
  testsupport::FakeWindowControl window;
  testsupport::FakeScreens screens;
  testsupport::FakeTray tray;
  testsupport::FakeHotkeys hotkeys;
  testsupport::FakeNotifications notices;
  testsupport::RecordingLauncher launcher;
  Package package;
  std::unique_ptr<Desktop> desktop;
};

TEST(DesktopSetup, RunsItsStepsAndLogsEachFailure) {
  {
    SCOPED_TRACE("all well");
    SetupWorld w;
    w.afterRun();
    EXPECT_EQ(w.notices.appName, "Quillet");
    EXPECT_EQ(w.hotkeys.unregistered, 1);
    // The order is fixed: the hotkey that cannot be changed, then the mini window's, then the
    // pin's. Other tests rely on it when they pick an action by its index.
    EXPECT_EQ(w.hotkeys.registered,
              (QStringList{"0x7000a cmd shift", "0x7000a alt shift", "0x70013 alt shift"}));
    EXPECT_TRUE(w.login.on);
    EXPECT_EQ(w.store->getBool("desk_autostart_set"), true);
    EXPECT_EQ(w.tray.menus, 1);
    EXPECT_EQ(w.tray.iconSize, 18);
    EXPECT_FALSE(w.tray.iconMissing);
    EXPECT_EQ(w.tray.toolTip, "Quillet");
    EXPECT_EQ(w.clock.activeTimers(), 2);  // the first check and the periodic one
    // These are the tags under which the set-up steps log a failure. A good run leaves none of
    // them.
    for (const char* prefix : {"notifier: ", "hotkey: ", "autostart: ", "tray: "}) {
      EXPECT_TRUE(w.logWith(prefix).isEmpty()) << prefix;
    }
  }
  struct Case {
    const char* name;
    // Applied after the constructor and before afterRun, so the fault hits the set-up steps and
    // not the start of the window.
    std::function<void(SetupWorld&)> breakIt;
    const char* prefix;
    std::function<void(SetupWorld&)> rest;  // what still happened
  };
  // The tray comes after the login item, so a built menu shows that the set-up went on past the
  // failure.
  const auto trayBuilt = [](SetupWorld& w) { EXPECT_EQ(w.tray.menus, 1); };
  const Case cases[] = {
      {"no notification server", [](SetupWorld& w) { w.notices.failSetup = true; },
       "notifier: ", [](SetupWorld& w) { EXPECT_EQ(w.hotkeys.registered.size(), 3); }},
      {"unregistering fails", [](SetupWorld& w) { w.hotkeys.failUnregister = true; },
       "hotkey: ", [](SetupWorld& w) { EXPECT_EQ(w.hotkeys.registered.size(), 3); }},
      {"the switch does not take", [](SetupWorld& w) { w.login.ignoreSwitch = true; },
       "autostart: ",
       [&](SetupWorld& w) {
         // The flag has to stay unset, because a start that finds it set does not touch the login
         // item again.
         EXPECT_FALSE(w.store->getBool("desk_autostart_set").has_value());
         trayBuilt(w);
       }},
      {"the state is no boolean", [](SetupWorld& w) { w.login.badState = true; }, "autostart: ",
       [&](SetupWorld& w) {
         EXPECT_FALSE(w.store->getBool("desk_autostart_set").has_value());
         trayBuilt(w);
       }},
      {"the tray fails", [](SetupWorld& w) { w.tray.fail = true; },
       "tray: ", [](SetupWorld& w) { EXPECT_EQ(w.clock.activeTimers(), 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupWorld w;
    c.breakIt(w);
    w.afterRun();
    // Exactly one line: the failure is neither lost nor logged twice.
    EXPECT_EQ(w.logWith(c.prefix).size(), 1) << w.log().join("\n").toStdString();
    c.rest(w);
  }
  {
    SCOPED_TRACE("no login item channel: the flag stays unset");
    SetupWorld w(kMainDevice, false);
    w.afterRun();
    EXPECT_EQ(w.logWith("autostart: ").size(), 1);
    EXPECT_FALSE(w.store->getBool("desk_autostart_set").has_value());
  }
}

// One journal across the services: the steps in the Part's order, each after the one before
// (the notification server answers late, and the hotkeys still wait for it).
TEST(DesktopSetup, StepsRunInOrderEachAfterTheOneBefore) {
  SetupWorld w;
  QStringList journal;
  // The icon step also notes the state at that moment. Flag 1 shows that the login item was
  // finished, and timers 0 shows that the update checks had not been started yet.
  const auto note = [&](const QString& line) {
    if (line == u"tray icon") {
      journal << QStringLiteral("tray icon, flag %1, timers %2")
                     .arg(w.store->getBool("desk_autostart_set").value_or(false))
                     .arg(w.clock.activeTimers());
    } else {
      journal << line;
    }
  };
  // One callback shared by four fakes puts their steps into a single list; separate lists could
  // not show the order between services.
  w.notices.onStep = w.hotkeys.onStep = w.tray.onStep = w.login.onStep = note;
  w.notices.setupDelayMs = 30;
  w.afterRun();
  EXPECT_EQ(
      journal,
      (QStringList{"notifier Quillet", "unregister all", "register 0x7000a cmd shift",
                   "register 0x7000a alt shift", "register 0x70013 alt shift",
                   "login launchAtStartupIsEnabled", "login launchAtStartupSetEnabled",
                   "login launchAtStartupIsEnabled", "tray icon, flag 1, timers 0", "tray menu"}));
  EXPECT_EQ(w.clock.activeTimers(), 2);
}

// Checks that overlap (the first run, the tick, a switch in the settings) run one after
// another, and both run: the second sees the baseline the first wrote, so one rise is
// announced once.
TEST(DesktopChecks, OverlappingChecksRunInTurnAndNoneIsSkipped) {
  SetupWorld w;
  w.signInQuietly("u1");
  // The count starts at 0 for the baseline and is raised to 2 afterwards. The handler holds rows
  // by reference, so the next request sees the new count.
  Json rows =
      Json::array({{{"event_id", "a"}, {"title", "Event a"}, {"new_count", 0}, {"notify", true}}});
  w.fake->onRpc("my_tracking", [&](const Json&, const fakebackend::Request&) { return rows; });
  w.fake->onRpc("notify_prefs_get",
                [](const Json&, const fakebackend::Request&) { return Json(); });
  w.fake->setRows("app_flags", Json::array());
  w.afterRun();
  w.run(w.desktop->checkUpdates());  // the baseline
  rows[0]["new_count"] = 2;
  w.fake->clearRequests();
  w.fake->setDelay(40);  // every answer late, so unguarded checks would interleave
  // Both checks are started before either is awaited, which is what makes them overlap. The
  // Desktop is passed as a parameter so that it is kept in the coroutine's frame.
  w.run([](Desktop* d) -> QCoro::Task<void> {
    auto first = d->checkUpdates();
    auto second = d->checkUpdates();
    co_await std::move(first);
    co_await std::move(second);
  }(w.desktop.get()));
  QStringList calls;
  for (const fakebackend::Request& r : w.fake->requests()) {
    // 13 is the length of "/rest/v1/rpc/", so just the name of the procedure is left.
    if (r.path.startsWith(u"/rest/v1/rpc/")) calls << r.path.mid(13);
  }
  // Checks run in turn give the pair twice. Interleaved ones would begin with my_tracking two
  // times in a row.
  EXPECT_EQ(calls,
            (QStringList{"my_tracking", "notify_prefs_get", "my_tracking", "notify_prefs_get"}));
  EXPECT_EQ(w.notices.lines(), QStringList{"Event a | 2 new updates"});
}

TEST(DesktopHotkeys, TextsBecomeRegistrations) {
  struct Case {
    const char* mini;
    const char* pin;
    QSet<QString> refused;
    QStringList registered;
    int failures;
  };
  // The first entry is always the fixed hotkey. "Hyper+G" cannot be read and falls back to the
  // default without a logged failure, while a refusal by the host is logged once and the remaining
  // hotkeys are still registered.
  const Case cases[] = {
      {"Hyper+G",
       "Ctrl+Cmd+0",
       {},
       {"0x7000a cmd shift", "0x7000a alt shift", "0x70027 ctrl cmd"},
       0},
      {"Alt+Shift+M",
       "Alt+Shift+P",
       {"0x70010 alt shift"},
       {"0x7000a cmd shift", "0x70013 alt shift"},
       1},
      // Shift alone would grab a plain "!" everywhere: the default takes its place.
      {"Shift+1", "Alt+Z", {}, {"0x7000a cmd shift", "0x7000a alt shift", "0x7001d alt"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mini);
    SetupWorld w({{"v", 1}, {"mode", "main"}, {"hotkey", c.mini}, {"pin_hotkey", c.pin}});
    w.hotkeys.refused = c.refused;
    w.run(w.desktop->registerHotkeys());
    EXPECT_EQ(w.hotkeys.registered, c.registered);
    EXPECT_EQ(w.logWith("hotkey: ").size(), c.failures);
    // A set drops duplicates, so equal sizes mean that no id was used twice.
    EXPECT_EQ(QSet<QString>(w.hotkeys.ids.begin(), w.hotkeys.ids.end()).size(),
              w.hotkeys.ids.size());
  }
  SetupWorld w({{"v", 1}, {"mode", "main"}, {"hotkey", "Ctrl+Cmd+K"}});
  // cmd is labelled Ctrl, as the fixed hotkey's label shows, so Ctrl and Cmd together shrink to
  // one "Ctrl". The pin hotkey is not stored here and shows its default.
  EXPECT_EQ(w.desktop->miniHotkeyLabel(), "Ctrl + K");
  EXPECT_EQ(w.desktop->pinHotkeyLabel(), "Alt + Shift + P");
  EXPECT_EQ(core::kFixedHotkeyLabel, "Ctrl + Shift + G");
  {
    SCOPED_TRACE("the fixed hotkey toggles the window");
    w.run(w.desktop->registerHotkeys());
    w.window.focused = false;
    // Index 0 is the fixed hotkey, as it is registered first. The action does not return a task,
    // so whenIdle waits for the work it starts.
    w.hotkeys.actions.at(0)();
    w.run(w.desktop->whenIdle());
    EXPECT_TRUE(w.window.steps.contains("focus"));
  }
  {
    SCOPED_TRACE("no hotkey service");
    SetupWorld none;
    // The null pointer takes the place of the hotkey service. Registering must then log one line
    // and return normally.
    none.desktop = std::make_unique<Desktop>(Desktop::Services{
        &none.window, &none.screens, &none.tray, nullptr, &none.clock, none.store.get()});
    none.run(none.desktop->registerHotkeys());
    EXPECT_EQ(none.logWith("hotkey: ").size(), 1);
  }
}

TEST(DesktopTray, MenuFollowsTheStateAndTheLanguage) {
  SetupWorld w;
  w.afterRun();
  // The device starts in main mode and the mini item is still checked, so the mark does not stand
  // for the mode; setMini is what clears it.
  EXPECT_EQ(w.menu(), (QStringList{"open Open", "mini Live mini window [x]", "pin Keep on top [x]",
                                   "-", "quit Quit"}));
  w.run(w.desktop->setMini(false));
  EXPECT_EQ(w.menu().at(1), "mini Live mini window [ ]");
  // The current language is shared by the whole process. It is put back at the end, or later tests
  // would meet German texts.
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("de")));
  w.run(w.desktop->refreshTray());
  const l10n::L& de = l10n::L::of();
  EXPECT_EQ(w.menu(), (QStringList{"open " + de.deskOpen(), "mini " + de.deskMini() + " [ ]",
                                   "pin " + de.miniPin() + " [x]", "-", "quit " + de.deskQuit()}));
  // Guards the comparison above: if the German lookup gave English texts, the menu would match
  // without having changed.
  EXPECT_NE(de.deskOpen(), "Open");
  l10n::L::setCurrent(l10n::lookupL(intl::Locale::parse("en")));
}

TEST(DesktopTray, PinChangesReachTheTrayAndTheMiniWindow) {
  struct Case {
    Json device;
    bool onTopStep;
  };
  for (const Case& c : {Case{kMainDevice, false}, Case{kMiniDevice, true}}) {
    SCOPED_TRACE(c.onTopStep ? "mini" : "main");
    SetupWorld w(c.device);
    w.afterRun();
    // The set-up has already built a menu and moved the window, so the count is remembered and the
    // steps are cleared before the change.
    const int menus = w.tray.menus;
    w.window.steps.clear();
    w.miniPrefs().change({{"pin_top", false}});
    ASSERT_TRUE(spinUntil([&] { return w.tray.menus > menus; }));
    EXPECT_EQ(w.menu().at(2), "pin Keep on top [ ]");
    // The window is told to leave the top just in mini mode. In main mode the same change reaches
    // the tray alone.
    EXPECT_EQ(w.window.steps.contains("on top 0"), c.onTopStep);
    w.window.steps.clear();
    w.miniPrefs().change({{"opacity", 0.5}});  // not the tray's nor the window's here
    // Nothing is expected to happen, so the test first lets pending work finish; otherwise a late
    // rebuild would go unnoticed.
    testsupport::settled();
    EXPECT_EQ(w.tray.menus, menus + 1);
    EXPECT_TRUE(w.window.steps.isEmpty());
  }
}

TEST(DesktopChecks, FirstAt20SecondsThenEvery300) {
  SetupWorld w;
  w.signInQuietly("u1");
  int asked = 0;
  w.fake->onRpc("my_tracking", [&](const Json&, const fakebackend::Request&) {
    ++asked;
    return Json::array();
  });
  w.fake->onRpc("notify_prefs_get",
                [](const Json&, const fakebackend::Request&) { return Json(); });
  w.afterRun();
  const struct {
    int advanceMs;
    int asked;
  } steps[] = {{19'999, 0}, {1, 1}, {279'999, 1}, {1, 2}, {300'000, 3}};
  for (const auto& s : steps) {
    w.clock.advance(s.advanceMs);
    // Waits just where a new request is due. In the other rounds whenIdle gives a wrong one the
    // time to show up.
    if (s.asked > asked) {
      ASSERT_TRUE(spinUntil([&] { return asked == s.asked; }));
    }
    w.run(w.desktop->whenIdle());
    EXPECT_EQ(asked, s.asked);
  }
  // Quitting has to stop the periodic timer as well, since it would otherwise fire on a Desktop
  // that is shutting down.
  w.run(w.desktop->quit());
  testsupport::settled();  // a request still open keeps its timeout on the same clock
  EXPECT_EQ(w.clock.activeTimers(), 0);
}

TEST(DesktopLaunchAtLogin, SwitchesOnceAndReadsBack) {
  {
    SCOPED_TRACE("a first run switches on and sets the flag");
    SetupWorld w;
    w.afterRun();
    EXPECT_TRUE(w.login.on);
    EXPECT_EQ(w.store->getBool("desk_autostart_set"), true);
    // The user's own switch is stored with the device, so it is kept apart from the flag that
    // marks the first run as done.
    EXPECT_TRUE(w.ran(w.desktop->setLaunchAtStartup(false)));
    EXPECT_FALSE(w.login.on);
    EXPECT_EQ(w.stored(kDeviceKey)["autostart"], false);
  }
  {
    SCOPED_TRACE("a later start leaves the user's off alone");
    SetupWorld w;
    // Set before afterRun, this makes the start look like a later one. The host is then not even
    // asked for its state.
    runTask(w.store->setBool("desk_autostart_set", true));
    w.afterRun();
    EXPECT_FALSE(w.login.on);
    EXPECT_TRUE(w.login.calls.isEmpty());
  }
  struct Case {
    const char* name;
    std::function<void(SetupWorld&)> prepare;
    bool wish;
    // The answer tells whether the host's state matches the wish in the end, not whether a switch
    // was made: asking for off while off is true after a single read.
    bool answer;
    QStringList calls;
  };
  const QString read = "launchAtStartupIsEnabled", set = "launchAtStartupSetEnabled";
  const Case cases[] = {
      {"on", [](SetupWorld&) {}, true, true, {read, set, read}},
      {"already on", [](SetupWorld& w) { w.login.on = true; }, true, true, {read}},
      {"off while off", [](SetupWorld&) {}, false, true, {read}},
      {"the host ignores the switch",
       [](SetupWorld& w) { w.login.ignoreSwitch = true; },
       true,
       false,
       {read, set, read}},
      {"a state that is no boolean",
       [](SetupWorld& w) { w.login.badState = true; },
       true,
       false,
       {read}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupWorld w;
    // afterRun is not called here, so the recorded calls come from setLaunchAtStartup alone.
    c.prepare(w);
    EXPECT_EQ(w.ran(w.desktop->setLaunchAtStartup(c.wish)), c.answer);
    EXPECT_EQ(w.login.calls, c.calls);
    // A confirmed wish sets the flag, even when the wish is off. An unconfirmed one leaves it
    // unset, so a later start can still try.
    EXPECT_EQ(w.store->getBool("desk_autostart_set").has_value(), c.answer);
    if (c.answer) {
      EXPECT_EQ(w.stored(kDeviceKey)["autostart"], c.wish);
    }
  }
  {
    SCOPED_TRACE("no plugin answers false");
    SetupWorld w(kMainDevice, false);
    EXPECT_FALSE(w.ran(w.desktop->setLaunchAtStartup(true)));
    EXPECT_FALSE(w.ran(w.desktop->launchAtStartupEnabled()));
  }
  SetupWorld w;
  w.login.on = true;
  EXPECT_TRUE(w.ran(w.desktop->launchAtStartupEnabled()));
}

// The host's own channel over an autostart folder: it answers a failed switch as done, so the
// read-back is what tells. A plain file where the folder should be stands for a write that
// fails (permissions would not: CI runs as root).
TEST(DesktopLaunchAtLogin, TheHostsChannelOverTheAutostartFolder) {
  for (const bool blocked : {false, true}) {
    SCOPED_TRACE(blocked ? "autostart is a file" : "autostart can be written");
    QTemporaryDir config;
    if (blocked) {
      // With a file of that name in place, the folder cannot be made and the entry cannot be
      // written.
      QFile file(config.filePath("autostart"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString entry = config.filePath("autostart/quillet.desktop");
    // Declared before the world, so it is destroyed after it; the handler set below works on this
    // object.
    host::XdgLoginItem item(entry, QStringLiteral("/opt/quillet/bin/quillet"));
    SetupWorld w(kMainDevice, false);
    w.services.channels().setHandler(services::kLoginItemChannel, host::loginItemHandler(item));
    w.afterRun();
    // The file on disk, the stored flag, the log and the answers must agree: all show success when
    // the folder can be written and failure when it is blocked.
    EXPECT_EQ(QFile::exists(entry), !blocked);
    EXPECT_EQ(w.store->getBool("desk_autostart_set").has_value(), !blocked);
    EXPECT_EQ(w.logWith("autostart: ").size(), blocked ? 1 : 0);
    EXPECT_EQ(w.ran(w.desktop->launchAtStartupEnabled()), !blocked);
    EXPECT_EQ(w.ran(w.desktop->setLaunchAtStartup(true)), !blocked);
  }
}

// ---- notices

Json row(const char* id, int count, bool notify = true, bool archived = false,
         const char* latest = "A ruling") {
  return {{"event_id", id},       {"title", std::string("Event ") + id},
          {"new_count", count},   {"notify", notify},
          {"archived", archived}, {"latest_title", latest}};
}

// A signed-in world with the set-up done. A test changes the time with at and hands the next rows
// to check, which runs one update check over them.
class NoticeWorld : public SetupWorld {
 public:
  explicit NoticeWorld(Json prefs = Json()) {
    signInQuietly("u1");
    // The rows are read when the request comes in, so check can swap them between runs. The
    // language asked for is kept for a later comparison.
    fake->onRpc("my_tracking", [this](const Json& params, const fakebackend::Request&) {
      lang = params.value("p_lang", "");
      return rows;
    });
    fake->onRpc("notify_prefs_get",
                [prefs](const Json&, const fakebackend::Request&) { return prefs; });
    fake->setRows("app_flags", Json::array());
    afterRun();
  }
  // Local time in the pinned zone (UTC+14).
  void at(const char* utcText) { clock.setNowMicros(utc(utcText).micros()); }
  void check(Json next) {
    rows = std::move(next);
    run(desktop->checkUpdates());
  }
  Json rows = Json::array();
  std::string lang;
  ZonePin zone;
};

TEST(DesktopNotices, TrackedEventsByMode) {
  const Json daily = {{"mode", "daily"}, {"digest_time", "08:00"}};
  // This span runs over midnight, so 23:00 and 07:00 both lie inside it.
  const Json quiet = {
      {"mode", "instant"}, {"quiet_on", true}, {"quiet_start", "22:00"}, {"quiet_end", "08:00"}};
  // Local 2026-03-10 07:00 in UTC+14 is 2026-03-09T17:00Z.
  struct Check {
    const char* at;  // UTC
    Json rows;
    QStringList notices;  // "title | body"
  };
  struct Case {
    const char* name;
    Json prefs;
    std::vector<Check> checks;
  };
  const auto rows = [](std::initializer_list<std::pair<const char*, int>> counts) {
    Json out = Json::array();
    for (const auto& [id, n] : counts) out.push_back(row(id, n));
    return out;
  };
  // The number shown is the event's whole count, not the rise: c goes from 3 to 5 and is announced
  // with 5. Two rises give a notice each; four give one summary with the sum 1 + 2 + 3 + 4 = 10
  // and the first three titles. In daily mode the rise seen at 09:00 local waits for 08:00 the
  // next day, when 2 + 1 = 3 are announced.
  const Case cases[] = {
      {"first check records the baseline",
       Json(),
       {{"2026-03-09T17:00:00Z", rows({{"a", 1}, {"b", 2}, {"c", 3}}), {}}}},
      {"instant, two rises",
       Json(),
       {{"2026-03-09T17:00:00Z", rows({{"a", 1}, {"b", 2}, {"c", 3}}), {}},
        {"2026-03-09T17:05:00Z",
         rows({{"a", 2}, {"b", 2}, {"c", 5}}),
         {"Event a | 2 new updates · A ruling", "Event c | 5 new updates · A ruling"}}}},
      {"instant, four rises: one summary",
       Json(),
       {{"2026-03-09T17:00:00Z", rows({{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}}), {}},
        {"2026-03-09T17:05:00Z",
         rows({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}),
         {"New in my tracking · 10 new updates | Event a · Event b · Event c"}}}},
      {"daily at 07:00, 08:00 and 09:00",
       daily,
       {{"2026-03-09T16:00:00Z", rows({{"a", 0}, {"b", 0}}), {}},
        {"2026-03-09T17:00:00Z", rows({{"a", 1}, {"b", 0}}), {}},
        {"2026-03-09T18:00:00Z", rows({{"a", 1}, {"b", 0}}), {"Event a | 1 new update · A ruling"}},
        {"2026-03-09T19:00:00Z", rows({{"a", 2}, {"b", 1}}), {}},
        {"2026-03-10T18:00:00Z",
         rows({{"a", 2}, {"b", 1}}),
         {"New in my tracking · 3 new updates | Event a · Event b"}}}},
      {"quiet hours hold, then announce",
       quiet,
       {{"2026-03-09T08:00:00Z", rows({{"a", 0}}), {}},  // 22:00 local
        {"2026-03-09T09:00:00Z", rows({{"a", 3}}), {}},
        {"2026-03-09T18:30:00Z", rows({{"a", 3}}), {"Event a | 3 new updates · A ruling"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One world serves all checks of a case, because each check compares with the baseline left by
    // the one before.
    NoticeWorld w(c.prefs);
    for (const Check& k : c.checks) {
      SCOPED_TRACE(k.at);
      w.notices.shown.clear();
      w.at(k.at);
      w.check(k.rows);
      EXPECT_EQ(w.notices.lines(), k.notices);
    }
    if (!c.checks.empty()) {
      EXPECT_EQ(w.lang, w.container->read(core::settingsProvider).contentLang().toStdString());
    }
  }
}

TEST(DesktopNotices, RowsThatAreNeverAnnounced) {
  NoticeWorld w;
  const auto rows = [](int n) {
    // The first two rows are kept silent by archived and by notify. The third is announced, but
    // its latest title is just spaces, so the body ends after the count.
    return Json::array({row("archived", n, true, true), row("quiet", n, false),
                        row("blank", n, true, false, "  ")});
  };
  const auto baseline = [&] {
    // Plain nlohmann::json compares objects without regard to the order of their keys. A baseline
    // that was never stored parses as null.
    return nlohmann::json::parse(
        w.store->getString("desk_track_base").value_or("null").toStdString());
  };
  w.check(rows(0));
  EXPECT_EQ(baseline(), (nlohmann::json{{"archived", 0}, {"quiet", 0}, {"blank", 0}}));
  w.check(rows(1));
  EXPECT_EQ(w.notices.lines(), QStringList{"Event blank | 1 new update"});
  // The silent rows move the baseline too. Otherwise turning their notices on later would announce
  // counts that are long past.
  EXPECT_EQ(baseline(), (nlohmann::json{{"archived", 1}, {"quiet", 1}, {"blank", 1}}));
  {
    SCOPED_TRACE("a click opens the event");
    w.notices.click(w.notices.shown.front().id);
    w.run(w.desktop->whenIdle());
    EXPECT_EQ(w.router->currentLocation(), "/event/blank");
  }
  {
    SCOPED_TRACE("an unreadable baseline counts as none; numbers are truncated");
    runTask(w.store->setString("desk_track_base", R"({"blank": 1.9, "quiet": "x"})"));
    w.notices.shown.clear();
    w.check(rows(2));
    EXPECT_EQ(w.notices.lines(), QStringList{"Event blank | 2 new updates"});
    // A list is no baseline, so the next check records the counts without a notice, just like a
    // first one.
    runTask(w.store->setString("desk_track_base", "[1]"));
    w.notices.shown.clear();
    w.check(rows(3));
    EXPECT_TRUE(w.notices.shown.empty());
  }
  {
    SCOPED_TRACE("a failing notice stops the rest and is logged");
    w.check(Json::array({row("x", 0), row("y", 0)}));
    w.notices.shown.clear();
    // The very first notice fails. Two rows have risen, and a single log line shows that the
    // second was not tried.
    w.notices.failAfter = 0;
    w.check(Json::array({row("x", 1), row("y", 1)}));
    EXPECT_TRUE(w.notices.shown.empty());
    EXPECT_EQ(w.logWith("desk updates: ").size(), 1);
  }
  {
    SCOPED_TRACE("notices off, or signed out: nothing is asked");
    // The check made while notices are off must not ask, and switching them on asks once by
    // itself, which makes exactly one more.
    const auto asked = w.fake->requestsTo("/rest/v1/rpc/my_tracking").size();
    w.run(w.desktop->setNotify(false));
    w.check(rows(9));
    w.run(w.desktop->setNotify(true));  // checks at once
    w.run(w.desktop->whenIdle());
    EXPECT_TRUE(spinUntil(
        [&] { return w.fake->requestsTo("/rest/v1/rpc/my_tracking").size() == asked + 1; }));
  }
}

TEST(DesktopNotices, Releases) {
  const auto flags = [](const char* version, const char* url) {
    Json rows = Json::array({{{"key", "mac_latest_version"}, {"value", version}}});
    // A null address leaves the row out, which differs from a row with an empty value; both are
    // tried further down.
    if (url) rows.push_back({{"key", "mac_download_url"}, {"value", url}});
    return rows;
  };
  NoticeWorld w;
  w.fake->setRows("app_flags", flags("1.2.0", "https://get.example.org/q.dmg"));
  w.run(w.desktop->checkRelease());
  EXPECT_TRUE(w.notices.shown.empty());  // the running version
  const auto appFlagReads = [&] { return w.fake->requestsTo("/rest/v1/app_flags").size(); };
  EXPECT_EQ(appFlagReads(), 1);

  w.fake->setRows("app_flags", flags("1.3.0", "https://get.example.org/q.dmg"));
  // One millisecond short of six hours the flags are not read again, and the next millisecond
  // allows it. The new version stays unseen until then.
  w.clock.advance(6 * 3600 * 1000 - 1);
  w.run(w.desktop->checkRelease());
  EXPECT_EQ(appFlagReads(), 1);  // at most every 6 hours
  w.clock.advance(1);
  w.run(w.desktop->checkRelease());
  EXPECT_EQ(w.notices.lines(),
            QStringList{"A new version of Quillet is here | Click to get it now. (1.3.0)"});
  w.notices.click(w.notices.shown.front().id);
  EXPECT_EQ(w.launcher.opened, QStringList{"https://get.example.org/q.dmg"});
  // The time of the last check is stored in milliseconds, while the clock counts microseconds.
  EXPECT_EQ(w.store->getInt("desk_release_checked"), w.clock.nowMicros() / 1000);

  w.run(w.desktop->setReleaseNotify(false));
  w.run(w.desktop->setReleaseNotify(true));  // forced, but the version was announced
  w.run(w.desktop->whenIdle());
  // The third read happens although six hours have not passed, since switching on forces the
  // check. 1.3.0 was already announced, so no second notice follows.
  ASSERT_TRUE(spinUntil([&] { return appFlagReads() == 3; }));
  w.run(w.desktop->checkRelease(true));
  EXPECT_EQ(w.notices.shown.size(), 1u);

  struct Address {
    const char* url;  // null: no row
    const char* opened;
  };
  const char* page = buildsettings::kDownloadUrl;
  // An address that is missing, empty or not http or https is replaced by the download page when
  // the notice is clicked.
  const Address addresses[] = {
      {nullptr, page},
      {"", page},
      {"javascript:alert(1)", page},
      {"file:///etc/passwd", page},
      {"http://mirror.example.org/q", "http://mirror.example.org/q"},
  };
  int version = 4;
  for (const Address& a : addresses) {
    SCOPED_TRACE(a.url ? a.url : "(none)");
    // Each round needs a higher version, from 1.4.0 to 1.8.0, as an announced one would stay
    // silent. The check is forced because the clock stands still.
    const std::string v = "1." + std::to_string(version++) + ".0";
    w.fake->setRows("app_flags", flags(v.c_str(), a.url));
    w.notices.shown.clear();
    w.launcher.opened.clear();
    w.run(w.desktop->checkRelease(true));
    ASSERT_EQ(w.notices.shown.size(), 1u);
    w.notices.click(w.notices.shown.front().id);
    EXPECT_EQ(w.launcher.opened, QStringList{a.opened});
  }
}

TEST(DesktopNotices, AReleaseIsAnnouncedOnceAcrossARestart) {
  NoticeWorld w;  // a new process over the store the last one left
  runTask(w.store->setString("desk_release_notified", "1.3.0"));
  w.fake->setRows("app_flags", Json::array({{{"key", "mac_latest_version"}, {"value", "1.3.0"}}}));
  w.run(w.desktop->checkRelease());
  EXPECT_TRUE(w.notices.shown.empty());
  // The read did take place, so the silence comes from the stored version and not from a skipped
  // check.
  EXPECT_EQ(w.fake->requestsTo("/rest/v1/app_flags").size(), 1);
}

TEST(DesktopNotices, BigEvent) {
  NoticeWorld w;
  w.run(w.desktop->notifyBigEvent("e1", "A dam breaks"));
  EXPECT_EQ(w.notices.lines(), QStringList{"Newly risen event | A dam breaks"});
  EXPECT_FALSE(w.notices.shown.front().silent);
  w.notices.click(w.notices.shown.front().id);
  w.notices.click(w.notices.shown.front().id);  // a second click of one notice does nothing
  // An id that belongs to no notice must be ignored, and the location stays at the first click's
  // event.
  w.notices.click("not ours");
  w.run(w.desktop->whenIdle());
  EXPECT_EQ(w.router->currentLocation(), "/event/e1");
  // A notice that cannot be shown is logged under its own tag, and the task still ends without
  // throwing.
  w.notices.failAfter = 0;
  w.run(w.desktop->notifyBigEvent("e2", "Another"));
  EXPECT_EQ(w.logWith("mini notify: ").size(), 1);
}

}  // namespace setuptest
