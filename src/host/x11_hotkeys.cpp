/*
 * Turns a physical key and modifier set into X key grabs and runs a stored action when the
 * matching press arrives. Registration translates the key to a keycode and a modifier mask, asks
 * the server for one grab per lock state, and records the result in grabs_ only if every request
 * succeeded. The native event filter then matches incoming key events against grabs_ and keeps the
 * pressed and released state there, so that auto-repeat runs nothing. Ungrabbing rebuilds the same
 * masks from the stored record. The application object must exist before construction, or no
 * events reach the filter.
 */
#include "host/x11_hotkeys.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "host/xcb_connection.h"
#include "platform/services/errors.h"

namespace host {
namespace {

constexpr quint32 kNumLockKeysym = 0xff7f;
constexpr quint8 kBadAccess = 10;

using xcb::connection;
using xcb::Reply;
using xcb::rootOf;

// The modifier bit Num Lock sits on (usually Mod2), read from the server's mapping; 0 if none.
quint16 numLockMask(xcb_connection_t* c) {
  // The server's keycodes start at min_keycode, so the keysym table is indexed by keycode minus
  // that: with a minimum of 8, keycode 77 is row 69.
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const Reply<xcb_get_keyboard_mapping_reply_t> keys(xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(count)), nullptr));
  const Reply<xcb_get_modifier_mapping_reply_t> mods(
      xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
  // Without a usable mapping the result is 0, and grabs then cover Caps Lock alone.
  if (!keys || !mods || keys->keysyms_per_keycode == 0) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys.get());
  const int perKey = keys->keysyms_per_keycode;
  const xcb_keycode_t* modKeys = xcb_get_modifier_mapping_keycodes(mods.get());
  const int perMod = mods->keycodes_per_modifier;
  for (int i = 0; i < 8 * perMod; ++i) {
    const int index = modKeys[i] - setup->min_keycode;
    // Zero marks an unused slot in the modifier table.
    if (modKeys[i] == 0 || index < 0 || index >= count) continue;
    for (int s = 0; s < perKey; ++s) {
      // The table holds eight rows of perMod keycodes, Shift first. With perMod 2, a match at i =
      // 8 is row 4, giving 1 << 4 = 0x10, which is Mod2.
      if (syms[index * perKey + s] == kNumLockKeysym) return quint16(1u << (i / perMod));
    }
  }
  return 0;
}

quint16 xModifiers(int modifiers) {
  using M = services::HotKey::Modifier;
  quint16 mask = 0;
  if (modifiers & (M::Control | M::Command)) mask |= XCB_MOD_MASK_CONTROL;  // Cmd is Ctrl here
  if (modifiers & M::Option) mask |= XCB_MOD_MASK_1;
  if (modifiers & M::Shift) mask |= XCB_MOD_MASK_SHIFT;
  return mask;
}

// The lock states a grab must also cover, or the key does nothing while one of them is on.
std::vector<quint16> lockVariants(quint16 numLock) {
  // With Num Lock on 0x10 the masks are 0, 0x02, 0x10 and 0x12; with none found, just the first
  // two.
  std::vector<quint16> out{0, XCB_MOD_MASK_LOCK};
  if (numLock) out.insert(out.end(), {numLock, quint16(numLock | XCB_MOD_MASK_LOCK)});
  return out;
}

QString describe(const services::HotKey& key) {
  using M = services::HotKey::Modifier;
  QString text;
  if (key.modifiers & (M::Control | M::Command)) text += QStringLiteral("Ctrl+");
  if (key.modifiers & M::Option) text += QStringLiteral("Alt+");
  if (key.modifiers & M::Shift) text += QStringLiteral("Shift+");
  return text + QStringLiteral("usage 0x%1").arg(key.physicalKey & 0xFFFF, 2, 16, QChar(u'0'));
}

services::ServiceError failure(const QString& message) {
  return services::ServiceError(QStringLiteral("hotkey"), message);
}

}  // namespace

std::optional<quint8> x11KeycodeOf(quint32 physicalKey) {
  // The upper half must be exactly 7, the HID keyboard page. As an example, 0x70004 leaves usage
  // 0x04, evdev code 30 and keycode 38.
  if ((physicalKey & 0xFFFF0000u) != 0x70000u) return std::nullopt;
  const quint32 usage = physicalKey & 0xFFFF;
  // evdev codes of the HID usages A-Z (0x04-0x1D).
  static constexpr quint8 kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  quint32 evdev = 0;
  if (usage >= 0x04 && usage <= 0x1D)
    evdev = kLetters[usage - 0x04];
  else if (usage >= 0x1E && usage <= 0x27)
    evdev = 2 + (usage - 0x1E);  // 1-9, then 0
  else if (usage == 0x28)
    evdev = 28;  // Return
  else if (usage == 0x29)
    evdev = 1;  // Escape
  else if (usage == 0x2A)
    evdev = 14;  // Backspace
  else if (usage == 0x2B)
    evdev = 15;  // Tab
  else if (usage == 0x2C)
    evdev = 57;  // Space
  else if (usage >= 0x3A && usage <= 0x43)
    evdev = 59 + (usage - 0x3A);  // F1-F10
  else if (usage == 0x44)
    evdev = 87;  // F11
  else if (usage == 0x45)
    evdev = 88;  // F12
  else
    return std::nullopt;
  return quint8(evdev + 8);
}

