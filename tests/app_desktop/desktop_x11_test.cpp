// The two shapes with the host's real window and screen services, on an X server under a
// small EWMH window manager (run by tests/host/under_openbox.sh; skipped elsewhere). The
// window manager is driven from outside as a user's would be: wmctrl and xdotool.
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "app/desktop/desktop.h"
#include "app/desktop/mini/mini_window.h"
#include "app/features/comments/event_comments.h"
#include "app/features/shell/shell_slots.h"
#include "app/widgets/button.h"
#include "app/widgets/text_area.h"
#include "fake_desktop_services.h"
#include "host/qt_screens.h"
#include "host/reopen_windows.h"
#include "host/widget_window_control.h"
#include "host/x11_hotkeys.h"
#include "host/x11_workspaces.h"
#include "mini_prefs_world.h"
#include "platform/router/router.h"
#include "platform/services/system_clock.h"
#include "platform/ui/focus_ring.h"

using namespace desktoptest;
using desktop::Desktop;

namespace {

const char kDeviceKey[] = "quillet.popup.device.v1";
const Json kMainDevice = {{"v", 1}, {"mode", "main"}};
const Json kMainDeviceOff = {{"v", 1}, {"mode", "main"}, {"open", false}};
const Json kFreshDevice = {{"v", 1}};  // opens the mini shape
constexpr quint32 kAllDesktops = 0xFFFFFFFF;

// xdotool or wmctrl with the window's id; true when the tool succeeded.
bool tool(const QString& program, QStringList args) {
  return QProcess::execute(program, args) == 0;
}
// The native window now (a flag change makes a new one).
WId nativeId(QWidget& w) {
  w.winId();
  return w.windowHandle()->winId();
}
QString idOf(QWidget& w) { return QStringLiteral("0x%1").arg(nativeId(w), 0, 16); }

class X11World : public MiniPrefsWorld, public desktop::DesktopListeners {
 public:
  // The desktop's timers run on `desktopClock` when given (the system's, as in the app), else
  // on the world's fake clock.
  explicit X11World(const Json& device, bool trayAvailable = true,
                    services::Hotkeys* hotkeys = nullptr, services::Clock* desktopClock = nullptr)
      : control(&window) {
    storeText(kDeviceKey, device);
    tray.available = trayAvailable;
    desktop = std::make_unique<Desktop>(Desktop::Services{
        &control, &screens, &tray, hotkeys, desktopClock ? desktopClock : &clock, store.get()});
    container->set(desktop::desktopProvider, desktop.get());
    router::Config config;
    config.routes = {router::Route{
        .path = "/", .builder = [](const router::RouteState&) { return new QWidget; }}};
    useRouter(std::move(config));
    runTask(desktop->beforeRun());
    EXPECT_TRUE(spinUntil([&] { return window.isVisible(); }));
    desktop->afterRun(*container, *router);
    attachDesktop(*desktop);
    EXPECT_TRUE(settled());
  }
  ~X11World() {
    detachDesktop();
    desktop.reset();
  }

  void run(QCoro::Task<void> task) { runTask(std::move(task)); }
  // The manager has taken the window (the service's flag changes waited for it and are on) and
  // framed it (a title bar) or left it frameless, as its flags ask.
  bool settled() {
    return spinUntil([&] {
      const bool framed = host::readWorkspaceHints(nativeId(window)).frameTop > 0;
      const bool frameless = window.windowFlags().testFlag(Qt::FramelessWindowHint);
      return window.isVisible() && !control.settling() && framed != frameless;
    });
  }
  bool onAllWorkspaces() {
    const host::WorkspaceHints h = host::readWorkspaceHints(nativeId(window));
    return h.sticky || h.desktop == kAllDesktops;
  }
  QRect area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
  // The mini shape's default place: 320 x 560, 16 px in from the top and right.
  QRect miniRect() const {
    return QRect(area().right() + 1 - 16 - 320, area().top() + 16, 320, 560);
  }

