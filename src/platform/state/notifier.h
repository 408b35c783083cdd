#pragma once
// Notifiers: a provider's value plus the operations that change it.
#include <memory>

#include "platform/state/element.h"

namespace state {

namespace detail {
template <class N>
struct NotifierDef;

// The element a notifier belongs to, or a StateError once its provider was disposed.
template <class E>
std::shared_ptr<E> lockElement(const std::weak_ptr<ElementBase>& weak) {
  auto e = weak.lock();
  if (!e || e->disposed_) throw StateError("notifier used after its provider was disposed");
  return std::static_pointer_cast<E>(e);
}
}  // namespace detail

// Synchronous notifier. Subclass it, implement `build`, and add operations that call
// `setState`. One instance per container lives as long as the provider; `build` runs again
// on the same instance when a watched provider changes or the provider is invalidated.
template <class T>
class Notifier : public detail::NotifierBase {
 public:
  using Value = T;
  virtual T build(Ref& ref) = 0;

 protected:
  // The current value (built first when needed).
  T state() const { return element()->get(); }
  // Publishes a value; listeners hear of it only when it differs (by == where T has one).
  void setState(T value) { element()->set(std::move(value)); }
  // The Ref of the latest build, to read or invalidate other providers from operations.
  Ref& ref() const { return *element()->ref_; }
  // False once the provider was disposed; check it after a co_await in an operation (and
  // hold `shared_from_this()` across the co_await when the provider is auto-dispose).
  bool mounted() const {
    auto e = element_.lock();
    return e && !e->disposed_;
  }

 private:
  template <class>
  friend struct detail::NotifierDef;
  std::shared_ptr<detail::SyncElement<T>> element() const {
    return detail::lockElement<detail::SyncElement<T>>(element_);
  }
  std::weak_ptr<detail::ElementBase> element_;
};

// Asynchronous notifier: `build` returns a task and the state is an AsyncValue<T>.
template <class T>
class AsyncNotifier : public detail::NotifierBase {
 public:
  using Value = AsyncValue<T>;
  virtual QCoro::Task<T> build(Ref& ref) = 0;

 protected:
  AsyncValue<T> state() const { return element()->get(); }
  // Publishes a state; a build still running can no longer overwrite it.
  void setState(AsyncValue<T> value) { element()->setState(std::move(value)); }
  void setData(T value) { setState(AsyncValue<T>::data(std::move(value))); }
  // The data of the running or last build (rethrows its error).
  QCoro::Task<T> future() const {
    auto e = element();
    Subscription keep(e->addListener([](detail::ElementBase&) {}, nullptr));
    return detail::awaitData<T>(e, std::move(keep));
  }
  Ref& ref() const { return *element()->ref_; }
  bool mounted() const {
    auto e = element_.lock();
    return e && !e->disposed_;
  }

 private:
  template <class>
  friend struct detail::NotifierDef;
  std::shared_ptr<detail::AsyncElement<T>> element() const {
    return detail::lockElement<detail::AsyncElement<T>>(element_);
  }
  std::weak_ptr<detail::ElementBase> element_;
};

}  // namespace state
