#pragma once
// The plugin registry: the host fills it with the platform's service implementations
// before it starts the app, the app reads them. A service may be absent (nullptr).
#include <memory>

#include "platform/services/alert_sound.h"
#include "platform/services/app_links.h"
#include "platform/services/browser_auth_session.h"
#include "platform/services/channel_registry.h"
#include "platform/services/clock.h"
#include "platform/services/hotkeys.h"
#include "platform/services/login_item.h"
#include "platform/services/notifications.h"
#include "platform/services/package_info.h"
#include "platform/services/screens.h"
#include "platform/services/share.h"
#include "platform/services/tray.h"
#include "platform/services/url_launcher.h"
#include "platform/services/window_control.h"

namespace services {

class Registry {
 public:
  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The process-wide registry (one per process: it lives in the shared platform library).
  static Registry& instance();

  ChannelRegistry& channels() { return channels_; }
  AppLinks& appLinks() { return *appLinks_; }

#define QUILLET_SERVICE(Type, getter, setter)      \
  Type* getter() const { return getter##_.get(); } \
  void setter(std::shared_ptr<Type> service) { getter##_ = std::move(service); }

  QUILLET_SERVICE(UrlLauncher, urlLauncher, setUrlLauncher)
  QUILLET_SERVICE(PackageInfo, packageInfo, setPackageInfo)
  QUILLET_SERVICE(Clock, clock, setClock)
  QUILLET_SERVICE(Tray, tray, setTray)
  QUILLET_SERVICE(Notifications, notifications, setNotifications)
  QUILLET_SERVICE(Hotkeys, hotkeys, setHotkeys)
  QUILLET_SERVICE(WindowControl, windowControl, setWindowControl)
  QUILLET_SERVICE(Screens, screens, setScreens)
  QUILLET_SERVICE(AlertSound, alertSound, setAlertSound)
  QUILLET_SERVICE(LoginItem, loginItem, setLoginItem)
  QUILLET_SERVICE(BrowserAuthSession, browserAuthSession, setBrowserAuthSession)
  QUILLET_SERVICE(Share, share, setShare)
#undef QUILLET_SERVICE

  // Drops every service and handler (tests; the host before it exits).
  void clear();

 private:
  ChannelRegistry channels_;
  std::unique_ptr<AppLinks> appLinks_;
  std::shared_ptr<UrlLauncher> urlLauncher_;
  std::shared_ptr<PackageInfo> packageInfo_;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<Tray> tray_;
  std::shared_ptr<Notifications> notifications_;
  std::shared_ptr<Hotkeys> hotkeys_;
  std::shared_ptr<WindowControl> windowControl_;
  std::shared_ptr<Screens> screens_;
  std::shared_ptr<AlertSound> alertSound_;
  std::shared_ptr<LoginItem> loginItem_;
  std::shared_ptr<BrowserAuthSession> browserAuthSession_;
  std::shared_ptr<Share> share_;
};

}  // namespace services
