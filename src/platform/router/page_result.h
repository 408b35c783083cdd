#pragma once
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QVariant>

#include <coroutine>
#include <memory>
#include <utility>

namespace router::detail {

// The result of a pushed page: set once, when the page is popped or removed. The waiting
// coroutine resumes on the next event-loop turn, never inside the router's own navigation.
class PageResult {
 public:
  void complete(QVariant value) {
    if (done_) return;
    done_ = true;
    value_ = std::move(value);
    if (auto waiter = std::exchange(waiter_, {})) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
  }

  // The awaiter is a named local: g++ 12 destroys a temporary one twice.
  static QCoro::Task<QVariant> wait(std::shared_ptr<PageResult> result) {
    Awaiter awaiter{result};
    QVariant value = co_await awaiter;
    co_return value;
  }

 private:
  struct Awaiter {
    std::shared_ptr<PageResult> result;
    bool await_ready() const noexcept { return result->done_; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { result->waiter_ = handle; }
    QVariant await_resume() const { return result->value_; }
  };

  bool done_ = false;
  QVariant value_;
  std::coroutine_handle<> waiter_;
};

}  // namespace router::detail
