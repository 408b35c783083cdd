// The window's two shapes over fake window, screen and tray services and the fake clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "app/desktop/desktop.h"
#include "app/desktop/window/window_memory.h"
#include "app/features/shell/shell_slots.h"
#include "fake_desktop_services.h"
#include "mini_prefs_world.h"
#include "platform/router/router.h"

using namespace desktoptest;
using desktop::Desktop;

namespace {

// The record read back here holds "mode" ("main" or "mini"), "open" (whether the mini window is
// wanted) and, once the mini window has been moved, its bounds in "x", "y", "w", "h" with the name
// of their "display".
const char kDeviceKey[] = "quillet.popup.device.v1";

// Builds a Desktop over the fakes, registers it in the container, gives it a router with four
// blank pages and, unless `start` is false, runs the whole start. Tests pass false when they check
// the start itself or must alter a fake or the screens before it.
class DesktopWorld : public MiniPrefsWorld, public desktop::DesktopListeners {
 public:
  // `device`: the stored device record at start; null starts a fresh device.
  explicit DesktopWorld(const Json& device = Json(), bool start = true) {
    // Has to be in the store before the start, which chooses the shape from it.
    if (!device.is_null()) storeText(kDeviceKey, device);
    desktop = std::make_unique<Desktop>(
        Desktop::Services{&window, &screens, &tray, nullptr, &clock, store.get()});
    container->set(desktop::desktopProvider, desktop.get());
    router::Config config;
    const auto page = [](const router::RouteState&) { return new QWidget; };
    config.routes = {router::Route{.path = "/", .builder = page},
                     router::Route{.path = "/language", .builder = page},
                     router::Route{.path = "/event/:id", .builder = page},
                     router::Route{.path = "/tracking", .builder = page}};
    // Asked at each navigation, so a test can flip `onboarded` midway. "/language" itself is let
    // through, since redirecting it to itself would never settle.
    config.redirect = [this](const router::RouteState& s) -> std::optional<QString> {
      if (onboarded || s.location.path() == "/language") return std::nullopt;
      return QStringLiteral("/language");
    };
    useRouter(std::move(config));
    if (start) this->start();
  }
  // `desktop` is declared before the fakes it points to, so members left to die in reverse order
  // would take the fakes first. The explicit reset ends it while they are still alive, and the
  // detach comes before that so nothing attached keeps a dead desktop.
  ~DesktopWorld() {
    detachDesktop();
    desktop.reset();
  }

  // The order matters: the window shows during or after beforeRun, and afterRun then needs the
  // container and the router. The steps recorded so far are dropped at the end, so a test sees
  // only what its own calls did.
  void start() {
    runTask(desktop->beforeRun());
    EXPECT_TRUE(spinUntil([&] { return window.visible; }));
    desktop->afterRun(*container, *router);
    attachDesktop(*desktop);
    window.steps.clear();
  }
  void run(QCoro::Task<void> task) { runTask(std::move(task)); }
  // The shape, the visibility and the two providers as one line.
  std::string shape() {
    // The first two words come from the desktop, the last two from the providers. "main shown on"
    // thus means the main window is visible, the mini mode is off and the mini window is still
    // wanted.
    return std::string(desktop->inMini() ? "mini" : "main") +
           (desktop->windowVisible() ? " shown" : " hidden") +
           (container->read(shell::miniModeProvider) ? " mode" : "") +
           (container->read(shell::miniOnProvider) ? " on" : "");
  }

