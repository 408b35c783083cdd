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
class Clock;
class Hotkeys;
class Screens;
}  // namespace services
namespace state {
class Container;
}

namespace desktop {

class PopupPrefs;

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
  };
  // A fresh state over these services; the one before it is dropped.
  static void install(Services services);
  static void uninstall();
  static bool installed();

  // The plain preparation, while no window service is installed: sizes and places the
  // window as it was at the last quit (window_memory.h), at first 480 x 860 centred on the
  // primary screen, at least 380 x 600, titled "Quillet", and shows it.
  static QCoro::Task<void> beforeRun(QWidget* window);
  // The service form: reads the device record, intercepts closes, applies the start options
  // and then, on its own, the mini shape when the record asks for it and the show.
  static QCoro::Task<void> beforeRun();
  // Keeps the container and the router, and publishes the shape and the mini switch.
  static void afterRun(state::Container& container, router::Router& router);
  // Follows the language in the tray; there is no tray yet.
  static QCoro::Task<void> refreshTray();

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
