#pragma once
// The per-container state of one provider. Internal to the provider layer.
#include <qcoro/qcorotask.h>

#include <QtGlobal>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/state/async_value.h"
#include "platform/state/errors.h"
#include "platform/state/subscription.h"

namespace state {

class Container;
class Ref;

namespace detail {

class ElementBase;

// One subscriber of an element: a watching provider, a listener or a widget.
struct Listener {
  std::weak_ptr<ElementBase> source;
  std::function<void(ElementBase&)> onChange;  // runs after the source published a new value
  ElementBase* dependent = nullptr;            // the watching provider, for `watch` only
  bool active = true;
};

// A coroutine waiting for the next value an element publishes.
struct WaitSlot {
  std::coroutine_handle<> handle;
  bool disposed = false;
};

// Base of the objects a notifier provider owns, so the element can hold any of them.
// Shared so that a build or an operation still running can keep its notifier alive.
class NotifierBase : public std::enable_shared_from_this<NotifierBase> {
 public:
  virtual ~NotifierBase() = default;
};

struct DefBase;

class ElementBase : public std::enable_shared_from_this<ElementBase> {
 public:
  explicit ElementBase(Container& container) : container_(&container) {}
  virtual ~ElementBase() = default;

  std::shared_ptr<Listener> addListener(std::function<void(ElementBase&)> onChange,
                                        ElementBase* dependent);
  void removeListener(const Listener* node);
  // Rebuilds when never built, when invalidated, or when a watched provider changed.
  void ensureFresh();
  void markDirty(LoadCause cause);
  bool canAutoDispose() const;
  void dispose();

  // The awaitable of the next publish; yields false when the element was disposed instead.
  struct NextPublish {
    ElementBase& element;
    std::shared_ptr<WaitSlot> slot = std::make_shared<WaitSlot>();
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
      slot->handle = h;
      element.waiters_.push_back(slot);
    }
    bool await_resume() const noexcept { return !slot->disposed; }
  };
  NextPublish nextPublish() { return NextPublish{*this}; }

  Container* container_;
  std::shared_ptr<const DefBase> identity_;  // the provider as declared (not the override)
  bool autoDispose_ = false;
  quint64 sequence_ = 0;  // creation order, for disposal in reverse

  bool built_ = false, dirty_ = false, stale_ = false, building_ = false, disposed_ = false;
  LoadCause pendingCause_ = LoadCause::Initial;
  quint64 buildGen_ = 0;   // which Ref is current
  quint64 resultGen_ = 0;  // which async result may still land
  int keepAlive_ = 0;
  std::shared_ptr<Ref> ref_;
  std::shared_ptr<NotifierBase> notifier_;

  std::vector<std::shared_ptr<Listener>> listeners_;
  std::vector<Subscription> deps_, listens_;        // made by the current build
  std::vector<Subscription> oldDeps_, oldListens_;  // the previous build's, dropped after
  std::vector<std::function<void()>> disposers_;
  std::vector<std::shared_ptr<WaitSlot>> waiters_;

 protected:
  virtual void rebuild() = 0;
  // Starts a build: runs the previous build's disposers and hands out a fresh Ref.
  std::shared_ptr<Ref> beginBuild();
  // Ends the synchronous part of a build and drops the subscriptions it no longer made.
  void endBuild();
  // Tells listeners about a new value and wakes coroutines awaiting one.
  void notifyListeners();

 private:
  void runDisposers();
  void markDependentsStale();
  void resumeWaiters(bool disposed);
};

// Whether two values can be compared with ==, looking inside the standard containers
// (their operator== is declared for any element type, so the plain concept lies).
template <class V>
struct Comparable : std::bool_constant<std::equality_comparable<V>> {};
template <class X, class A>
struct Comparable<std::vector<X, A>> : Comparable<X> {};
template <class X>
struct Comparable<std::optional<X>> : Comparable<X> {};
template <class K, class X, class C, class A>
struct Comparable<std::map<K, X, C, A>> : std::conjunction<Comparable<K>, Comparable<X>> {};
template <class X, class C, class A>
struct Comparable<std::set<X, C, A>> : Comparable<X> {};
template <class X, class Y>
struct Comparable<std::pair<X, Y>> : std::conjunction<Comparable<X>, Comparable<Y>> {};

template <class V>
class ValueElement : public ElementBase {
 public:
  using ElementBase::ElementBase;

  V get() {
    ensureFresh();
    return peek();
  }
  // The stored value without a freshness check; rethrows a stored build error.
  const V& peek() const {
    if (error_) std::rethrow_exception(error_);
    if (!value_) throw StateError("provider read before it was built");
    return *value_;
  }
  // Stores a value from outside a build (a notifier's state, a state provider).
  void set(V v) {
    ensureFresh();
    if (store(std::move(v))) notifyListeners();
  }