  QWidget window;
  host::WidgetWindowControl control;
  host::QtScreens screens;
  testsupport::FakeTray tray;
  std::unique_ptr<Desktop> desktop;
};

bool needsX11() { return QGuiApplication::platformName() != QLatin1String("xcb"); }

TEST(DesktopX11, MiniShapeAndBackWithoutCreep) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  for (const bool pinned : {true, false}) {
    SCOPED_TRACE(pinned ? "pinned" : "not pinned");
    X11World w(kMainDevice);
    w.miniPrefs().change({{"pin_top", pinned}});
    const QRect main(140, 90, 500, 700);
    w.control.setBounds(main);
    ASSERT_TRUE(spinUntil([&] { return w.window.geometry() == main; }));
    for (int trip = 0; trip < 5; ++trip) {
      SCOPED_TRACE(trip);
      w.run(w.desktop->setMini(true));
      ASSERT_TRUE(w.settled());
      EXPECT_TRUE(w.window.windowFlags().testFlag(Qt::FramelessWindowHint));
      EXPECT_TRUE(spinUntil([&] { return w.window.geometry() == w.miniRect(); }))
          << w.window.geometry().x() << "," << w.window.geometry().y();
      EXPECT_TRUE(spinUntil([&] { return w.onAllWorkspaces(); }))
          << host::readWorkspaceHints(nativeId(w.window)).desktop.value_or(77) << " "
          << host::readWorkspaceHints(nativeId(w.window)).sticky;
      EXPECT_TRUE(
          spinUntil([&] { return host::readWorkspaceHints(nativeId(w.window)).above == pinned; }));
      // The opacity rides on the window the flag changes made.
      EXPECT_EQ(host::readWorkspaceHints(nativeId(w.window)).opacity,
                quint32(qRound64(0.95 * 0xFFFFFFFFu)));

      w.run(w.desktop->setMini(false, true));
      ASSERT_TRUE(w.settled());
      EXPECT_FALSE(w.window.windowFlags().testFlag(Qt::FramelessWindowHint));
      EXPECT_TRUE(spinUntil([&] { return w.window.geometry() == main; }))
          << w.window.geometry().x() << "," << w.window.geometry().y() << " "
          << w.window.geometry().width() << "x" << w.window.geometry().height();
      EXPECT_TRUE(spinUntil([&] { return !w.onAllWorkspaces(); }));
      EXPECT_FALSE(host::readWorkspaceHints(nativeId(w.window)).above);
      EXPECT_EQ(host::readWorkspaceHints(nativeId(w.window)).opacity.value_or(0xFFFFFFFFu),
                0xFFFFFFFFu);  // opaque
    }
  }
}

TEST(DesktopX11, OpacityOutlivesAFlagChange) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  X11World w(kMainDevice);
  w.run(w.desktop->setMini(true));
  ASSERT_TRUE(w.settled());
  w.run(w.desktop->setMiniOpacity(0.5));
  w.clock.advance(Desktop::kBoundsDelayMs);   // the desktop's own placing of the mini shape
  const int timers = w.clock.activeTimers();  // the set-up's checks
  for (const bool onTop : {false, true, false}) {
    w.control.setAlwaysOnTop(onTop);
    ASSERT_TRUE(w.settled());
    EXPECT_EQ(host::readWorkspaceHints(nativeId(w.window)).opacity,
              quint32(qRound64(0.5 * 0xFFFFFFFFu)));
    EXPECT_TRUE(spinUntil([&] { return w.onAllWorkspaces(); }));
  }
  EXPECT_EQ(w.clock.activeTimers(), timers);  // the re-created window's moves are not the user's
}

