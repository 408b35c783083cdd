#pragma once
// The window preparation and the desktop run-time set-up around start-up. This is the
// plain form: it prepares and shows the one window; the desktop integration (tray, mini
// window, hotkeys, notifications) takes over these calls.
#include <QCoro/QCoroTask>

class QWidget;

namespace router {
class Router;
}
namespace state {
class Container;
}

namespace desktop {

class Desktop {
 public:
  static constexpr int kWidth = 480, kHeight = 860, kMinWidth = 380, kMinHeight = 600;

  // Sizes and places the window as it was at the last quit (window_memory.h), at first
  // 480 x 860 centred on the primary screen, at least 380 x 600, titled "Quillet", and
  // shows it.
  static QCoro::Task<void> beforeRun(QWidget* window);
  // Keeps the container and the router for the desktop code: the window memory rests
  // while the window has the mini shape.
  static void afterRun(state::Container& container, router::Router& router);
  // Follows the language in the tray; there is no tray yet.
  static QCoro::Task<void> refreshTray();
};

}  // namespace desktop