X11Hotkeys::X11Hotkeys() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

X11Hotkeys::~X11Hotkeys() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  for (const Grab& grab : grabs_) ungrab(grab);
  // Ungrab requests are only buffered by xcb, so they are flushed here to reach the server.
  if (xcb_connection_t* c = connection()) xcb_flush(c);
}

bool X11Hotkeys::isAvailable() const { return connection() != nullptr; }

// Nothing here suspends, but the failures are thrown inside a coroutine, so they surface where the
// task is awaited.
QCoro::Task<void> X11Hotkeys::registerHotKey(services::HotKey key,
                                             std::function<void()> onKeyDown) {
  xcb_connection_t* c = connection();
  if (!c) throw failure(QStringLiteral("no system-wide hotkeys on this desktop"));
  const std::optional<quint8> keycode = x11KeycodeOf(key.physicalKey);
  if (!keycode) throw failure(QStringLiteral("no key for ") + describe(key));
  Grab grab{*keycode, xModifiers(key.modifiers), numLockMask(c), std::move(onKeyDown)};
  const xcb_window_t root = rootOf(c);
  std::vector<xcb_void_cookie_t> cookies;
  for (quint16 lock : lockVariants(grab.numLock)) {
    // Asynchronous modes keep keyboard and pointer events flowing during a grab, so no event has
    // to be released by hand.
    cookies.push_back(xcb_grab_key_checked(c, 0, root, quint16(grab.modifiers | lock), grab.keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  }
  bool taken = false, failed = false;
  // All requests go out before the first check, so the replies don't cost a full wait each.
  for (const xcb_void_cookie_t& cookie : cookies) {
    const Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    if (error) (error->error_code == kBadAccess ? taken : failed) = true;
  }
  if (taken || failed) {
    ungrab(grab);  // the variants that were made
    xcb_flush(c);
    throw failure(describe(key) + (taken ? QStringLiteral(" is held by another program")
                                         : QStringLiteral(" cannot be grabbed")));
  }
  grabs_.push_back(std::move(grab));
  co_return;
}

QCoro::Task<void> X11Hotkeys::unregisterAll() {
  for (const Grab& grab : grabs_) ungrab(grab);
  grabs_.clear();
  if (xcb_connection_t* c = connection()) xcb_flush(c);
  co_return;
}

void X11Hotkeys::ungrab(const Grab& grab) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const xcb_window_t root = rootOf(c);
  // The Num Lock bit saved at registration is used, not a fresh reading, so the masks match those
  // grabbed even if the mapping has changed since.
  for (quint16 lock : lockVariants(grab.numLock)) {
    xcb_ungrab_key(c, grab.keycode, root, quint16(grab.modifiers | lock));
  }
}

bool X11Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (grabs_.empty() || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only flags events sent by another client; the rest is the type.
  const quint8 type = event->response_type & 0x7F;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  // Press and release share their layout.
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  if (type == XCB_KEY_RELEASE) {
    // Whatever modifiers are left at the release: every combination on this key lets go.
    bool ours = false;
    for (Grab& grab : grabs_) {
      if (grab.keycode != key->detail) continue;
      grab.held = false;
      grab.releasedAt = key->time;
      ours = true;
    }
    return ours;
  }
  for (Grab& grab : grabs_) {
    if (grab.keycode != key->detail) continue;
    const quint16 locks = quint16(XCB_MOD_MASK_LOCK | grab.numLock);
    // The low byte drops mouse button bits, then the locks are removed. Ctrl+Shift with Num Lock
    // on 0x10 arrives as 0x15 and compares as 0x05.
    if ((key->state & 0xFF & ~locks) != grab.modifiers) continue;
    // Auto-repeat: presses while held, or a press stamped with the release just before it.
    const bool repeat = grab.held || (grab.releasedAt != 0 && grab.releasedAt == key->time);
    grab.held = true;
    if (!repeat && grab.action) {
      // Queued, so the action runs after this loop has ended and may itself change grabs_, for
      // example through unregisterAll.
      QMetaObject::invokeMethod(this, grab.action, Qt::QueuedConnection);
    }
    // Repeats are consumed as well, so Qt doesn't handle them as ordinary key input.
    return true;
  }
  return false;
}

}  // namespace host
