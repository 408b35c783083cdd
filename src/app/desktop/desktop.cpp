#include "app/desktop/desktop.h"

#include <QPointer>
#include <QWidget>

#include "app/desktop/window_memory.h"
#include "app/features/shell/shell_slots.h"
#include "platform/state/container.h"

namespace desktop {
namespace {

QPointer<WindowMemory>& memory() {
  static QPointer<WindowMemory> m;
  return m;
}

}  // namespace

QCoro::Task<void> Desktop::beforeRun(QWidget* window) {
  if (!window) co_return;
  window->setMinimumSize(kMinWidth, kMinHeight);
  memory() = new WindowMemory(window, windowStatePath(), QSize(kWidth, kHeight),
                              QSize(kMinWidth, kMinHeight));
  window->setWindowTitle(QStringLiteral("Quillet"));
  window->show();
}

void Desktop::afterRun(state::Container& container, router::Router&) {
  // The mini shape's bounds are not the main window's.
  if (WindowMemory* m = memory()) {
    m->setPaused([c = &container] { return c->read(shell::miniModeProvider); });
  }
}

QCoro::Task<void> Desktop::refreshTray() { co_return; }

}  // namespace desktop
