/*
 * Boils one window's hide, show and state events down to a single resumed() signal, sent only on
 * the change from away to visible and not minimised.
 */
#include "app/features/shell/app_lifecycle.h"

#include <QEvent>
#include <QWidget>

namespace shell {

AppLifecycle* AppLifecycle::instance() {
  static AppLifecycle* one = new AppLifecycle;
  return one;
}

void AppLifecycle::watch(QWidget* window) {
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  // A window not yet shown counts as away, so its first Show that is not minimised emits resumed()
  // too.
  away_ = window && (!window->isVisible() || window->isMinimized());
  if (window) window->installEventFilter(this);
}

bool AppLifecycle::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Hide:
      away_ = true;
      break;
    case QEvent::Show:
    case QEvent::WindowStateChange:
      if (window_->isMinimized()) {
        away_ = true;
      } else if (away_ && window_->isVisible()) {
        away_ = false;
        emit resumed();
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace shell