 protected:
  // Returns whether listeners should hear about it: == where V has it, else always.
  bool store(V v) {
    if constexpr (Comparable<V>::value) {
      if (value_ && !error_ && *value_ == v) return false;
    }
    value_.emplace(std::move(v));
    error_ = nullptr;
    return true;
  }
  void storeError(std::exception_ptr e) {
    value_.reset();
    error_ = std::move(e);
  }

  std::optional<V> value_;
  std::exception_ptr error_;
};

// Plain, state and notifier providers: the build returns the value.
template <class T>
class SyncElement final : public ValueElement<T> {
 public:
  SyncElement(Container& c, std::function<T(Ref&)> build)
      : ValueElement<T>(c), build_(std::move(build)) {}

 private:
  void rebuild() override {
    const bool had = this->built_;
    auto ref = this->beginBuild();
    bool changed = true;
    try {
      changed = this->store(build_(*ref));
    } catch (...) {
      this->storeError(std::current_exception());
    }
    this->endBuild();
    if (had && changed) this->notifyListeners();
  }

  std::function<T(Ref&)> build_;
};

// Future and async notifier providers: the build returns a task; the value is AsyncValue<T>.
template <class T>
class AsyncElement final : public ValueElement<AsyncValue<T>> {
 public:
  using BuildFn = std::function<QCoro::Task<T>(Ref&)>;
  AsyncElement(Container& c, BuildFn build)
      : ValueElement<AsyncValue<T>>(c), build_(std::make_shared<const BuildFn>(std::move(build))) {}

  // A state set by an async notifier; a build still running can no longer overwrite it.
  void setState(AsyncValue<T> v) {
    this->ensureFresh();
    ++this->resultGen_;
    this->value_ = std::move(v);
    this->notifyListeners();
  }

 private:
  void rebuild() override {
    const bool had = this->built_;
    const LoadCause cause = had ? this->pendingCause_ : LoadCause::Initial;
    auto ref = this->beginBuild();
    const quint64 gen = this->resultGen_;
    this->value_ = had ? AsyncValue<T>::loadingFrom(*this->value_, cause) : AsyncValue<T>();
    settling_ = true;  // a task that finishes at once publishes once, below
    try {
      drive(this->weak_from_this(), gen, ref, build_, this->notifier_, (*build_)(*ref));
    } catch (...) {
      this->value_ = AsyncValue<T>::errorFrom(*this->value_, std::current_exception());
    }
    settling_ = false;
    this->endBuild();
    if (had) this->notifyListeners();
  }

  void complete(quint64 gen, std::optional<T> v, std::exception_ptr e) {
    if (this->disposed_ || gen != this->resultGen_) return;  // superseded by a newer build
    this->value_ = v ? AsyncValue<T>::data(std::move(*v))
                     : AsyncValue<T>::errorFrom(*this->value_, std::move(e));
    if (!settling_) this->notifyListeners();
  }

  // Awaits one build's task. The task may still use its Ref, the build function's captures
  // (a family key) and its notifier after the provider was disposed, so they live until then.
  static QCoro::Task<> drive(std::weak_ptr<ElementBase> self, quint64 gen, std::shared_ptr<Ref> ref,
                             std::shared_ptr<const BuildFn> build,
                             std::shared_ptr<NotifierBase> notifier, QCoro::Task<T> task) {
    std::optional<T> v;
    std::exception_ptr e;
    try {
      v.emplace(co_await task);
    } catch (...) {
      e = std::current_exception();
    }
    if (auto el = self.lock())
      static_cast<AsyncElement&>(*el).complete(gen, std::move(v), std::move(e));
  }

  std::shared_ptr<const BuildFn> build_;
  bool settling_ = false;
};

// Waits until the element holds data (returned) or an error (thrown) that no load replaces.
// Awaits a task for its end only; its failure is someone else's to show.
template <class T>
QCoro::Task<void> ignoreFailure(QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (...) {
  }
}

template <class T>
QCoro::Task<T> awaitData(std::shared_ptr<ValueElement<AsyncValue<T>>> element,
                         Subscription keepAlive) {
  for (;;) {
    AsyncValue<T> v = element->get();
    if (!v.isLoading()) {
      keepAlive.close();  // the frame may outlive this point as long as its task does
      if (v.hasError()) std::rethrow_exception(v.error());
      co_return v.value();
    }
    auto next = element->nextPublish();  // named: g++ 12 may destroy a co_await temporary twice
    if (!co_await next) throw StateError("provider disposed while its value was awaited");
  }
}

}  // namespace detail
}  // namespace state
