#include "app/desktop/desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace desktop {

QCoro::Task<void> Desktop::beforeRun(QWidget* window) {
  if (!window) co_return;
  window->setMinimumSize(kMinWidth, kMinHeight);
  window->resize(kWidth, kHeight);
  if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), QSize(kWidth, kHeight));
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
  }
  window->setWindowTitle(QStringLiteral("Quillet"));
  window->show();
}

void Desktop::afterRun(state::Container&, router::Router&) {}

QCoro::Task<void> Desktop::refreshTray() { co_return; }

}  // namespace desktop
