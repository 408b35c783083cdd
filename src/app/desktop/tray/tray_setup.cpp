// Living in the tray: the set-up after start-up, the tray menu, the system-wide hotkeys, the
// mini window's preferences' effect on the live window, and launch at login.
#include <QIcon>
#include <QUuid>
#include <QVariantMap>

#include "app/core/hotkey_text.h"
#include "app/data/mini_device.h"
#include "app/desktop/desktop.h"
#include "app/desktop/desktop_state.h"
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

const QString kAutostartSetKey = QStringLiteral("desk_autostart_set");
const QString kDefaultMiniHotkey = QStringLiteral("Alt+Shift+G");
const QString kDefaultPinHotkey = QStringLiteral("Alt+Shift+P");


// HID usages of the keyboard page: A-Z 0x04-0x1D, 1-9 0x1E-0x26, 0 0x27.
std::optional<quint32> usageOf(const QString& key) {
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

services::ChannelRegistry& channels() {
  Desktop::State* s = detail::currentState();
  if (!s || !s->services.channels) throw std::runtime_error("no login item channel");
  return *s->services.channels;
}

QCoro::Task<void> setUpNotices(Desktop::State& s) {
  try {
    if (!s.services.notifications) throw std::runtime_error("no notification service");
    auto ready = s.services.notifications->setup(QStringLiteral("Quillet"));
    co_await std::move(ready);
  } catch (...) {
    detail::logError(QStringLiteral("notifier: "));
  }
}

QCoro::Task<void> autostartAtFirstRun(Desktop::State& s) {
  try {
    if (!s.services.store) throw std::runtime_error("no preference store");
    if (s.services.store->getBool(kAutostartSetKey).value_or(false)) co_return;
    switchLoginItem(channels(), true);
    auto stored = s.services.store->setBool(kAutostartSetKey, true);
    co_await std::move(stored);
  } catch (...) {
    detail::logError(QStringLiteral("autostart: "));
  }
}

void onPrefs(const MiniPrefs& previous, const MiniPrefs& next) {
  Desktop::State* s = detail::currentState();
  if (!s) return;
  if (previous.pinTop() != next.pinTop()) {
    if (s->inMini) {
      const bool onTop = next.pinTop();
      detail::windowStep([onTop] { detail::window().setAlwaysOnTop(onTop); });
    }
    Desktop::refreshTray();
  }
  if (previous.hideFullscreen() != next.hideFullscreen() && s->inMini) {
    detail::applyWorkspaceStates(next.hideFullscreen());
  }
}

QCoro::Task<void> setUp(data::SharedFuture<bool> done) {
  Desktop::State* s = detail::currentState();
  if (s) {
    auto notices = setUpNotices(*s);
    co_await std::move(notices);
  }
  if (detail::currentState()) {
    auto hotkeys = Desktop::registerHotkeys();
    co_await std::move(hotkeys);
  }
  if ((s = detail::currentState())) {
    auto autostart = autostartAtFirstRun(*s);
    co_await std::move(autostart);
  }
  if ((s = detail::currentState()) && s->container) {
    // Later changes only, each against the value before it.
    auto last = std::make_shared<MiniPrefs>(s->container->read(miniPrefsProvider));
    s->prefsListener = s->container->listen(miniPrefsProvider, [last](const MiniPrefs& next) {
      const MiniPrefs previous = *last;
      *last = next;
      onPrefs(previous, next);
    });
  }
  if (detail::currentState()) {
    auto tray = Desktop::refreshTray();
    co_await std::move(tray);
  }
  if ((s = detail::currentState()) && s->services.clock) {
    s->checkTimer.reset();
    s->checkTimer = s->services.clock->repeating(Desktop::kCheckEveryMs, [] {
      Desktop::checkUpdates();
    });
    s->firstCheck = s->services.clock->singleShot(Desktop::kFirstCheckMs, [] {
      Desktop::checkUpdates();
    });
  }
  done.complete(true);
}

}  // namespace

void NoticeClicks::onNotificationClick(const QString& id) {
  Desktop::State* s = detail::currentState();
  if (!s) return;
  const std::function<void()> action = s->noticeActions.take(id);
  if (action) action();
}

namespace detail {
void startSetUp() {
  Desktop::State* s = detail::currentState();
  if (!s) return;
  data::SharedFuture<bool> done;
  s->setUp = done;
  setUp(done);
}
}  // namespace detail

QCoro::Task<void> Desktop::whenSetUp() {
  Desktop::State* s = detail::currentState();
  if (!s) co_return;
  const data::SharedFuture<bool> done = s->setUp;
  co_await done;
}

