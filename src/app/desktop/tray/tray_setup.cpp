// Living in the tray: the set-up after start-up, the tray menu, the system-wide hotkeys, the
// mini window's preferences' effect on the live window, and launch at login.
#include <QIcon>
#include <QUuid>
#include <QVariantMap>

#include "app/core/hotkey_text.h"
#include "app/data/mini_device.h"
#include "app/desktop/desktop.h"
#include "app/desktop/desktop_style.h"
#include "app/desktop/error_text.h"
#include "app/desktop/mini/mini_prefs_store.h"
#include "app/features/shell/shell_slots.h"
#include "app/l10n/l.h"
#include "platform/prefs/store.h"
#include "platform/services/channel_registry.h"
#include "platform/services/clock.h"
#include "platform/services/debug_log.h"
#include "platform/services/login_item.h"
#include "platform/services/notifications.h"

namespace desktop {
namespace {

// Set once launch at login has been switched successfully, by the first run or by the user. While
// it is unset, each start tries to switch it on.
const QString kAutostartSetKey = QStringLiteral("desk_autostart_set");
// Both defaults must be texts that hotKey() can turn into a key: they are the last fallback, and
// an unusable one would leave its action without a hotkey.
const QString kDefaultMiniHotkey = QStringLiteral("Alt+Shift+G");
const QString kDefaultPinHotkey = QStringLiteral("Alt+Shift+P");

// HID usages of the keyboard page: A-Z 0x04-0x1D, 1-9 0x1E-0x26, 0 0x27.
std::optional<quint32> usageOf(const QString& key) {
  // Only single letters and digits have a usage here, so names such as "F5" give none. For example
  // "g" is 0x04 + 6 = 0x0A and "3" is 0x1E + 2 = 0x20. Zero needs its own case because it follows
  // 9 in the table.
  if (key.size() != 1) return std::nullopt;
  const QChar c = key.at(0).toUpper();
  if (c >= u'A' && c <= u'Z') return 0x04 + (c.unicode() - u'A');
  if (c >= u'1' && c <= u'9') return 0x1E + (c.unicode() - u'1');
  if (c == u'0') return 0x27;
  return std::nullopt;
}

// The login-item channel, as the launcher uses it: a state that is not a boolean is an error.
bool loginItemState(services::ChannelRegistry& channels) {
  const QVariant answer = channels.call(QString::fromLatin1(services::kLoginItemChannel),
                                        QStringLiteral("launchAtStartupIsEnabled"), QVariant());
  // An invalid, empty answer is caught here too. toBool() alone would read it as off.
  if (answer.typeId() != QMetaType::Bool) {
    throw std::runtime_error("launch at login: the state is not a boolean");
  }
  return answer.toBool();
}

// Switches only when the state differs, then reads it back: the host answers a switch that
// did not take as if it had, and the first run must not count that as done.
void switchLoginItem(services::ChannelRegistry& channels, bool on) {
  if (loginItemState(channels) == on) return;
  channels.call(QString::fromLatin1(services::kLoginItemChannel),
                QStringLiteral("launchAtStartupSetEnabled"),
                QVariantMap{{QStringLiteral("setEnabledValue"), on}});
  if (loginItemState(channels) != on) {
    throw std::runtime_error(on ? "launch at login: still off after switching on"
                                : "launch at login: still on after switching off");
  }
}

}  // namespace

services::ChannelRegistry& Desktop::channels() const {
  if (!services_.channels) throw std::runtime_error("no login item channel");
  return *services_.channels;
}

// Failures are only logged, so the rest of the set-up goes on without notifications.
QCoro::Task<void> Desktop::setUpNotices() {
  try {
    if (!services_.notifications) throw std::runtime_error("no notification service");
    auto ready = services_.notifications->setup(QStringLiteral("Quillet"));
    co_await std::move(ready);
  } catch (...) {
    services::debugLog(QStringLiteral("notifier: ") + errorText(std::current_exception()));
  }
}

QCoro::Task<void> Desktop::autostartAtFirstRun() {
  try {
    if (!services_.store) throw std::runtime_error("no preference store");
    if (services_.store->getBool(kAutostartSetKey).value_or(false)) co_return;
    // The flag is written after the switch has been confirmed. If switching throws, the flag stays
    // unset and the next start tries again.
    switchLoginItem(channels(), true);
    auto stored = services_.store->setBool(kAutostartSetKey, true);
    co_await std::move(stored);
  } catch (...) {
    services::debugLog(QStringLiteral("autostart: ") + errorText(std::current_exception()));
  }
}

void Desktop::onPrefs(const MiniPrefs& previous, const MiniPrefs& next) {
  // The pin reaches the live window only in the mini shape, but the tray is refreshed in any shape
  // because its menu shows the pin as a check mark. A window error is logged and does not keep the
  // tray from being updated.
  if (previous.pinTop() != next.pinTop()) {
    if (inMini_ && services_.window) {
      const bool onTop = next.pinTop();
      try {
        win().setAlwaysOnTop(onTop);
      } catch (...) {
        services::debugLog(QStringLiteral("window: ") + errorText(std::current_exception()));
      }
    }
    refreshTray();
  }
  if (previous.hideFullscreen() != next.hideFullscreen() && inMini_ && services_.window) {
    applyWorkspaces(next.hideFullscreen());
  }
}

// Each part waits for the one before; the desktop may end in between (the app quitting).
QCoro::Task<void> Desktop::setUp(data::SharedFuture<bool> done) {
  // A guarded pointer, since the object may be destroyed during any await below. It is tested
  // again before each part that touches members.
  QPointer<Desktop> self(this);
  auto notices = setUpNotices();
  co_await std::move(notices);
  if (self) {
    auto hotkeys = registerHotkeys();
    co_await std::move(hotkeys);
  }
  if (self) {
    auto autostart = autostartAtFirstRun();
    co_await std::move(autostart);
  }
  if (self && container_) {
    // Later changes only, each against the value before it.
    auto last = std::make_shared<MiniPrefs>(container_->read(miniPrefsProvider));
    prefsListener_ = container_->listen(miniPrefsProvider, [this, last](const MiniPrefs& next) {
      // The old value is copied and the new one stored before onPrefs runs, so a further change
      // made during that call is compared with the newest value.
      const MiniPrefs previous = *last;
      *last = next;
      onPrefs(previous, next);
    });
  }
  if (self) {
    auto tray = refreshTray();
    co_await std::move(tray);
  }
  // The timers start last, so timed checks begin only after the set-up of the notification service
  // has been tried.
  if (self && services_.clock) {
    checkTimer_ = services_.clock->repeating(kCheckEveryMs, [this] { checkUpdates(); });
    firstCheck_ = services_.clock->singleShot(kFirstCheckMs, [this] { checkUpdates(); });
  }
  // Completed even if the desktop has gone, so that waiters are not left hanging. This works
  // because the future is the coroutine's own parameter and not a member.
  done.complete(true);
}

QCoro::Task<void> Desktop::whenSetUp() {
  // Awaiting a local copy keeps the future in this coroutine's frame, independent of the member.
  const data::SharedFuture<bool> done = setUp_;
  co_await done;
}

std::optional<services::HotKey> Desktop::hotKey(const QString& text) {
  const std::optional<core::HotKey> parsed = core::parseHotkey(text);
  if (!parsed) return std::nullopt;
  const std::optional<quint32> usage = usageOf(parsed->key);
  if (!usage) return std::nullopt;
  services::HotKey key;
  // The upper half is the HID keyboard page, 7, and the lower half the usage. "Alt+Shift+G" thus
  // becomes 0x7000A with Option and Shift.
  key.physicalKey = 0x70000 + *usage;
  using M = services::HotKey::Modifier;
  if (parsed->ctrl) key.modifiers |= M::Control;
  if (parsed->meta) key.modifiers |= M::Command;
  if (parsed->alt) key.modifiers |= M::Option;
  if (parsed->shift) key.modifiers |= M::Shift;
  return key;
}

QCoro::Task<void> Desktop::registerHotkeys() {
  services::Hotkeys* hotkeys = services_.hotkeys;
  if (!hotkeys) {
    services::debugLog(QStringLiteral("hotkey: no hotkey service"));
    co_return;
  }
  QPointer<Desktop> self(this);
  try {
    // Earlier registrations are dropped first, so running this again after a hotkey change does
    // not leave the old ones active. If that fails, the new ones are still tried.
    auto dropped = hotkeys->unregisterAll();
    co_await std::move(dropped);
  } catch (...) {
    services::debugLog(QStringLiteral("hotkey: ") + errorText(std::current_exception()));
  }
  if (!self) co_return;
  const data::MiniDevice device = data::MiniDeviceStore::read(services_.store);
  // A stored text that cannot be parsed, or whose key has no usage, falls back to the default, so
  // a bad setting does not leave the action without a hotkey.
  const auto orDefault = [](const QString& text, const QString& fallback) {
    std::optional<services::HotKey> key = hotKey(text);
    return key ? key : hotKey(fallback);
  };
  // This combination for showing the window does not come from the device settings, unlike the two
  // after it.
  services::HotKey fixed;
  fixed.physicalKey = 0x70000 + 0x0A;  // G
  fixed.modifiers = services::HotKey::Command | services::HotKey::Shift;
  // The registrations outlive no desktop: the quit drops them all, and so does the next run.
  const std::pair<std::optional<services::HotKey>, std::function<void()>> wanted[] = {
      {fixed,
       [self] {
         if (self) self->toggleWindow();
       }},
      {orDefault(device.hotkey(), kDefaultMiniHotkey),
       [self] {
         if (self) self->toggleMini();
       }},
      {orDefault(device.pinHotkey(), kDefaultPinHotkey),
       [self] {
         if (self) self->togglePin();
       }},
  };
  for (const auto& [key, action] : wanted) {
    // Checked on every pass because each registration is awaited and the desktop may end
    // meanwhile. The remaining entries are then skipped.
    if (!key || !self) continue;
    // Each hotkey has its own try block, so one that the system refuses does not prevent the
    // others.
    try {
      services::HotKey registration = *key;
      registration.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
      auto made = hotkeys->registerHotKey(registration, action);
      co_await std::move(made);
    } catch (...) {
      services::debugLog(QStringLiteral("hotkey: ") + errorText(std::current_exception()));
    }
  }
  // They are made after the first frame: a script that types one waits for this line.
  if (self) services::debugLog(QStringLiteral("desktop: hotkeys registered"));
}

QString Desktop::miniHotkeyLabel() const {
  return core::hotkeyText(data::MiniDeviceStore::read(services_.store).hotkey());
}

QString Desktop::pinHotkeyLabel() const {
  return core::hotkeyText(data::MiniDeviceStore::read(services_.store).pinHotkey());
}

// Rebuilds the whole menu each time so that both check marks match the current state. Nothing is
// awaited inside, so the work is finished when the call returns, and callers may drop the task.
QCoro::Task<void> Desktop::refreshTray() {
  // No tray on this desktop (asked each time: a panel may start after us): nothing to show.
  if (!services_.tray || !services_.tray->isAvailable()) co_return;
  try {
    services::Tray& tray = *services_.tray;
    const l10n::L& l = l10n::L::of();
    QIcon icon(QStringLiteral(":/desktop/tray_icon.png"));
    tray.setIcon(icon, true, metrics::kTrayIconSize);
    tray.setToolTip(l.appName());
    using Item = services::TrayMenuItem;
    // Before there is a container to ask, the check mark follows the start-up state.
    const bool miniOn = container_ ? container_->read(shell::miniOnProvider) : startOpen_;
    tray.setContextMenu({
        Item{.key = QStringLiteral("open"), .label = l.deskOpen()},
        Item{.key = QStringLiteral("mini"),
             .kind = Item::Kind::CheckBox,
             .label = l.deskMini(),
             .checked = miniOn},
        Item{.key = QStringLiteral("pin"),
             .kind = Item::Kind::CheckBox,
             .label = l.miniPin(),
             .checked = config().pinTop()},
        Item{.kind = Item::Kind::Separator, .enabled = false},
        Item{.key = QStringLiteral("quit"), .label = l.deskQuit()},
    });
  } catch (...) {
    services::debugLog(QStringLiteral("tray: ") + errorText(std::current_exception()));
  }
}

QCoro::Task<bool> Desktop::setLaunchAtStartup(bool on) {
  try {
    switchLoginItem(channels(), on);
    if (!services_.store) throw std::runtime_error("no preference store");
    QPointer<Desktop> self(this);
    // Marks the first run as handled whichever way the user chose. Without it, someone who
    // switched launching off before that flag was set would find it on again at the next start.
    auto stored = services_.store->setBool(kAutostartSetKey, true);
    co_await std::move(stored);
    if (!self) co_return false;
    auto written =
        updateDevice([on](const data::MiniDevice& d) { return d.copyWith({.autostart = on}); });
    co_await std::move(written);
    co_return true;
  } catch (...) {
    co_return false;
  }
}

// Any failure, including a missing channel, is reported as off.
QCoro::Task<bool> Desktop::launchAtStartupEnabled() {
  try {
    co_return loginItemState(channels());
  } catch (...) {
    co_return false;
  }
}

}  // namespace desktop
