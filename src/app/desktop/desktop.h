#pragma once
// The one native window and its two shapes: the main window (the routed app, with its title
// bar) and the mini window (a small frameless corner window that can stay on top and on every
// workspace). Which shape shows, when the window shows or hides, where the mini window sits
// and how it returns are decided here. The composition root makes one over the host's
// services and provides it through the container (desktopProvider); tests make their own
// over fakes.
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

#include "app/data/mini_device.h"
#include "app/data/shared_future.h"
#include "app/desktop/mini/mini_prefs.h"
#include "platform/services/hotkeys.h"
#include "platform/services/notifications.h"
#include "platform/services/timer.h"
#include "platform/services/tray.h"
#include "platform/services/window_control.h"
#include "platform/state/state.h"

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

namespace desktop {

class Desktop;
class WindowMemory;

// The desktop of this run; the composition root sets it, views read it.
inline const auto desktopProvider = state::stateProvider<Desktop*>(nullptr);

class Desktop : public QObject {
  Q_OBJECT
 public:
  static constexpr int kWidth = 480, kHeight = 860, kMinWidth = 380, kMinHeight = 600;
  static constexpr int kBoundsDelayMs = 450;
  // The set-up waits for the window's first frame at most this long.
  static constexpr int kSetUpLatestMs = 2000;

  // What the desktop drives: the host's services at start-up, fakes in tests.
  struct Services {
    services::WindowControl* window = nullptr;  // none: the plain preparation only
    services::Screens* screens = nullptr;
    services::Tray* tray = nullptr;        // none: no tray, so hiding minimises
    services::Hotkeys* hotkeys = nullptr;  // none: nothing to unregister
    services::Clock* clock = nullptr;
    prefs::Store* store = nullptr;
    services::Notifications* notifications = nullptr;  // none: notices fail and are logged
    services::ChannelRegistry* channels = nullptr;     // the "login_item" channel's host
    services::PackageInfo* packageInfo = nullptr;      // the running version
    services::UrlLauncher* urlLauncher = nullptr;      // the release notice's download page
  };
  explicit Desktop(Services services);
  ~Desktop() override;

  // The desktop of the view that holds `w` (through its provider container); none outside one.
  static Desktop* of(const QObject* w);

  // Whether a window service drives the window (else only the plain preparation runs).
  bool hasWindowService() const { return services_.window != nullptr; }

  // Start-up's window preparation. With a window service: the service form below, then the
  // main shape is placed where it was at the last quit (window_memory.h). Without one (a host
  // that has none): sizes and places the window as it was at the last quit, at first
  // 480 x 860 centred on the primary screen, at least 380 x 600, titled "Quillet", and shows it.
  QCoro::Task<void> beforeRun(QWidget* window);
  // The service form: reads the device record, intercepts closes, applies the start options
  // and then, on its own, the mini shape when the record asks for it and the show.
  QCoro::Task<void> beforeRun();
  // Keeps the container and the router, publishes the shape and the mini switch, and starts
  // the set-up without waiting for it: notices, hotkeys, launch at login at the first run,
  // the mini window's preferences' listener, the tray, and the checks (20 s, then every 300 s).
  void afterRun(state::Container& container, router::Router& router);
  // Completes when the set-up that afterRun started has finished.
  QCoro::Task<void> whenSetUp();
  // The tray's icon, tooltip and menu in the current language; an error is logged "tray: ".
  QCoro::Task<void> refreshTray();

  // The fixed hotkey is Ctrl+Shift+G (Cmd being Ctrl here); its label is core::kFixedHotkeyLabel.
  static constexpr int kCheckEveryMs = 300'000, kFirstCheckMs = 20'000;
  // A hotkey text as a system-wide registration (no identifier yet); none when it does not
  // parse to a letter or digit.
  static std::optional<services::HotKey> hotKey(const QString& text);
  QCoro::Task<void> registerHotkeys();
  QString miniHotkeyLabel() const;
  QString pinHotkeyLabel() const;
  // Launch at login through the "login_item" channel. Switching answers true only when the
  // state read back afterwards is the one asked for; both answer false on any error.
  QCoro::Task<bool> setLaunchAtStartup(bool on);
  QCoro::Task<bool> launchAtStartupEnabled();

  // Desktop notices: tracked events with new records, a new release, a big event.
  QCoro::Task<void> checkUpdates();
  QCoro::Task<void> checkRelease(bool force = false);
  QCoro::Task<void> notifyBigEvent(QString eventId, QString title);
  QCoro::Task<void> setNotify(bool on);
  QCoro::Task<void> setReleaseNotify(bool on);
  bool notifyOn() const;
  bool releaseNotifyOn() const;

  // Whether the window is shown and not minimised; published as shell::windowVisibleProvider.
  bool windowVisible() const { return visible_; }
  bool inMini() const { return inMini_; }

