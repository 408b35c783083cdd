/*
 * Fills a DesktopControls with closures over the preference store and the host's login-item
 * channel. The alert choices are read at each call and written by a coroutine; launch at login
 * goes through two method-channel calls. The closures keep raw pointers to the store and the
 * channel registry, so both have to outlive the returned struct.
 */
#include "app/features/settings/desktop_controls.h"

#include <QVariantMap>

#include "app/data/inputs.h"
#include "platform/prefs/store.h"
#include "platform/services/login_item.h"
#include "platform/services/method_channel.h"
#include "platform/services/registry.h"

namespace settings {
namespace {

const QString kNotifyKey = QStringLiteral("desk_notify");
const QString kReleaseKey = QStringLiteral("desk_release_notify");

// The key is taken by value, since the coroutine can still be running after the caller's string is
// gone. A failed write is dropped.
QCoro::Task<void> storeFlag(prefs::Store* store, QString key, bool on) {
  try {
    auto written = store->setBool(key, on);
    co_await std::move(written);
  } catch (...) {
  }
}

QCoro::Task<bool> launchEnabled(services::ChannelRegistry* channels) {
  try {
    const services::MethodChannel channel(QString::fromLatin1(services::kLoginItemChannel),
                                          channels);
    auto asked = channel.invokeMethod(QStringLiteral("launchAtStartupIsEnabled"));
    const QVariant answer = co_await std::move(asked);
    // An empty answer converts to false.
    co_return answer.toBool();
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<bool> setLaunch(services::ChannelRegistry* channels, bool on) {
  try {
    const services::MethodChannel channel(QString::fromLatin1(services::kLoginItemChannel),
                                          channels);
    QVariantMap args;
    args.insert(QStringLiteral("setEnabledValue"), on);
    auto set = channel.invokeMethod(QStringLiteral("launchAtStartupSetEnabled"), args);
    co_await std::move(set);
    // Reached when the call ended without throwing; the host's reply isn't read.
    co_return true;
  } catch (...) {
    co_return false;
  }
}

}  // namespace

DesktopControls storedDesktopControls(state::Container& container) {
  prefs::Store* store = container.read(data::prefsProvider);
  services::ChannelRegistry* channels = &container.read(data::servicesProvider)->channels();
  DesktopControls c;
  c.notifyOn = [store] { return store->getBool(kNotifyKey).value_or(true); };
  c.releaseNotifyOn = [store] { return store->getBool(kReleaseKey).value_or(true); };
  c.setNotify = [store](bool on) { return storeFlag(store, kNotifyKey, on); };
  c.setReleaseNotify = [store](bool on) { return storeFlag(store, kReleaseKey, on); };
  c.launchAtStartupEnabled = [channels] { return launchEnabled(channels); };
  c.setLaunchAtStartup = [channels](bool on) { return setLaunch(channels, on); };
  // setMini stays empty here, and calling an empty std::function throws, so callers have to test
  // it first.
  return c;
}

}  // namespace settings