// The mini window's fade as a compositor sees it: the pointer coming in brings the opacity on
// the X server up to the full value within one fade, and leaving takes it down to the idle one.
TEST(DesktopX11, TheOpacityOnTheServerFollowsThePointer) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  X11World w(kFreshDevice);
  auto* column = new QVBoxLayout(&w.window);
  column->setContentsMargins(0, 0, 0, 0);
  auto* mini = new desktop::MiniWindow(nullptr, w.container.get());
  column->addWidget(mini);
  ASSERT_TRUE(spinUntil([&] { return mini->current() != nullptr; }));
  ASSERT_TRUE(tool("xdotool", {"mousemove", "0", "0"}));  // away from the corner it sits in
  const auto opacity = [&] {
    return host::readWorkspaceHints(nativeId(w.window)).opacity.value_or(0xFFFFFFFFu) /
           double(0xFFFFFFFFu);
  };
  const auto reaches = [&](double value) {
    return spinUntil([&] { return std::abs(opacity() - value) < 0.01; });
  };
  using State = desktop::MiniWindowState;
  const int fade = w.value().idleFadeMs();
  // The first fade to the idle value starts once the first frame is out.
  ASSERT_TRUE(spinUntil([&] {
    w.clock.advance(State::kFadeStepMs);
    return std::abs(opacity() - w.value().idleOpacity()) < 0.01;
  })) << opacity();
  for (int trip = 0; trip < 2; ++trip) {
    SCOPED_TRACE(trip);
    const QPoint middle = w.window.geometry().center();
    ASSERT_TRUE(
        tool("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y())}));
    ASSERT_TRUE(spinUntil([&] { return mini->current()->underMouse(); }));
    w.clock.advance(std::min(fade, State::kToggleFadeMs) + State::kFadeStepMs);
    EXPECT_TRUE(reaches(w.value().opacity())) << opacity();
    ASSERT_TRUE(tool("xdotool", {"mousemove", "0", "0"}));
    ASSERT_TRUE(spinUntil([&] { return !mini->current()->underMouse(); }));
    w.clock.advance(fade + State::kFadeStepMs);
    EXPECT_TRUE(reaches(w.value().idleOpacity())) << opacity();
  }
}

TEST(DesktopX11, ACloseFromTheWindowManagerFollowsTheShape) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  struct Case {
    const char* name;
    Json device;
    bool tray;
    const char* after;  // "mini", "hidden" or "minimised"
  };
  const Case cases[] = {
      {"mini wanted", kMainDevice, true, "mini"},
      {"mini not wanted", kMainDeviceOff, true, "hidden"},
      {"mini not wanted, no tray", kMainDeviceOff, false, "minimised"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    X11World w(c.device, c.tray);
    ASSERT_TRUE(tool("wmctrl", {"-i", "-c", idOf(w.window)}));
    const auto shape = [&]() -> std::string {
      if (w.desktop->inMini() && w.window.isVisible()) return "mini";
      if (w.window.isMinimized()) return "minimised";
      if (!w.window.isVisible()) return "hidden";
      return "main";
    };
    EXPECT_TRUE(spinUntil([&] { return shape() == c.after; })) << shape();
    w.run(w.desktop->whenIdle());
    EXPECT_EQ(w.desktop->windowVisible(), std::string(c.after) == "mini");
  }
}

TEST(DesktopX11, MinimiseAndReopenDriveWindowVisible) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  X11World w(kMainDeviceOff);
  ASSERT_TRUE(w.desktop->windowVisible());
  w.control.minimize();  // as the no-tray close does; the manager reports the state back
  EXPECT_TRUE(spinUntil([&] { return !w.desktop->windowVisible(); }));
  host::reopenWindows(w.control, &w.window);  // a second start brings the window back
  EXPECT_TRUE(spinUntil([&] { return w.desktop->windowVisible(); }));

  w.run(w.desktop->closeMain());  // hidden (a tray runs), then reopened behind the desktop's back
  ASSERT_TRUE(spinUntil([&] { return !w.window.isVisible(); }));
  EXPECT_FALSE(w.desktop->windowVisible());
  host::reopenWindows(w.control, &w.window);
  EXPECT_TRUE(spinUntil([&] { return w.desktop->windowVisible(); }));
}

TEST(DesktopX11, MovesNearAnEdgeSnap) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  X11World w(kMainDevice);
  w.run(w.desktop->setMini(true));
  ASSERT_TRUE(w.settled());
  ASSERT_TRUE(spinUntil([&] { return w.window.geometry() == w.miniRect(); }));
  w.clock.advance(Desktop::kBoundsDelayMs);  // the desktop's own placing of the mini shape
  const int timers = w.clock.activeTimers();
  const QRect area = w.area();
  // Dragged left and down, then back to 10 px from the right edge and 200 px down.
  const QPoint path[] = {{600, 300}, {800, 250}, {area.right() + 1 - 10 - 320, area.top() + 200}};
  for (const QPoint& p : path) {
    ASSERT_TRUE(tool(
        "xdotool", {"windowmove", idOf(w.window), QString::number(p.x()), QString::number(p.y())}));
    ASSERT_TRUE(spinUntil([&] { return w.window.pos() == p; }))
        << w.window.x() << "," << w.window.y();
  }
  ASSERT_TRUE(spinUntil([&] { return w.clock.activeTimers() == timers + 1; }));
  w.clock.advance(Desktop::kBoundsDelayMs);
  const QRect snapped(area.right() + 1 - 320, area.top() + 200, 320, 560);
  EXPECT_TRUE(spinUntil([&] { return w.window.geometry() == snapped; }))
      << w.window.x() << "," << w.window.y();
  ASSERT_TRUE(spinUntil([&] { return w.stored(kDeviceKey).contains("x"); }));
  const Json device = w.stored(kDeviceKey);
  EXPECT_EQ(QRect(device["x"].get<int>(), device["y"].get<int>(), device["w"].get<int>(),
                  device["h"].get<int>()),
            snapped);
}