std::optional<services::HotKey> Desktop::hotKey(const QString& text) {
  const std::optional<core::HotKey> parsed = core::parseHotkey(text);
  if (!parsed) return std::nullopt;
  const std::optional<quint32> usage = usageOf(parsed->key);
  if (!usage) return std::nullopt;
  services::HotKey key;
  key.physicalKey = 0x70000 + *usage;
  using M = services::HotKey::Modifier;
  if (parsed->ctrl) key.modifiers |= M::Control;
  if (parsed->meta) key.modifiers |= M::Command;
  if (parsed->alt) key.modifiers |= M::Option;
  if (parsed->shift) key.modifiers |= M::Shift;
  return key;
}

QCoro::Task<void> Desktop::registerHotkeys() {
  Desktop::State* s = detail::currentState();
  services::Hotkeys* hotkeys = s ? s->services.hotkeys : nullptr;
  if (!hotkeys) {
    services::debugLog(QStringLiteral("hotkey: no hotkey service"));
    co_return;
  }
  try {
    auto dropped = hotkeys->unregisterAll();
    co_await std::move(dropped);
  } catch (...) {
    detail::logError(QStringLiteral("hotkey: "));
  }
  const data::MiniDevice device = data::MiniDeviceStore::read(s->services.store);
  const auto orDefault = [](const QString& text, const QString& fallback) {
    std::optional<services::HotKey> key = hotKey(text);
    return key ? key : hotKey(fallback);
  };
  services::HotKey fixed;
  fixed.physicalKey = 0x70000 + 0x0A;  // G
  fixed.modifiers = services::HotKey::Command | services::HotKey::Shift;
  const std::pair<std::optional<services::HotKey>, std::function<void()>> wanted[] = {
      {fixed, [] { Desktop::toggleWindow(); }},
      {orDefault(device.hotkey(), kDefaultMiniHotkey), [] { Desktop::toggleMini(); }},
      {orDefault(device.pinHotkey(), kDefaultPinHotkey), [] { Desktop::togglePin(); }},
  };
  for (const auto& [key, action] : wanted) {
    if (!key || !detail::currentState()) continue;
    try {
      services::HotKey registration = *key;
      registration.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
      auto made = hotkeys->registerHotKey(registration, action);
      co_await std::move(made);
    } catch (...) {
      detail::logError(QStringLiteral("hotkey: "));
    }
  }
}

QString Desktop::miniHotkeyLabel() {
  Desktop::State* s = detail::currentState();
  return core::hotkeyText(data::MiniDeviceStore::read(s ? s->services.store : nullptr).hotkey());
}

QString Desktop::pinHotkeyLabel() {
  Desktop::State* s = detail::currentState();
  return core::hotkeyText(
      data::MiniDeviceStore::read(s ? s->services.store : nullptr).pinHotkey());
}

QCoro::Task<void> Desktop::refreshTray() {
  Desktop::State* s = detail::currentState();
  // No tray on this desktop (asked each time: a panel may start after us): nothing to show.
  if (!s || !s->services.tray || !s->services.tray->isAvailable()) co_return;
  try {
    services::Tray& tray = *s->services.tray;
    const l10n::L& l = l10n::L::of();
    QIcon icon(QStringLiteral(":/desktop/tray_icon.png"));
    tray.setIcon(icon, true, 18);
    tray.setToolTip(l.appName());
    using Item = services::TrayMenuItem;
    const bool miniOn = s->container ? s->container->read(shell::miniOnProvider) : s->startOpen;
    tray.setContextMenu({
        Item{.key = QStringLiteral("open"), .label = l.deskOpen()},
        Item{.key = QStringLiteral("mini"),
             .kind = Item::Kind::CheckBox,
             .label = l.deskMini(),
             .checked = miniOn},
        Item{.key = QStringLiteral("pin"),
             .kind = Item::Kind::CheckBox,
             .label = l.miniPin(),
             .checked = detail::miniConfig().pinTop()},
        Item{.kind = Item::Kind::Separator, .enabled = false},
        Item{.key = QStringLiteral("quit"), .label = l.deskQuit()},
    });
  } catch (...) {
    detail::logError(QStringLiteral("tray: "));
  }
}

QCoro::Task<bool> Desktop::setLaunchAtStartup(bool on) {
  try {
    switchLoginItem(channels(), on);
    Desktop::State* s = detail::currentState();
    if (!s || !s->services.store) throw std::runtime_error("no preference store");
    auto stored = s->services.store->setBool(kAutostartSetKey, true);
    co_await std::move(stored);
    auto written = detail::updateDeviceRecord(
        [on](const data::MiniDevice& d) { return d.copyWith({.autostart = on}); });
    co_await std::move(written);
    co_return true;
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<bool> Desktop::launchAtStartupEnabled() {
  try {
    co_return loginItemState(channels());
  } catch (...) {
    co_return false;
  }
}

}  // namespace desktop
