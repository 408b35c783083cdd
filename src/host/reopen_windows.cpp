/*
 * Brings the main window up first and the others after it, so the window raised last ends on top.
 */
#include "host/reopen_windows.h"

#include <QApplication>
#include <QWidget>
#include <vector>

#include "platform/services/window_control.h"

namespace host {

void reopenWindows(services::WindowControl& main, QWidget* mainWindow) {
  main.show();
  main.focus();
  std::vector<QWidget*> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    // A minimised window still counts as visible to Qt, so it is collected and restored below;
    // popups, tooltips and tool windows have other types and stay as they are.
    if (w != mainWindow && w->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
      windows.push_back(w);
    }
  }
  for (QWidget* w : windows) {
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
  }
}

}  // namespace host
