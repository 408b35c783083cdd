#pragma once
// System-wide hotkeys: they work while another program is in front.
#include <QCoro/QCoroTask>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace services {

struct HotKey {
  enum Modifier : int { Control = 1, Command = 2, Option = 4, Shift = 8 };
  quint32 physicalKey = 0;  // 0x70000 + the USB HID keyboard usage (page 0x07)
  int modifiers = 0;        // Modifier flags; Command is Ctrl on Linux
  QString identifier;       // unique per registration
};

class Hotkeys {
 public:
  virtual ~Hotkeys() = default;
  // False where no system-wide grab is possible (Wayland); registrations then fail.
  virtual bool isAvailable() const = 0;
  // Both throw ServiceError on failure (a combination held by another program, no grab).
  virtual QCoro::Task<void> registerHotKey(HotKey key, std::function<void()> onKeyDown) = 0;
  virtual QCoro::Task<void> unregisterAll() = 0;
};

}  // namespace services
