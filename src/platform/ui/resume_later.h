#pragma once
// Resumes the coroutine waiting on an awaitable UI object (a modal, a menu) from the event
// loop, never from inside the object's own handlers or destructor. `State` holds `waiter`.
#include <QCoreApplication>

#include <coroutine>
#include <memory>
#include <utility>

namespace ui {

template <class State>
void resumeLater(const std::shared_ptr<State>& state) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [state] {
        if (std::coroutine_handle<> h = std::exchange(state->waiter, {})) h.resume();
      },
      Qt::QueuedConnection);
}

}  // namespace ui
