#pragma once
// Launch at login through an XDG autostart entry (~/.config/autostart/quillet.desktop).
#include <QString>

#include "platform/services/login_item.h"

namespace host {

class XdgLoginItem final : public services::LoginItem {
 public:
  static QString defaultEntryPath();

  XdgLoginItem(QString entryPath, QString executable);
  // Enabled: the entry exists and is neither hidden nor switched off by the desktop.
  bool isEnabled() const override;
  void enable() override;
  void disable() override;

 private:
  QString entryPath_;
  QString executable_;
};

}  // namespace host
