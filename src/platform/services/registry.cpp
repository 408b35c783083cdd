/*
 * Builds the process-wide registry on first use and empties it in place.
 */
#include "platform/services/registry.h"

namespace services {

Registry::Registry() : appLinks_(std::make_unique<AppLinks>()) {}
Registry::~Registry() = default;

Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

void Registry::clear() {
  // Assigned in place, so a MethodChannel's stored pointer stays valid.
  channels_ = ChannelRegistry();
  // Replaced, not reset: appLinks() dereferences this pointer unchecked.
  appLinks_ = std::make_unique<AppLinks>();
  urlLauncher_.reset();
  packageInfo_.reset();
  clock_.reset();
  tray_.reset();
  notifications_.reset();
  hotkeys_.reset();
  windowControl_.reset();
  screens_.reset();
  alertSound_.reset();
  loginItem_.reset();
  browserAuthSession_.reset();
  share_.reset();
}

}  // namespace services

#include "moc_app_links.cpp"
