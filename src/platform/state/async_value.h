#pragma once
#include <QString>
#include <exception>
#include <memory>
#include <utility>

#include "platform/state/errors.h"

namespace state {

// Why a provider is loading again. Screens show a spinner for a `Reload` (what the value
// depends on changed, e.g. the content language) but keep the old content on a `Refresh`
// (someone asked for fresh data: pull to refresh, retry).
enum class LoadCause { Initial, Refresh, Reload };

// The state of an asynchronous value: loading, data or error. A new load keeps the previous
// value and error, and a failed load keeps the previous value, so a screen never blanks out.
// Copies are cheap: the value is shared, never copied.
template <class T>
class AsyncValue {
 public:
  using ValueType = T;

  AsyncValue() = default;  // loading, nothing yet

  static AsyncValue loading() { return {}; }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.value_ = std::make_shared<const T>(std::move(value));
    v.loading_ = false;
    return v;
  }
  static AsyncValue error(std::exception_ptr e) { return errorFrom(AsyncValue(), std::move(e)); }

  // A new load that still shows what `previous` showed.
  static AsyncValue loadingFrom(const AsyncValue& previous, LoadCause cause) {
    AsyncValue v = previous;
    v.loading_ = true;
    v.cause_ = cause;
    return v;
  }
  // A failed load that keeps the value `previous` had.
  static AsyncValue errorFrom(const AsyncValue& previous, std::exception_ptr e) {
    AsyncValue v;
    v.value_ = previous.value_;
    v.error_ = std::move(e);
    v.loading_ = false;
    return v;
  }

  // A load is running: the first one, a refresh or a reload.
  bool isLoading() const { return loading_; }
  // Loading again because of an explicit invalidate/refresh; the old value or error is kept.
  bool isRefreshing() const { return loading_ && cause_ == LoadCause::Refresh && hasAny(); }
  // Loading again because a watched provider changed; the old value or error is kept.
  bool isReloading() const { return loading_ && cause_ == LoadCause::Reload && hasAny(); }

  bool hasValue() const { return value_ != nullptr; }
  // The latest value, also while reloading and after a failed reload. Without one it
  // rethrows the error, or throws StateError while the first load runs.
  const T& value() const {
    if (value_) return *value_;
    if (error_) std::rethrow_exception(error_);
    throw StateError("AsyncValue has no value yet");
  }
  const T* valueOrNull() const { return value_.get(); }

  // The last load failed (the previous value, if any, is still there).
  bool hasError() const { return error_ != nullptr; }
  std::exception_ptr error() const { return error_; }
  QString errorMessage() const {
    if (!error_) return {};
    try {
      std::rethrow_exception(error_);
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    } catch (...) {
      return QStringLiteral("unknown error");
    }
  }

  // Picks what a screen shows: `loading()` for the first load and for a reload, otherwise
  // `error(exception_ptr)` when the last load failed, else `data(value)`. A refresh keeps
  // showing the data or the error it had.
  template <class D, class E, class L>
  auto when(D&& data, E&& error, L&& loading) const {
    if (loading_ && !isRefreshing()) return loading();
    if (error_) return error(error_);
    return data(*value_);
  }

  // Identity, not deep equality: the same published state.
  bool operator==(const AsyncValue& o) const {
    return value_ == o.value_ && error_ == o.error_ && loading_ == o.loading_ && cause_ == o.cause_;
  }

 private:
  bool hasAny() const { return value_ != nullptr || error_ != nullptr; }

  std::shared_ptr<const T> value_;
  std::exception_ptr error_;
  bool loading_ = true;
  LoadCause cause_ = LoadCause::Initial;
};

template <class T>
struct IsAsyncValue : std::false_type {};
template <class T>
struct IsAsyncValue<AsyncValue<T>> : std::true_type {};

}  // namespace state
