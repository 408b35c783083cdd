#pragma once
// The tray icon through QSystemTrayIcon (StatusNotifierItem or XEmbed, as the desktop has).
// The icon is created on the first setIcon, so nothing shows before the app asks.
#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>
#include <vector>

#include "platform/services/tray.h"

namespace host {

class QtTray final : public services::Tray {
 public:
  QtTray();
  ~QtTray() override;
  bool isAvailable() const override;
  void setIcon(const QIcon& icon, bool isTemplate, int size) override;
  void setToolTip(const QString& text) override;
  void setContextMenu(const std::vector<services::TrayMenuItem>& items) override;
  void addListener(services::TrayListener* listener) override;
  void removeListener(services::TrayListener* listener) override;

  // A click on the icon: the left one pops up the same menu as the right one (Qt shows the
  // context menu itself only for the right click).
  void activate(QSystemTrayIcon::ActivationReason reason);
  QMenu* menu() const { return menu_.get(); }
  QSystemTrayIcon* systemIcon() const { return icon_.get(); }  // none before the first use

 private:
  QSystemTrayIcon& icon();
  void report(const services::TrayMenuItem& item);

  std::unique_ptr<QSystemTrayIcon> icon_;
  std::unique_ptr<QMenu> menu_;
  std::vector<services::TrayListener*> listeners_;
};

}  // namespace host