  QCoro::Task<void> setMini(bool on, bool showMain = false);
  QCoro::Task<void> closeMain();
  QCoro::Task<void> closeMini();
  // The window's close button: the mini window goes, the main window becomes the mini window
  // (or goes), whichever shape the window has once the steps before this one are done.
  QCoro::Task<void> closeWindow();
  QCoro::Task<void> openMain();
  QCoro::Task<void> openEvent(QString id);
  QCoro::Task<void> openTracking();
  QCoro::Task<void> toggleWindow();
  QCoro::Task<void> toggleMini();
  void togglePin();
  void startDrag();
  QCoro::Task<void> setMiniOpacity(double value);
  QCoro::Task<void> resetMiniBounds();
  QCoro::Task<void> quit();
  void onBoundsChanged(bool moved);
  // The window manager's report that the window was minimised or restored.
  void setWindowVisible(bool value);
  // Completes when every mode change asked for so far has finished.
  QCoro::Task<void> whenIdle();

  // The display list: every visible area, their identifiers, and the primary one.
  struct Screens {
    QList<QRectF> all;
    QStringList ids;
    QRectF primary;
  };

 protected:
  // Without a window service the window's own show, hide and minimise tell its visibility.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class DesktopListeners;
  using Step = std::function<QCoro::Task<void>()>;
  using DeviceChange = std::function<data::MiniDevice(const data::MiniDevice&)>;

  // Runs the action of a clicked notice this desktop showed.
  class NoticeClicks final : public services::NotificationListener {
   public:
    explicit NoticeClicks(Desktop& d) : d_(d) {}
    void onNotificationClick(const QString& id) override;

   private:
    Desktop& d_;
  };

  // Window steps.
  services::WindowControl& win() const;
  MiniPrefs config() const;
  Screens screens() const;
  QCoro::Task<void> updateDevice(DeviceChange change);
  void show();
  void hide();
  void applyWorkspaces(bool hideFullscreen);
  void applyMiniShape();
  QCoro::Task<void> enterMini();
  QCoro::Task<void> leaveMini();
  QCoro::Task<void> setMiniStep(bool on, bool showMain);
  QCoro::Task<void> closeMainStep();
  QCoro::Task<void> openMainStep();
  QCoro::Task<void> storeBounds(bool snapWanted);
  void openAfterOnboarding(router::Router& r, const QString& route);
  // Runs `step` after every step queued before it on the same chain (`tail`); an error is
  // logged after `errorPrefix` and never breaks the chain, and the returned task never fails.
  QCoro::Task<void> inTurn(data::SharedFuture<bool>& tail, Step step, QString errorPrefix);

  // The set-up, the tray and launch at login (tray_setup.cpp).
  QCoro::Task<void> setUp(data::SharedFuture<bool> done);
  QCoro::Task<void> setUpNotices();
  QCoro::Task<void> autostartAtFirstRun();
  void onPrefs(const MiniPrefs& previous, const MiniPrefs& next);
  services::ChannelRegistry& channels() const;

  // Notices (notices.cpp).
  prefs::Store& store() const;
  QCoro::Task<void> showNotice(QString kind, QString title, QString body,
                               std::function<void()> onClick);
  QCoro::Task<void> trackedEventsStep();
  QCoro::Task<void> releaseStep(bool force);

  Services services_;
  bool visible_ = true;
  data::SharedFuture<bool> queue_;   // the tail of the chain of mode changes
  data::SharedFuture<bool> checks_;  // the tail of the chain of notice checks
  data::SharedFuture<bool> setUp_;   // afterRun's set-up has finished
  state::Container* container_ = nullptr;
  router::Router* router_ = nullptr;
  QMetaObject::Connection pendingRoute_;  // a story that waits for the onboarding to end
  std::unique_ptr<services::Timer> checkTimer_, firstCheck_;
  bool startMini_ = false, startOpen_ = true, inMini_ = false;
  std::optional<QRect> mainRect_;
  std::unique_ptr<services::Timer> boundsTimer_;
  bool moved_ = false, resized_ = false;
  state::Subscription prefsListener_;
  NoticeClicks noticeClicks_{*this};
  QHash<QString, std::function<void()>> noticeActions_;  // notice id -> its click
  QPointer<WindowMemory> windowMemory_;  // the main shape's size and place across starts
  QPointer<QWidget> plainWindow_;        // the window the plain preparation showed
  QPointer<QWidget> window_;             // the window start-up prepared
};

// Forwards the tray's and the window's events to a desktop; the root view holds one.
class DesktopListeners : public services::TrayListener, public services::WindowListener {
 public:
  void attachDesktop(Desktop& desktop);
  void detachDesktop();

  void onTrayMenuItemClick(const services::TrayMenuItem& item) override;
  void onWindowClose() override;
  void onWindowMinimize() override;
  void onWindowRestore() override;
  void onWindowMoved() override;
  void onWindowResized() override;

 private:
  QPointer<Desktop> desktop_;
};

}  // namespace desktop
