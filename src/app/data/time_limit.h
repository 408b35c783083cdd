#pragma once
// Awaits a task for at most `ms`; none when it fails or is late (it then runs on unheeded).
#include <qcoro/qcorotask.h>

#include <QTimer>
#include <optional>

#include "app/data/shared_future.h"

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
QCoro::Task<std::optional<T>> withTimeLimit(QCoro::Task<T> task, int ms) {
  SharedFuture<std::optional<T>> result;
  QTimer::singleShot(ms, [result]() mutable { result.complete(std::nullopt); });
  detail::settle<T>(std::move(task), result);
  co_return co_await result;
}

}  // namespace data
