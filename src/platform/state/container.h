#pragma once
// The container: where the providers' state lives. One per app world (the composition root
// makes the process's, a test makes its own), with overrides. Everything in it is disposed
// with it. There is no process-wide default: a view reads the container it was given (or its
// parent view's), other code is handed the container or the objects it needs.
#include <QObject>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/state/family.h"
#include "platform/state/providers.h"

namespace state {

class Consumer;

namespace detail {
// Calls a listener with (previous, next) or with just (next).
template <class F, class V>
void callListener(F& f, const std::optional<V>& prev, const V& next) {
  if constexpr (std::is_invocable_v<F&, const std::optional<V>&, const V&>) {
    f(prev, next);
  } else {
    f(next);
  }
}
}  // namespace detail

class Container {
 public:
  explicit Container(std::vector<Override> overrides = {});
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // The current value, built or rebuilt first when needed; no subscription.
  template <class P>
  typename P::Value read(const P& p) {
    return elementFor(p)->get();
  }

  // Calls `onChange(prev, next)` (or `onChange(next)`) whenever the value changes, and at
  // once with no previous value when `fireImmediately`. A value in error is not reported.
  // This is `watch` outside a build: it keeps the provider alive and fresh.
  template <class P, class F>
  [[nodiscard]] Subscription listen(const P& p, F onChange, bool fireImmediately = false) {
    using V = typename P::Value;
    auto src = elementFor(p);
    auto last = std::make_shared<std::optional<V>>();
    auto cb = std::make_shared<F>(std::move(onChange));
    Subscription sub(src->addListener(
        [last, cb](detail::ElementBase& e) {
          std::optional<V> next;
          try {
            next.emplace(static_cast<detail::ValueElement<V>&>(e).peek());
          } catch (...) {
            return;
          }
          std::optional<V> prev = std::exchange(*last, next);
          detail::callListener(*cb, prev, *next);
        },
        nullptr));
    try {
      last->emplace(src->get());
    } catch (...) {
    }
    if (fireImmediately && last->has_value()) detail::callListener(*cb, std::optional<V>(), **last);
    return sub;
  }

  // Marks the provider for a rebuild (a "refresh": AsyncValue::isRefreshing). It rebuilds at
  // the next read, or at the end of the turn when something listens. No-op when not alive.
  template <class V>
  void invalidate(const ProviderBase<V>& p) {
    invalidateId(p.id());
  }
  // Invalidates every live member of the family.
  template <class Key, class P>
  void invalidate(const Family<Key, P>& family) {
    invalidateFamily(family.id());
  }

  // Awaits the current load of a future/async notifier provider, or the next one when it is
  // loading: its data, or its error thrown. Keeps the provider alive while waiting.
  template <class P>
  auto future(P p) -> QCoro::Task<typename P::Value::ValueType> {
    using T = typename P::Value::ValueType;
    auto src = elementFor(p);
    Subscription keep(src->addListener([](detail::ElementBase&) {}, nullptr));
    return detail::awaitData<T>(std::move(src), std::move(keep));
  }
  // Invalidates, then awaits the new value.
  template <class P>
  auto refresh(P p) -> QCoro::Task<typename P::Value::ValueType> {
    invalidate(p);
    return future(std::move(p));
  }
  // Refreshes every provider at once and waits for them all (pull to refresh of a page of
  // blocks). A failure is not thrown here: it shows in its provider's value.
  template <class... P>
  QCoro::Task<void> refreshEach(P... providers) {
    std::vector<QCoro::Task<void>> waits;
    (waits.push_back(detail::ignoreFailure(refresh(std::move(providers)))), ...);
    for (QCoro::Task<void>& wait : waits) co_await std::move(wait);
  }

  // The notifier of a notifier provider (built first when needed).
  template <class N>
  N& notifier(const NotifierProvider<N>& p) {
    auto e = elementFor(p);
    e->ensureFresh();
    return static_cast<N&>(*e->notifier_);
  }

  // Sets a state provider; listeners hear of it when the value differs.
  template <class T>
  void set(const StateProvider<T>& p, T value) {
    elementFor(p)->set(std::move(value));
  }
  template <class T, class F>
  void update(const StateProvider<T>& p, F fn) {
    auto e = elementFor(p);
    e->set(fn(e->get()));
  }

  // Whether the provider has state in this container (it was read and not disposed).
  template <class V>
  bool exists(const ProviderBase<V>& p) const {
    return elements_.count(p.id()) != 0;
  }

  // Internal: used by elements.
  void scheduleRebuild(detail::ElementBase& e);
  void checkDisposeLater(detail::ElementBase& e);

 private:
  friend class Ref;
  friend class Consumer;

  template <class V>
  std::shared_ptr<detail::ValueElement<V>> elementFor(const ProviderBase<V>& p) {
    return std::static_pointer_cast<detail::ValueElement<V>>(findOrCreate(p.def()));
  }
  std::shared_ptr<detail::ElementBase> findOrCreate(
      const std::shared_ptr<const detail::DefBase>& def);
  void invalidateId(const detail::DefBase* id);
  void invalidateFamily(const void* family);
  void scheduleFlush();
  void flush();

  std::vector<Override> overrides_;
  std::unordered_map<const detail::DefBase*, const Override*> providerOverrides_;
  std::unordered_map<const void*, const Override*> familyOverrides_;
  std::unordered_map<const detail::DefBase*, std::shared_ptr<detail::ElementBase>> elements_;
  std::vector<std::weak_ptr<detail::ElementBase>> toRebuild_, toDispose_;
  std::unique_ptr<QObject> scheduler_;  // context of the end-of-turn flush
  bool flushScheduled_ = false;
  bool destroying_ = false;
  quint64 sequence_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // watched by consumers
};

// The container of the view `object` is, or is inside of: its own when it is a view, else its
// nearest ancestor view's. Throws StateError when it is in no view, or that view's container
// is gone. For a widget's events (a tap, a timer it starts once shown), not for reads while a
// widget is being made without a parent.
Container& containerOf(const QObject* object);

}  // namespace state
