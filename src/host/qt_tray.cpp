/*
 * Keeps one tray icon and its current menu, and passes menu clicks on to the listeners. The
 * setters reach the icon through icon(), which makes it on first use. Each menu entry carries a
 * copy of its item, and a click travels from the action through report to the listeners. Listeners
 * are not owned: they must remove themselves before they go.
 */
#include "host/qt_tray.h"

#include <QCursor>
#include <algorithm>

namespace host {

QtTray::QtTray() = default;
QtTray::~QtTray() = default;

bool QtTray::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

// Whichever setter comes first creates the icon, but it stays hidden until setIcon shows it.
QSystemTrayIcon& QtTray::icon() {
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) { activate(reason); });
  }
  return *icon_;
}

void QtTray::setIcon(const QIcon& image, bool, int) {
  // The panel sizes and tints tray icons itself on Linux.
  icon().setIcon(image);
  icon().show();
}

void QtTray::setToolTip(const QString& text) { icon().setToolTip(text); }

void QtTray::setContextMenu(const std::vector<services::TrayMenuItem>& items) {
  auto menu = std::make_unique<QMenu>();
  for (const services::TrayMenuItem& item : items) {
    if (item.kind == services::TrayMenuItem::Kind::Separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.label);
    action->setEnabled(item.enabled);
    if (item.kind == services::TrayMenuItem::Kind::CheckBox) {
      action->setCheckable(true);
      action->setChecked(item.checked.value_or(false));
    }
    // Reports the item as it was shown, with its state before the click.
    QObject::connect(action, &QAction::triggered, [this, item] { report(item); });
  }
  // The icon does not own its menu, so menu_ keeps it alive. The new menu is set before the old
  // one is let go, so the icon is not left with a menu about to be deleted.
  icon().setContextMenu(menu.get());
  // Later: the app may rebuild the menu from inside a click on the old one.
  if (menu_) menu_.release()->deleteLater();
  menu_ = std::move(menu);
}

void QtTray::activate(QSystemTrayIcon::ActivationReason reason) {
  if (reason != QSystemTrayIcon::Trigger || !menu_) return;
  // Some desktops do not tell where the icon is; the menu then opens at the pointer.
  const QRect place = icon_ ? icon_->geometry() : QRect();
  menu_->popup(place.isValid() ? place.bottomLeft() : QCursor::pos());
}

void QtTray::addListener(services::TrayListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void QtTray::removeListener(services::TrayListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void QtTray::report(const services::TrayMenuItem& item) {
  // A copy, since a listener may add or remove listeners while it handles the click; one removed
  // meanwhile still gets this click.
  const auto listeners = listeners_;
  for (services::TrayListener* listener : listeners) listener->onTrayMenuItemClick(item);
}

}  // namespace host