  std::unique_ptr<Desktop> desktop;
  bool onboarded = true;  // false: every page leads to the first start's language page
  testsupport::FakeWindowControl window;
  testsupport::FakeScreens screens;
  testsupport::FakeTray tray;
};

// Without "open" the mini window counts as wanted: a start from this record gives "main shown on",
// and closing the main window brings the mini one.
const Json kMainDevice = {{"v", 1}, {"mode", "main"}};
const Json kMainDeviceOff = {{"v", 1}, {"mode", "main"}, {"open", false}};

TEST(DesktopStart, StartsInTheShapeTheDeviceRecordAsks) {
  {
    SCOPED_TRACE("fresh device: mini");
    DesktopWorld w(Json(), false);
    w.run(w.desktop->beforeRun());
    // The minimum is already that of the shape to come: 170x36 here, 380x600 for a main start
    // below.
    EXPECT_EQ(w.window.steps.mid(0, 3),
              (QStringList{"initialize", "prevent close 1", "options 480x860 min 170x36 Quillet"}));
    ASSERT_TRUE(spinUntil([&] { return w.window.visible; }));
    // The work area ends at x 1440 and begins at y 25, so a 320 wide window goes to 1440 - 16 -
    // 320 = 1104 and 25 + 16 = 41.
    EXPECT_TRUE(w.window.steps.contains("bounds 1104,41 320x560"));  // 16 from the work area
    EXPECT_TRUE(w.window.steps.contains("frameless"));
    EXPECT_EQ(w.window.steps.mid(w.window.steps.size() - 2), (QStringList{"show", "focus"}));
    w.desktop->afterRun(*w.container, *w.router);
    EXPECT_EQ(w.shape(), "mini shown mode on");
    EXPECT_EQ(w.stored(kDeviceKey), Json());  // the mode is not written at a start
  }
  {
    SCOPED_TRACE("main");
    DesktopWorld w(kMainDevice, false);
    w.run(w.desktop->beforeRun());
    EXPECT_TRUE(w.window.steps.contains("options 480x860 min 380x600 Quillet"));
    ASSERT_TRUE(spinUntil([&] { return w.window.visible; }));
    EXPECT_FALSE(w.window.steps.contains("frameless"));
    w.desktop->afterRun(*w.container, *w.router);
    EXPECT_EQ(w.shape(), "main shown on");
  }
}

// A start in the mini shape leaves the window where that shape puts it, and still keeps the
// main window's size and place for the next start once the main shape shows (none was kept).
TEST(DesktopStart, AMiniStartStillKeepsTheMainWindowForTheNextStart) {
  const QString path = desktop::windowStatePath();
  // An empty result means the save succeeded. These bounds differ from the mini ones in place and
  // size, so a start that wrongly applied them would show in the geometry check.
  ASSERT_TRUE(desktop::saveWindowBounds(path, QRect(40, 30, 500, 700)).isEmpty());
  DesktopWorld w(Json(), false);  // a fresh device: the mini shape
  QWidget main;
  const QRect mini(700, 20, 320, 560);
  main.setGeometry(mini);
  w.run(w.desktop->beforeRun(&main));
  ASSERT_TRUE(spinUntil([&] { return w.window.visible; }));
  w.desktop->afterRun(*w.container, *w.router);
  EXPECT_EQ(main.geometry(), mini);
  main.show();
  w.run(w.desktop->openMain());
  ASSERT_FALSE(w.desktop->inMini());
  main.setGeometry(60, 50, 520, 640);
  // The place is read from the widget instead of repeating 60, 50: for a top-level window pos()
  // includes the frame while setGeometry() does not, so the two can differ.
  EXPECT_TRUE(spinUntil(
      [&] { return desktop::loadWindowBounds(path) == QRect(main.pos(), QSize(520, 640)); }));
}

// Part of the state table: each row starts from a shape and applies one event.
TEST(DesktopModes, StateTable) {
  // One row of the table: the record to start from, whether the window has the focus when the
  // event comes, the event, and the expected shape() text once everything has ended.
  struct Row {
    const char* name;
    Json device;
    bool focused;
    std::function<void(DesktopWorld&)> event;
    const char* after;
  };
  using W = DesktopWorld;
  const Json mini = {{"v", 1}, {"mode", "mini"}};
  const auto close = [](W& w) {
    w.window.report([](services::WindowListener& l) { l.onWindowClose(); });
  };
  // `checked` is the tick the entry had when clicked, not the one wanted: an unticked entry opens
  // the mini window and a ticked one closes it.
  const auto trayMini = [](bool ticked) {
    return [ticked](W& w) { w.tray.click({.key = "mini", .checked = ticked}); };
  };
  // Watch the trailing "on". Opening the main window from the mini one (openMain, tray, fixed
  // hotkey) keeps the mini window wanted, so the next close returns to it; closing it or calling
  // setMini(false) clears the wish. setMini(false) alone leaves a shown main window shown.
  const Row rows[] = {
      {"main close, mini wanted", kMainDevice, true, close, "mini shown mode on"},
      {"main close, mini not wanted", kMainDeviceOff, true, close, "main hidden"},
      // The second close comes while the first still makes the mini window: it closes that.
      {"main closed twice at once, mini wanted", kMainDevice, true,
       [close](W& w) {
         close(w);
         close(w);
       },
       "main hidden"},
      {"main setMini(true)", kMainDeviceOff, true, [](W& w) { w.run(w.desktop->setMini(true)); },
       "mini shown mode on"},
      {"main tray mini unticked", kMainDeviceOff, true, trayMini(false), "mini shown mode on"},
      {"main shown and focused, fixed hotkey", kMainDeviceOff, true,
       [](W& w) { w.run(w.desktop->toggleWindow()); }, "main hidden"},
      {"main not focused, fixed hotkey", kMainDeviceOff, false,
       [](W& w) { w.run(w.desktop->toggleWindow()); }, "main shown"},
      {"mini close", mini, true, close, "main hidden"},
      {"mini closeMini", mini, true, [](W& w) { w.run(w.desktop->closeMini()); }, "main hidden"},
      {"mini tray mini ticked", mini, true, trayMini(true), "main hidden"},
      {"mini shown, mini hotkey", mini, true, [](W& w) { w.run(w.desktop->toggleMini()); },
       "main hidden"},
      {"mini openMain", mini, true, [](W& w) { w.run(w.desktop->openMain()); }, "main shown on"},
      {"mini tray open", mini, true, [](W& w) { w.tray.click({.key = "open"}); }, "main shown on"},
      {"mini fixed hotkey", mini, true, [](W& w) { w.run(w.desktop->toggleWindow()); },
       "main shown on"},
      {"mini setMini(false, showMain)", mini, true,
       [](W& w) { w.run(w.desktop->setMini(false, true)); }, "main shown"},
      {"main setMini(false)", kMainDevice, true, [](W& w) { w.run(w.desktop->setMini(false)); },
       "main shown"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DesktopWorld w(r.device);
    // Set after the start, because the fixed hotkey decides by the focus: a focused main window is
    // hidden, an unfocused one stays shown.
    w.window.focused = r.focused;
    r.event(w);
    w.run(w.desktop->whenIdle());  // events that are not awaited have ended
    EXPECT_EQ(w.shape(), r.after);
  }
}

TEST(DesktopModes, TwoQuickChangesRunOneAfterTheOther) {
  DesktopWorld w(kMainDevice);
  // Both tasks are started before either is awaited, so the second arrives while the first may
  // still be at work.
  const auto first = testsupport::startTask(w.desktop->setMini(true));
  const auto second = testsupport::startTask(w.desktop->setMini(false));
  ASSERT_TRUE(spinUntil([&] { return first->done && second->done; }));
  const QStringList& steps = w.window.steps;
  // Every step of entering comes before every step of leaving.
  const qsizetype lastEnter = steps.lastIndexOf("opacity 0.95");
  // Entering sets opacity 0.95 and leaving sets it back to 1. Had the changes overlapped, the
  // first "opacity 1" could come before the last "opacity 0.95".
  const qsizetype firstLeave = steps.indexOf("opacity 1");
  // lastIndexOf gives -1 when the step is missing, and the comparison below would then pass
  // without any entering at all.
  ASSERT_GE(lastEnter, 0);
  EXPECT_GT(firstLeave, lastEnter);
  // setMini(false) without showMain does not bring the main window back, so the run ends hidden,
  // and the stored record follows the second change.
  EXPECT_EQ(steps.back(), "hide");
  EXPECT_EQ(w.shape(), "main hidden");
  EXPECT_EQ(w.stored(kDeviceKey)["mode"], "main");
  EXPECT_EQ(w.stored(kDeviceKey)["open"], false);
}

TEST(DesktopModes, ReturningToMainUsesUsableMainBoundsOnly) {
  {
    SCOPED_TRACE("started in the mini shape: no main bounds");
    DesktopWorld w;
    w.run(w.desktop->openMain());
    // The main minimum before the title bar returns, so the window it brings is usable at once.
    EXPECT_EQ(w.window.steps.mid(3), (QStringList{"minimum 380x600", "title bar normal",
                                                  "size 480x860", "center", "show", "focus"}));
  }
  {
    SCOPED_TRACE("main bounds kept");
    DesktopWorld w(kMainDevice);
    // The main bounds are read on entering the mini shape, so the rectangle has to be in place
    // before setMini(true).
    w.window.rect = QRect(50, 60, 700, 800);
    w.run(w.desktop->setMini(true));
    w.run(w.desktop->openMain());
    EXPECT_TRUE(w.window.steps.contains("bounds 50,60 700x800"));
  }
  {
    SCOPED_TRACE("main bounds under 380 x 600");
    DesktopWorld w(kMainDevice);
    // One pixel under the minimum width while the height is ample: one side too small is enough to
    // reject the bounds.
    w.window.rect = QRect(50, 60, 379, 800);
    w.run(w.desktop->setMini(true));
    // Drops the steps of entering, so the "center" found below belongs to the return.
    w.window.steps.clear();
    w.run(w.desktop->openMain());
    EXPECT_FALSE(w.window.steps.contains("bounds 50,60 379x800"));
    EXPECT_TRUE(w.window.steps.contains("center"));
  }
}

TEST(DesktopBounds, MovesSnapOnceAfterTheBurstAndAreStored) {
  // Each event is followed by 200 units of the fake clock, less than the delay, so a later event
  // must restart the wait.
  struct Case {
    const char* name;
    QList<bool> events;     // true: a move
    QRect at;               // where the window is when the timer fires
    const char* setBounds;  // null: not set
    QRect stored;
  };
  // The first case stands at 1110,30: its right edge at 1430 is 10 short of 1440 and its top 5
  // below 25, so both sides snap, to 1120,25. One resize among the moves turns snapping off for
  // the whole burst, yet the bounds are stored as they are. On the edge already, there is nothing
  // to set but still something to store.
  const Case cases[] = {
      {"moves near an edge",
       {true, true, true},
       QRect(1110, 30, 320, 560),
       "bounds 1120,25 320x560",
       QRect(1120, 25, 320, 560)},
      {"a resize in the burst",
       {true, false, true},
       QRect(1110, 30, 320, 560),
       nullptr,
       QRect(1110, 30, 320, 560)},
      {"already on the edge",
       {true},
       QRect(1120, 25, 320, 560),
       nullptr,
       QRect(1120, 25, 320, 560)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopWorld w;  // mini
    for (bool moved : c.events) {
      w.window.report([moved](services::WindowListener& l) {
        moved ? l.onWindowMoved() : l.onWindowResized();
      });
      w.clock.advance(200);
    }
    // Changed only after the events, so the snap must read the bounds when the timer fires and not
    // when a move was reported.
    w.window.rect = c.at;
    w.window.steps.clear();
    // The loop already let 200 pass after the last event, so this makes 449 and the next tick 450,
    // the full delay. A timer running from the first of three events would have fired within the
    // loop, before the steps were cleared.
    w.clock.advance(249);
    EXPECT_TRUE(w.window.steps.isEmpty());
    w.clock.advance(1);
    // The store is written asynchronously after the timer, and "x" is absent from a fresh record,
    // so its arrival marks the write.
    ASSERT_TRUE(spinUntil([&] { return w.stored(kDeviceKey).contains("x"); }));
    EXPECT_EQ(w.window.steps, c.setBounds ? QStringList{c.setBounds} : QStringList{});
    const Json device = w.stored(kDeviceKey);
    EXPECT_EQ(QRect(device["x"].get<int>(), device["y"].get<int>(), device["w"].get<int>(),
                    device["h"].get<int>()),
              c.stored);
    EXPECT_EQ(device["display"], "eDP-1");
  }
  {
    SCOPED_TRACE("reading the bounds fails");
    DesktopWorld w;
    w.window.failing << "read bounds";
    w.window.report([](services::WindowListener& l) { l.onWindowMoved(); });
    w.clock.advance(450);
    EXPECT_TRUE(w.waitForLog("mini bounds: "));
    // With no bounds to go by, nothing is stored; the failure only reaches the log.
    EXPECT_FALSE(w.stored(kDeviceKey).contains("x"));
  }
  {
    // The device store reports its own write failures; the snap still lands.
    SCOPED_TRACE("storing the bounds fails");
    DesktopWorld w;
    w.breakStore();
    w.window.rect = QRect(1110, 30, 320, 560);
    w.window.report([](services::WindowListener& l) { l.onWindowMoved(); });
    w.window.steps.clear();
    w.clock.advance(450);
    EXPECT_TRUE(w.waitForLog("popup device: "));
    EXPECT_EQ(w.window.steps, QStringList{"bounds 1120,25 320x560"});
  }
  {
    SCOPED_TRACE("the main shape ignores moves");
    DesktopWorld w(kMainDevice);
    const int timers = w.clock.activeTimers();  // the set-up's checks
    w.window.report([](services::WindowListener& l) { l.onWindowMoved(); });
    // Compared with the count before the move, not with zero, as other timers are already running;
    // a snap timer would add one.
    EXPECT_EQ(w.clock.activeTimers(), timers);
  }
}

TEST(DesktopWindow, OpacityDragAndResetOnlyInTheMiniShape) {
  DesktopWorld w;  // mini
  w.run(w.desktop->setMiniOpacity(0.05));
  w.run(w.desktop->setMiniOpacity(1.5));
  w.desktop->startDrag();
  w.run(w.desktop->resetMiniBounds());
  // The opacity is held between 0.1 and 1: 0.05 becomes 0.1 and 1.5 becomes 1. The reset returns
  // to the same place a fresh start uses.
  EXPECT_EQ(w.window.steps,
            (QStringList{"opacity 0.1", "opacity 1", "drag", "bounds 1104,41 320x560"}));
  w.run(w.desktop->openMain());
  w.window.steps.clear();
  w.run(w.desktop->setMiniOpacity(0.5));
  w.desktop->startDrag();
  w.run(w.desktop->resetMiniBounds());
  EXPECT_TRUE(w.window.steps.isEmpty());
}

TEST(DesktopWindow, DisplaysMissingOrFailing) {
  {
    SCOPED_TRACE("no displays: the primary alone");
    DesktopWorld w(Json(), false);
    // Emptied before the start, so both the start and the reset have to manage with the primary
    // display, whose work area still begins at y 25.
    w.screens.all.clear();
    w.start();
    w.run(w.desktop->resetMiniBounds());
    EXPECT_EQ(w.window.steps, QStringList{"bounds 1104,41 320x560"});
  }
  {
    SCOPED_TRACE("the service fails: (0, 0) to (1440, 860)");
    DesktopWorld w(Json(), false);
    w.screens.fail = true;
    w.start();
    w.run(w.desktop->resetMiniBounds());
    // The fallback area begins at y 0 instead of 25, so the margin alone gives 16; x stays 1440 -
    // 16 - 320 = 1104.
    EXPECT_EQ(w.window.steps, QStringList{"bounds 1104,16 320x560"});
    EXPECT_TRUE(w.waitForLog("screens: "));
  }
}

TEST(DesktopWindow, AFailingStepIsLoggedAndTheRestGoesOn) {
  DesktopWorld w(kMainDevice);
  // These two steps of entering fail, yet the later ones must still run and the shape must still
  // change, or the window would be left between the two shapes.
  w.window.failing << "frameless"
                   << "on top";
  w.run(w.desktop->setMini(true));
  EXPECT_TRUE(w.waitForLog("window: "));
  EXPECT_TRUE(w.window.steps.contains("minimum 170x36"));
  EXPECT_TRUE(w.window.steps.contains("opacity 0.95"));
  EXPECT_EQ(w.shape(), "mini shown mode on");
}

TEST(DesktopWindow, NoTrayMinimisesInsteadOfHiding) {
  DesktopWorld w(kMainDeviceOff);
  // Switched off after the start, so the desktop has to ask when it closes the window. Without a
  // tray a hidden window would leave the user no icon to bring it back.
  w.tray.available = false;
  w.run(w.desktop->closeMain());
  EXPECT_EQ(w.window.steps, QStringList{"minimize"});
  // A minimised window counts as not visible, just like a hidden one.
  EXPECT_FALSE(w.desktop->windowVisible());
}

TEST(DesktopWindow, MinimiseAndRestoreReportsDriveWindowVisible) {
  DesktopWorld w(kMainDevice);
  int changes = 0;
  // Counted as the rest of the app hears it.
  const state::Subscription heard =
      w.container->listen(shell::windowVisibleProvider, [&](bool) { ++changes; });
  w.window.report([](services::WindowListener& l) { l.onWindowMinimize(); });
  EXPECT_FALSE(w.desktop->windowVisible());
  w.run(w.desktop->closeMain());  // hidden; a second instance then reopens the window
  w.window.report([](services::WindowListener& l) { l.onWindowRestore(); });
  EXPECT_TRUE(w.desktop->windowVisible());
  // One change to false and one back to true; the steps in between are not heard as further
  // changes.
  EXPECT_EQ(changes, 2);
}

TEST(DesktopRoutes, OpenEventAndTracking) {
  DesktopWorld w;  // mini
  w.run(w.desktop->openEvent("a b/c"));
  EXPECT_FALSE(w.desktop->inMini());
  // The id is percent-encoded, space to %20 and slash to %2F. A bare slash would split it into two
  // path segments, which "/event/:id" does not match.
  EXPECT_EQ(w.router->currentLocation(), "/event/a%20b%2Fc");
  w.run(w.desktop->openTracking());
  EXPECT_EQ(w.router->currentLocation(), "/tracking");
}

// A story clicked in the mini window at a first start opens once the onboarding ends, the
// latest one when several were clicked.
TEST(DesktopRoutes, AStoryClickedBeforeTheOnboardingOpensAfterIt) {
  DesktopWorld w;  // mini
  w.onboarded = false;
  // The redirect sends both stories to the language page; the desktop keeps only the latest, so
  // "first" is replaced by "second".
  w.run(w.desktop->openEvent("first"));
  w.run(w.desktop->openEvent("second"));
  EXPECT_FALSE(w.desktop->inMini());
  EXPECT_EQ(w.router->currentLocation(), "/language");
  w.onboarded = true;
  // Leaving the language page with `onboarded` set is what lets the waiting story open, a little
  // later, hence the wait.
  w.router->go("/");
  EXPECT_TRUE(spinUntil([&] { return w.router->currentLocation() == "/event/second"; }))
      << w.router->currentLocation().toStdString();
  w.router->go("/");  // once only
  // Lets queued work run, so a story opened a second time would show in the location.
  QCoreApplication::processEvents();
  EXPECT_EQ(w.router->currentLocation(), "/");
}

TEST(DesktopQuit, FlushesThenStopsInterceptingThenDestroys) {
  DesktopWorld w(kMainDevice);
  w.miniPrefs();  // built signed out: no sign-in sync
  w.signInQuietly("u1");
  // Leaves a preference change that has to reach the server by the time quit() returns.
  w.miniPrefs().change({{"sound", true}});
  w.clock.advance(1000);
  w.run(w.desktop->quit());
  EXPECT_EQ(w.arrived("POST").size(), 1);  // sent before the window went
  // The start turned close interception on ("prevent close 1"); it is turned off before the window
  // is destroyed, and quitting takes no other window step.
  EXPECT_EQ(w.window.steps, (QStringList{"prevent close 0", "destroy"}));
  // No timer may outlive the quit, since its callback could reach a window that is gone.
  EXPECT_EQ(w.clock.activeTimers(), 0);
}

}  // namespace
