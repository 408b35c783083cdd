#pragma once
// Helpers for driving providers in tests: event-loop turns and tasks finished by hand.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace state::testing {

// A value with two fields, for providers of settings-like state.
struct Settings {
  QString lang = "ko";
  QString theme = "light";
  bool operator==(const Settings&) const = default;
};

// Ends the current event-loop turn: runs what was queued for its end (rebuilds, disposal).
inline void turn() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// The result of a task, running the event loop until it ends. (QCoro::waitFor never
// returns when the task throws.) Fails the test rather than hang past a few seconds.
template <class T>
T wait(QCoro::Task<T>&& task) {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  QEventLoop loop;
  auto run = [&]() -> QCoro::Task<> {
    try {
      value.emplace(co_await task);
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto runner = run();
  if (!done) {
    QTimer::singleShot(5000, &loop, [&] {
      ADD_FAILURE() << "task did not finish";
      loop.quit();
    });
    loop.exec();
  }
  if (error) std::rethrow_exception(error);
  if (!value) throw std::logic_error("task did not finish");
  return std::move(*value);
}
template <class T>
T wait(QCoro::Task<T>& task) {
  return wait(std::move(task));
}

// A result the test delivers when it wants; `wait()` is the task a build awaits.
template <class T>
class Pending {
 public:
  void resolve(T v) {
    s_->value = std::move(v);
    resume();
  }
  void fail(const std::string& message) {
    s_->error = std::make_exception_ptr(std::runtime_error(message));
    resume();
  }
  QCoro::Task<T> wait() const {
    Awaiter awaiter{s_};  // named: g++ 12 may destroy a co_await temporary twice
    co_return co_await awaiter;
  }

 private:
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
  };
  struct Awaiter {
    std::shared_ptr<State> s;
    bool await_ready() const noexcept { return s->value || s->error; }
    void await_suspend(std::coroutine_handle<> h) { s->waiter = h; }
    T await_resume() {
      if (s->error) std::rethrow_exception(s->error);
      return *s->value;
    }
  };
  void resume() {
    if (auto h = std::exchange(s_->waiter, {})) h.resume();
  }
  std::shared_ptr<State> s_ = std::make_shared<State>();
};

}  // namespace state::testing
