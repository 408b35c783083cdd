#pragma once
// Ref: what a provider's build (and its notifier) uses to reach other providers.
#include <functional>
#include <memory>
#include <optional>

#include "platform/state/container.h"

namespace state {

// One Ref per build. Dependencies are collected afresh on every build. A Ref of a build that
// was superseded still reads, but no longer subscribes; once the provider is disposed, every
// call throws StateError.
class Ref {
 public:
  // The value of `p`; this provider rebuilds when it changes.
  template <class P>
  typename P::Value watch(const P& p) {
    auto src = container().elementFor(p);
    if (auto me = current()) {
      detail::ElementBase* self = me.get();
      me->deps_.emplace_back(src->addListener(
          [self](detail::ElementBase&) {
            if (!self->building_) self->markDirty(LoadCause::Reload);
          },
          self));
    }
    return src->get();
  }

  // The selected part of `p`; this provider rebuilds only when the selection changes (==).
  template <class P, class Sel>
  auto watch(const P& p, Sel select) {
    using V = typename P::Value;
    using S = std::decay_t<std::invoke_result_t<Sel&, const V&>>;
    auto src = container().elementFor(p);
    auto last = std::make_shared<std::optional<S>>();
    if (auto me = current()) {
      detail::ElementBase* self = me.get();
      me->deps_.emplace_back(src->addListener(
          [self, last, select](detail::ElementBase& e) mutable {
            if (self->building_) return;
            try {
              S next = select(static_cast<detail::ValueElement<V>&>(e).peek());
              if (*last && **last == next) return;
              *last = std::move(next);
            } catch (...) {
            }
            self->markDirty(LoadCause::Reload);
          },
          self));
    }
    S selected = select(src->get());
    *last = selected;
    return selected;
  }

  // The value of `p` without subscribing.
  template <class P>
  typename P::Value read(const P& p) {
    return container().read(p);
  }

  // Like Container::listen; the subscription ends when this provider rebuilds or goes.
  template <class P, class F>
  void listen(const P& p, F onChange, bool fireImmediately = false) {
    auto sub = container().listen(p, std::move(onChange), fireImmediately);
    if (auto me = current()) me->listens_.push_back(std::move(sub));
  }

  template <class P>
  void invalidate(const P& p) {
    container().invalidate(p);
  }
  // Rebuilds this provider (e.g. from a timer for polling); a refresh, not a reload.
  void invalidateSelf();

  // Runs when this build is replaced by the next one, or when the provider is disposed.
  void onDispose(std::function<void()> fn);

  // Keeps an auto-dispose provider alive without listeners until the link is closed or
  // the provider rebuilds.
  KeepAliveLink keepAlive();

  // Awaits the data of `p` (see Container::future); this provider rebuilds when `p` starts
  // a new load or its notifier sets a new state, not when the awaited load just finishes.
  template <class P>
  auto future(const P& p) -> QCoro::Task<typename P::Value::ValueType> {
    auto src = container().elementFor(p);
    src->ensureFresh();  // so that the load seen below is the one awaited
    if (auto me = current()) {
      detail::ElementBase* self = me.get();
      me->deps_.emplace_back(src->addListener(
          [self, seen = src->resultGen_](detail::ElementBase& e) mutable {
            if (self->building_ || e.resultGen_ == seen) return;
            seen = e.resultGen_;
            self->markDirty(LoadCause::Reload);
          },
          self));
    }
    return container().future(p);
  }

  template <class N>
  N& notifier(const NotifierProvider<N>& p) {
    return container().notifier(p);
  }

  template <class T>
  void set(const StateProvider<T>& p, T value) {
    container().set(p, std::move(value));
  }

  // True while this build is the provider's latest and the provider is alive. Check it after
  // a co_await before acting on what the build found.
  bool mounted() const { return current() != nullptr; }

  Container& container() const;

 private:
  friend class detail::ElementBase;
  Ref(std::weak_ptr<detail::ElementBase> owner, quint64 generation)
      : owner_(std::move(owner)), generation_(generation) {}
  std::shared_ptr<detail::ElementBase> current() const;

  std::weak_ptr<detail::ElementBase> owner_;
  quint64 generation_;
};

}  // namespace state
