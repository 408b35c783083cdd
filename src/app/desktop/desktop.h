#pragma once
// The one native window and its two shapes: the main window (the routed app, with its title
// bar) and the mini window (a small frameless corner window that can stay on top and on every
// workspace). Which shape shows, when the window shows or hides, where the mini window sits
// and how it returns are decided here. Operations are static; their state lives in one object
// per process that start-up installs over the host's services (tests install fakes).
#include <QCoro/QCoroTask>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

#include "platform/services/hotkeys.h"
#include "platform/services/tray.h"
#include "platform/services/window_control.h"

class QWidget;

namespace prefs {
class Store;
}
namespace router {
class Router;
}
namespace services {
class ChannelRegistry;
class Clock;
class Hotkeys;
class Notifications;
class PackageInfo;
class Screens;
class UrlLauncher;
}  // namespace services
namespace state {
class Container;
}

namespace desktop {

class MiniPrefs;

// An observable flag: whether the window is shown and not minimised.
class VisibleFlag : public QObject {
  Q_OBJECT
 public:
  bool value() const { return value_; }
  void set(bool value);
 signals:
  void changed(bool value);

 private:
  bool value_ = true;
};

class Desktop {
 public:
  static constexpr int kWidth = 480, kHeight = 860, kMinWidth = 380, kMinHeight = 600;
  static constexpr int kBoundsDelayMs = 450;

  // What the desktop drives: the host's services at start-up, fakes in tests.
  struct Services {
    services::WindowControl* window = nullptr;
    services::Screens* screens = nullptr;
    services::Tray* tray = nullptr;        // none: no tray, so hiding minimises
    services::Hotkeys* hotkeys = nullptr;  // none: nothing to unregister
    services::Clock* clock = nullptr;
    prefs::Store* store = nullptr;
    services::Notifications* notifications = nullptr;  // none: notices fail and are logged
    services::ChannelRegistry* channels = nullptr;        // the "login_item" channel's host
    services::PackageInfo* packageInfo = nullptr;         // the running version
    services::UrlLauncher* urlLauncher = nullptr;         // the release notice's download page
  };
  // A fresh state over these services; the one before it is dropped.
  static void install(Services services);
  static void uninstall();
  static bool installed();

  // Start-up's window preparation. With a window service installed: the service form below,
  // then the main shape is placed where it was at the last quit (window_memory.h). Without
  // one (a host that has none): sizes and places the window as it was at the last quit, at
  // first 480 x 860 centred on the primary screen, at least 380 x 600, titled "Quillet", and
  // shows it.
  static QCoro::Task<void> beforeRun(QWidget* window);
  // The service form: reads the device record, intercepts closes, applies the start options
  // and then, on its own, the mini shape when the record asks for it and the show.
  static QCoro::Task<void> beforeRun();
  // Keeps the container and the router, publishes the shape and the mini switch, and starts
  // the set-up without waiting for it: notices, hotkeys, launch at login at the first run,
  // the mini window's preferences' listener, the tray, and the checks (20 s, then every 300 s).
  static void afterRun(state::Container& container, router::Router& router);
  // Completes when the set-up that afterRun started has finished.
  static QCoro::Task<void> whenSetUp();
  // The tray's icon, tooltip and menu in the current language; an error is logged "tray: ".
  static QCoro::Task<void> refreshTray();

  // The fixed hotkey is Ctrl+Shift+G (Cmd being Ctrl here); its label is core::kFixedHotkeyLabel.
  static constexpr int kCheckEveryMs = 300'000, kFirstCheckMs = 20'000;
  // A hotkey text as a system-wide registration (no identifier yet); none when it does not
  // parse to a letter or digit.
  static std::optional<services::HotKey> hotKey(const QString& text);
  static QCoro::Task<void> registerHotkeys();
  static QString miniHotkeyLabel();
  static QString pinHotkeyLabel();
  // Launch at login through the "login_item" channel. Switching answers true only when the
  // state read back afterwards is the one asked for; both answer false on any error.
  static QCoro::Task<bool> setLaunchAtStartup(bool on);
  static QCoro::Task<bool> launchAtStartupEnabled();

  // Desktop notices: tracked events with new records, a new release, a big event.
  static QCoro::Task<void> checkUpdates();
  static QCoro::Task<void> checkRelease(bool force = false);
  static QCoro::Task<void> notifyBigEvent(QString eventId, QString title);
  static QCoro::Task<void> setNotify(bool on);
  static QCoro::Task<void> setReleaseNotify(bool on);
  static bool notifyOn();
  static bool releaseNotifyOn();

  static VisibleFlag& windowVisible();
  static bool inMini();

  static QCoro::Task<void> setMini(bool on, bool showMain = false);
  static QCoro::Task<void> closeMain();
  static QCoro::Task<void> closeMini();
  static QCoro::Task<void> openMain();
  static QCoro::Task<void> openEvent(QString id);
  static QCoro::Task<void> openTracking();
  static QCoro::Task<void> toggleWindow();
  static QCoro::Task<void> toggleMini();
  static void togglePin();
  static void startDrag();
  static QCoro::Task<void> setMiniOpacity(double value);
  static QCoro::Task<void> resetMiniBounds();
  static QCoro::Task<void> quit();
  static void onBoundsChanged(bool moved);
  // Completes when every mode change asked for so far has finished.
  static QCoro::Task<void> whenIdle();

  // The display list: every visible area, their identifiers, and the primary one.
  struct Screens {
    QList<QRectF> all;
    QStringList ids;
    QRectF primary;
  };

  struct State;

 private:
  static State& state();
};

// Forwards the tray's and the window's events to Desktop; the root view holds one.
class DesktopListeners : public services::TrayListener, public services::WindowListener {
 public:
  void attachDesktop();
  void detachDesktop();

  void onTrayMenuItemClick(const services::TrayMenuItem& item) override;
  void onWindowClose() override;
  void onWindowMinimize() override;
  void onWindowRestore() override;
  void onWindowMoved() override;
  void onWindowResized() override;
};

}  // namespace desktop