TEST(DesktopX11, AHotkeyHeldByAnotherProgramIsLoggedAndTheOthersStillWork) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  // Another program holds the mini window's default, Alt+Shift+G (G is keycode 42).
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  xcb_generic_error_t* refused = xcb_request_check(
      other,
      xcb_grab_key_checked(other, 0, xcb_setup_roots_iterator(xcb_get_setup(other)).data->root,
                           XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT, 42, XCB_GRAB_MODE_ASYNC,
                           XCB_GRAB_MODE_ASYNC));
  ASSERT_EQ(refused, nullptr);
  {
    host::X11Hotkeys keys;
    X11World w(kMainDevice, true, &keys);
    w.run(w.desktop->whenSetUp());
    int failures = 0;
    for (const QString& line : w.log()) failures += line.startsWith(u"hotkey: ");
    EXPECT_EQ(failures, 1) << w.log().join(u'\n').toStdString();
    const bool pinned = w.value().pinTop();
    ASSERT_TRUE(tool("xdotool", {"key", "alt+shift+p"}));
    EXPECT_TRUE(spinUntil([&] { return w.value().pinTop() != pinned; }));
    // The fixed one: the focused main window goes (into the mini shape, which is wanted).
    w.control.focus();
    ASSERT_TRUE(spinUntil([&] { return w.control.isFocused(); }));
    ASSERT_TRUE(tool("xdotool", {"key", "ctrl+shift+g"}));
    EXPECT_TRUE(spinUntil([&] { return w.desktop->inMini(); }));
    w.run(w.desktop->whenIdle());
  }
  xcb_disconnect(other);
}

