#pragma once
// Awaits a task for at most `ms` of `clock`; none when it fails or is late (it then runs on
// unheeded).
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "app/data/shared_future.h"
#include "platform/services/clock.h"

namespace data {

namespace detail {
template <class T>
QCoro::Task<> settle(QCoro::Task<T> task, SharedFuture<std::optional<T>> out) {
  try {
    out.complete(co_await std::move(task));
  } catch (...) {
    out.complete(std::nullopt);
  }
}
}  // namespace detail

template <class T>
QCoro::Task<std::optional<T>> withTimeLimit(QCoro::Task<T> task, int ms, services::Clock& clock) {
  SharedFuture<std::optional<T>> result;
  std::unique_ptr<services::Timer> limit =
      clock.singleShot(ms, [result]() mutable { result.complete(std::nullopt); });
  detail::settle<T>(std::move(task), result);
  co_return co_await result;
}

}  // namespace data
