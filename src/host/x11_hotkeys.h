#pragma once
// System-wide hotkeys on X11: passive key grabs on the root window, seen through Qt's native
// event filter. Elsewhere (Wayland, offscreen) every registration fails as unavailable.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "platform/services/hotkeys.h"

namespace host {

// The X keycode of a key given as 0x70000 + its HID usage: the evdev code plus 8, so the
// physical key is meant whatever the layout. None for keys outside the table.
std::optional<quint8> x11KeycodeOf(quint32 physicalKey);

class X11Hotkeys final : public QObject,
                         public QAbstractNativeEventFilter,
                         public services::Hotkeys {
 public:
  X11Hotkeys();
  ~X11Hotkeys() override;

  bool isAvailable() const override;
  // Grabs the combination with and without Caps Lock and Num Lock; fails as a whole when
  // another client holds any of them.
  QCoro::Task<void> registerHotKey(services::HotKey key, std::function<void()> onKeyDown) override;
  QCoro::Task<void> unregisterAll() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Grab {
    quint8 keycode = 0;
    quint16 modifiers = 0;  // X modifier mask, without the lock variants
    quint16 numLock = 0;    // Num Lock's modifier bit when grabbed
    std::function<void()> action;
    bool held = false;       // pressed and not yet released: repeats run nothing
    quint32 releasedAt = 0;  // a repeat's press carries its release's time
  };
  void ungrab(const Grab& grab);

  std::vector<Grab> grabs_;
};

}  // namespace host