// A trip through the mini shape that ends hidden (its close, or its hotkey, with a tray) and
// then shows the main window again (the fixed hotkey): the main window comes back where it
// was, or at 480 x 860 centred when none was noted, and on screen either way.
TEST(DesktopX11, AShapeRoundTripKeepsTheMainWindowOnScreen) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  struct Case {
    const char* name;
    Json device;
    std::optional<QRect> main;  // placed before the trip; none: a start in the mini shape
    bool secondStart;           // back by a second start of the program, not the hotkey
  };
  const Case cases[] = {
      {"main placed, then the mini window and its close", kMainDevice, QRect(100, 50, 600, 700),
       false},
      {"a start in the mini shape, then its hotkey", kFreshDevice, std::nullopt, false},
      {"main placed, the mini window, its hotkey, a second start", kMainDevice,
       QRect(100, 50, 600, 700), true},
      {"a start in the mini shape, its hotkey, a second start", kFreshDevice, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    X11World w(c.device);
    if (c.main) {
      w.control.setBounds(*c.main);
      ASSERT_TRUE(spinUntil([&] { return w.window.geometry() == *c.main; }));
      w.run(w.desktop->setMini(true));
      ASSERT_TRUE(w.settled());
      w.run(c.secondStart ? w.desktop->toggleMini() : w.desktop->closeMini());
    } else {
      ASSERT_TRUE(w.desktop->inMini());
      w.run(w.desktop->toggleMini());
    }
    ASSERT_TRUE(spinUntil([&] { return !w.window.isVisible(); }));
    if (c.secondStart) {
      host::reopenWindows(w.control, &w.window);
    } else {
      w.run(w.desktop->toggleWindow());
    }
    ASSERT_TRUE(w.settled());
    const QRect wanted = c.main.value_or(QRect(0, 0, Desktop::kWidth, Desktop::kHeight));
    const auto where = [&] {
      const QRect g = w.window.geometry();
      return QStringLiteral("%1x%2 at %3,%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
    };
    EXPECT_TRUE(spinUntil([&] {
      return c.main ? w.window.geometry() == wanted : w.window.size() == wanted.size();
    })) << where().toStdString();
    // The frame's extents come from the window manager after the size: wait for them.
    EXPECT_TRUE(spinUntil([&] { return w.area().contains(w.window.frameGeometry()); }))
        << where().toStdString();
    if (!c.main) {
      EXPECT_LE(std::abs(w.window.frameGeometry().center().x() - w.area().center().x()), 1)
          << where().toStdString();
    }
  }
}

// Each move of the mini window is stored (and logged), the later ones as the first; a move
// that ends near an edge snaps to it.
TEST(DesktopX11, EveryMoveOfTheMiniWindowIsStored) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  X11World w(kMainDevice);
  w.run(w.desktop->setMini(true));
  ASSERT_TRUE(w.settled());
  ASSERT_TRUE(spinUntil([&] { return w.window.geometry() == w.miniRect(); }));
  w.clock.advance(Desktop::kBoundsDelayMs);  // the desktop's own placing of the mini shape
  const int timers = w.clock.activeTimers();
  const QRect area = w.area();
  const auto storedRect = [&] {
    const Json d = w.stored(kDeviceKey);
    if (!d.contains("x")) return QRect();
    return QRect(d["x"].get<int>(), d["y"].get<int>(), d["w"].get<int>(), d["h"].get<int>());
  };
  struct Move {
    QPoint to;
    QPoint lands;
  };
  const Move moves[] = {
      {{600, 300}, {600, 300}},
      {{300, 120}, {300, 120}},
      {{500, 200}, {500, 200}},
      {{area.right() + 1 - 10 - 320, area.top() + 200}, {area.right() + 1 - 320, area.top() + 200}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(m.to.x()).arg(m.to.y()).toStdString());
    ASSERT_TRUE(tool("xdotool", {"windowmove", idOf(w.window), QString::number(m.to.x()),
                                 QString::number(m.to.y())}));
    ASSERT_TRUE(spinUntil([&] { return w.clock.activeTimers() == timers + 1; }))
        << w.window.x() << "," << w.window.y();
    w.clock.advance(Desktop::kBoundsDelayMs);
    const QRect lands(m.lands, QSize(320, 560));
    EXPECT_TRUE(spinUntil([&] { return storedRect() == lands; }))
        << storedRect().x() << "," << storedRect().y();
    EXPECT_TRUE(spinUntil([&] { return w.window.geometry() == lands; }))
        << w.window.x() << "," << w.window.y();
    const QString logged =
        QStringLiteral("window: mini at %1,%2").arg(m.lands.x()).arg(m.lands.y());
    EXPECT_TRUE(spinUntil([&] {
      const QStringList log = w.log();
      return std::any_of(log.begin(), log.end(),
                         [&](const QString& l) { return l.startsWith(logged); });
    })) << w.log().join(u'\n').toStdString();
  }
}

// As the app runs, on the system's clock: moves one after another are each stored (the
// handle of the fired wait for the first move once cancelled the wait for the next, so only
// the first was), one that ends near an edge snaps to it, and the place holds over a trip to
// the main shape and a restart.
TEST(DesktopX11, MiniMovesOnTheSystemClockAreEachStoredAndKept) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  services::SystemClock system;
  Json device;
  QRect last;
  {
    X11World w(kMainDevice, true, nullptr, &system);
    w.run(w.desktop->setMini(true));
    ASSERT_TRUE(w.settled());
    ASSERT_TRUE(spinUntil([&] { return w.window.geometry() == w.miniRect(); }));
    const QRect area = w.area();
    const auto storedRect = [&] {
      const Json d = w.stored(kDeviceKey);
      if (!d.contains("x")) return QRect();
      return QRect(d["x"].get<int>(), d["y"].get<int>(), d["w"].get<int>(), d["h"].get<int>());
    };
    const QPoint moves[][2] = {
        {{600, 300}, {600, 300}},
        {{300, 120}, {300, 120}},
        {{area.right() + 1 - 10 - 320, area.top() + 200},
         {area.right() + 1 - 320, area.top() + 200}},
    };
    for (const auto& [to, lands] : moves) {
      SCOPED_TRACE(QStringLiteral("%1,%2").arg(to.x()).arg(to.y()).toStdString());
      ASSERT_TRUE(tool("xdotool", {"windowmove", idOf(w.window), QString::number(to.x()),
                                   QString::number(to.y())}));
      last = QRect(lands, QSize(320, 560));
      EXPECT_TRUE(spinUntil([&] { return storedRect() == last; }))
          << storedRect().x() << "," << storedRect().y();
      EXPECT_TRUE(spinUntil([&] { return w.window.geometry() == last; }))
          << w.window.x() << "," << w.window.y();
    }
    w.run(w.desktop->setMini(false, true));
    ASSERT_TRUE(w.settled());
    w.run(w.desktop->setMini(true));
    ASSERT_TRUE(w.settled());
    EXPECT_TRUE(spinUntil([&] { return w.window.geometry() == last; }))
        << w.window.x() << "," << w.window.y();
    device = w.stored(kDeviceKey);
  }
  X11World again(device, true, nullptr, &system);
  ASSERT_TRUE(again.desktop->inMini());
  EXPECT_TRUE(spinUntil([&] { return again.window.geometry() == last; }))
      << again.window.x() << "," << again.window.y();
}

