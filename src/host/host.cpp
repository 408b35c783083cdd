#include "host/host.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>
#include <algorithm>

#include "host/app_icon.h"
#include "host/app_link.h"
#include "host/app_loader.h"
#include "host/beep_alert_sound.h"
#include "host/build_package_info.h"
#include "host/dbus_notifications.h"
#include "host/desktop_url_launcher.h"
#include "host/login_item_channel.h"
#include "host/qt_screens.h"
#include "host/qt_tray.h"
#include "host/reopen_windows.h"
#include "host/single_instance.h"
#include "host/startup_probe.h"
#include "host/warm_up.h"
#include "host/widget_window_control.h"
#include "host/x11_hotkeys.h"
#include "host/xdg_login_item.h"
#include "platform/services/debug_log.h"
#include "platform/services/link_auth_session.h"
#include "platform/services/registry.h"
#include "platform/services/system_clock.h"
#include "platform/ui/bundled_faces.h"
#include "platform/ui/first_frame.h"

namespace host {

namespace {

// Timers of more than five seconds (the desktop checks, the mini window's refresh, request
// timeouts) run `scale` times as long, never below five seconds, so a request on a busy
// machine still has time; shorter ones (animations, debounces) and the time of day are real.
class LongTimersScaled final : public services::Clock {
 public:
  LongTimersScaled(std::shared_ptr<services::Clock> real, double scale)
      : real_(std::move(real)), scale_(scale) {}
  qint64 nowMicros() const override { return real_->nowMicros(); }
  std::unique_ptr<services::Timer> singleShot(int ms, std::function<void()> fn) override {
    return real_->singleShot(scaled(ms), std::move(fn));
  }
  std::unique_ptr<services::Timer> repeating(int ms, std::function<void()> fn) override {
    return real_->repeating(scaled(ms), std::move(fn));
  }

 private:
  static constexpr int kFloorMs = 5000;
  int scaled(int ms) const { return ms <= kFloorMs ? ms : std::max(kFloorMs, int(ms * scale_)); }
  std::shared_ptr<services::Clock> real_;
  double scale_;
};

// A start that paints no window still installs the icon, this long after.
constexpr int kIconLatestMs = 3000;

void registerServices(services::Registry& registry, QWidget* window) {
  std::shared_ptr<services::Clock> clock = std::make_shared<services::SystemClock>();
  // End-to-end tests shorten the minutes-long checks; a value outside (0, 1) changes nothing.
  const double scale = qEnvironmentVariable("QUILLET_LONG_TIMER_SCALE").toDouble();
  if (scale > 0 && scale < 1) clock = std::make_shared<LongTimersScaled>(std::move(clock), scale);
  auto launcher = std::make_shared<DesktopUrlLauncher>();
  registry.setClock(clock);
  registry.setUrlLauncher(launcher);
  registry.setPackageInfo(std::make_shared<BuildPackageInfo>());
  registry.setScreens(std::make_shared<QtScreens>());
  registry.setAlertSound(std::make_shared<BeepAlertSound>());
  registry.setTray(std::make_shared<QtTray>());
  registry.setNotifications(std::make_shared<DbusNotifications>());
  registry.setHotkeys(std::make_shared<X11Hotkeys>());
  registry.setWindowControl(std::make_shared<WidgetWindowControl>(window));
  registry.setLoginItem(std::make_shared<XdgLoginItem>(XdgLoginItem::defaultEntryPath(),
                                                       QCoreApplication::applicationFilePath()));
  registry.setBrowserAuthSession(
      std::make_shared<services::LinkAuthSession>(*launcher, registry.appLinks(), *clock));
  registry.channels().setHandler(QString::fromLatin1(kLoginItemChannel),
                                 loginItemHandler(*registry.loginItem()));
}

}  // namespace

int runHost(int argc, char** argv) {
  const qint64 startedMicros = wallMicros();
  const QString facesFolder = ui::bundledFacesFolder();
  bool facesListed = false;
  std::jthread fontconfig = warmUpFontconfig(facesFolder, facesListed);
  std::jthread facesCache;
  // A Wayland-native window cannot place itself, stay on top or report where it is, which the
  // mini shape needs: prefer X11 through XWayland when it is there and nobody chose.
  if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the tray keeps the program
  app.setApplicationName(QStringLiteral("quillet"));
  app.setDesktopFileName(QStringLiteral("quillet"));
  services::startupMark("qt");

  const std::optional<QUrl> link = appLinkFromArguments(app.arguments().mid(1));
  SingleInstance instance;
  switch (instance.start(link)) {
    case SingleInstance::Role::Forwarded:
      return 0;
    case SingleInstance::Role::Failed:
      return 1;
    case SingleInstance::Role::Primary:
      break;
  }
  // Only a first start goes on to need them: a start that hands its link on loads nothing.
  const std::jthread bus = warmUpSessionBus();
  const QString appLibrary =
      QCoreApplication::applicationDirPath() + QStringLiteral("/libquillet_app.so");
  const std::jthread library = warmUpLibrary(appLibrary);

  QWidget window;  // hidden until the app shows it
  window.setObjectName(QStringLiteral("quillet-window"));
  window.setWindowTitle(QStringLiteral("Quillet"));
  new StartupProbe(&window, startedMicros);

  services::Registry& registry = services::Registry::instance();
  registerServices(registry, &window);
  registry.appLinks().setInitialLink(link);
  if (link) services::debugLog(QStringLiteral("link: started with ") + describeLink(*link));
  QObject::connect(&instance, &SingleInstance::linkReceived, &registry.appLinks(),
                   &services::AppLinks::deliver);
  QObject::connect(&instance, &SingleInstance::reopenRequested, &window,
                   [&window, &registry] { reopenWindows(*registry.windowControl(), &window); });

  services::HostContext context;
  context.window = &window;
  context.registry = &registry;
  // Qt's font database lists every system face at its first use, which the app's first text
  // would do on the way to the first frame. Done here, the UI thread does it while the app
  // library is still being mapped on its own thread, where its load would otherwise wait. It
  // waits for fontconfig's start first: a second caller of FcInit meanwhile parses the whole
  // configuration again and drops it.
  fontconfig.join();
  QFontDatabase::families();
  const QString error = loadAndStartApp(appLibrary, context);
  if (!error.isEmpty()) {
    services::debugLog(QStringLiteral("app: cannot start: ") + error);
    registry.clear();
    return 1;
  }
  services::debugLog(QStringLiteral("app: started"));
  // After the first frame: decoding the image loads Qt's image readers, and the first start
  // scales it to five sizes and writes them, which the event loop's first turns (before the
  // window is painted) would otherwise carry. A window manager takes up the window's icon when
  // it changes.
  ui::afterFirstFrame(&window, kIconLatestMs, [&app, &facesCache, &facesFolder, &facesListed] {
    if (!facesListed) facesCache = cacheFaces(facesFolder);
    app.setWindowIcon(appIcon());
    // The desktop entries and the notices name the icon; a desktop finds it in the user's theme.
    try {
      installAppIcon(userIconTheme());
    } catch (const std::exception& e) {
      services::debugLog(QStringLiteral("icon: ") + QString::fromUtf8(e.what()));
    }
  });
  const int rc = app.exec();
  registry.clear();  // services hold Qt objects: drop them while the application exists
  return rc;
}

}  // namespace host