// The native window is made anew by each change of shape: the fixed hotkey still finds the main
// window focused after a trip through the mini shape, and sends it away.
TEST(DesktopX11, TheFixedHotkeyHidesTheMainWindowAfterARoundTrip) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  host::X11Hotkeys keys;
  X11World w(kMainDeviceOff, true, &keys);
  w.run(w.desktop->whenSetUp());
  for (int trip = 0; trip < 2; ++trip) {
    SCOPED_TRACE(trip);
    w.run(w.desktop->setMini(true));
    ASSERT_TRUE(w.settled());
    w.run(w.desktop->setMini(false, true));
    ASSERT_TRUE(w.settled());
    ASSERT_TRUE(spinUntil([&] { return w.control.isFocused(); }));
    ASSERT_TRUE(tool("xdotool", {"key", "ctrl+shift+g"}));
    EXPECT_TRUE(spinUntil([&] { return !w.window.isVisible(); }));
    w.run(w.desktop->whenIdle());
    ASSERT_TRUE(tool("xdotool", {"key", "ctrl+shift+g"}));  // and back
    ASSERT_TRUE(spinUntil([&] { return w.window.isVisible(); }));
    ASSERT_TRUE(w.settled());
  }
}

// After a trip through the mini shape the keyboard reaches the main window's controls: Tab
// shows the focus ring, and a control given the focus (the comment box opens its editor so)
// has it.
TEST(DesktopX11, KeyboardFocusWorksAfterARoundTrip) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  X11World w(kMainDevice);
  auto* column = new QVBoxLayout(&w.window);
  auto* first = new QPushButton(QStringLiteral("first"));
  auto* second = new QPushButton(QStringLiteral("second"));
  column->addWidget(first);
  column->addWidget(second);
  ui::installFocusRings();
  w.run(w.desktop->setMini(true));
  ASSERT_TRUE(w.settled());
  w.run(w.desktop->openMain());
  ASSERT_TRUE(w.settled());
  ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == &w.window; }));
  ASSERT_TRUE(tool("xdotool", {"key", "Tab"}));
  EXPECT_TRUE(spinUntil([&] {
    QWidget* focused = QApplication::focusWidget();
    return focused && ui::focusRingOf(focused);
  }));
  second->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(second->hasFocus());
}

// The comment box under an event, as a reader uses it after a trip through the mini shape: a
// click in its field opens the editor with its Post button.
TEST(DesktopX11, TheCommentBoxOpensOnAClickAfterARoundTrip) {
  if (needsX11()) GTEST_SKIP() << "needs an X server with a window manager";
  X11World w(kMainDevice);
  w.signIn(QStringLiteral("u1"));
  auto* column = new QVBoxLayout(&w.window);
  auto* box = new comments::CommentInput(QStringLiteral("e1"), {}, {}, nullptr, w.container.get());
  column->addWidget(box);
  column->addStretch();
  w.run(w.desktop->setMini(true));
  ASSERT_TRUE(w.settled());
  w.run(w.desktop->openMain());
  ASSERT_TRUE(w.settled());
  ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == &w.window; }));
  ASSERT_TRUE(spinUntil([&] { return box->field()->isVisible(); }));
  EXPECT_FALSE(box->expanded());  // the window's own first focus is no request to write
  const QPoint at = box->field()->mapToGlobal(box->field()->rect().center());
  ASSERT_TRUE(tool("xdotool",
                   {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
  EXPECT_TRUE(spinUntil([&] { return box->expanded() && box->sendButton()->isVisible(); }));
  EXPECT_TRUE(box->field()->hasFocus());
}

}  // namespace
