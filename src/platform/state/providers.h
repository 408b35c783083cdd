#pragma once
// Provider declarations: what a provider is and how it builds. A provider object is a cheap
// handle; copies are the same provider. Its state lives in a Container.
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/state/element.h"
#include "platform/state/notifier.h"

namespace state {

namespace detail {

// How a provider builds; immutable once declared. Its address is the provider's identity.
struct DefBase {
  virtual ~DefBase() = default;
  virtual std::shared_ptr<ElementBase> createElement(Container& c) const = 0;
  bool autoDispose = false;
  const void* family = nullptr;     // the family a member belongs to
  std::shared_ptr<const void> key;  // a family member's key (a Key)
};

template <class T>
struct SyncDef final : DefBase {
  std::function<T(Ref&)> build;
  std::shared_ptr<ElementBase> createElement(Container& c) const override {
    return std::make_shared<SyncElement<T>>(c, build);
  }
};

template <class T>
struct FutureDef final : DefBase {
  std::function<QCoro::Task<T>(Ref&)> build;
  std::shared_ptr<ElementBase> createElement(Container& c) const override {
    return std::make_shared<AsyncElement<T>>(c, build);
  }
};

template <class N>
struct NotifierDef final : DefBase {
  std::function<std::shared_ptr<N>()> build;  // makes the notifier
  std::shared_ptr<ElementBase> createElement(Container& c) const override {
    std::shared_ptr<N> n = build();
    N* raw = n.get();
    std::shared_ptr<ElementBase> e;
    if constexpr (IsAsyncValue<typename N::Value>::value) {
      using T = typename N::Value::ValueType;
      static_assert(std::is_base_of_v<AsyncNotifier<T>, N>);
      e = std::make_shared<AsyncElement<T>>(c, [raw](Ref& r) { return raw->build(r); });
      static_cast<AsyncNotifier<T>*>(raw)->element_ = e;
    } else {
      using T = typename N::Value;
      static_assert(std::is_base_of_v<Notifier<T>, N>);
      e = std::make_shared<SyncElement<T>>(c, [raw](Ref& r) { return raw->build(r); });
      static_cast<Notifier<T>*>(raw)->element_ = e;
    }
    e->notifier_ = std::move(n);
    return e;
  }
};

template <class R>
struct TaskValue;
template <class T>
struct TaskValue<QCoro::Task<T>> {
  using type = T;
};

}  // namespace detail

// Replaces how one provider (or every member of a family) builds, in one container.
class Override {
 public:
  using MemberDef =
      std::function<std::shared_ptr<const detail::DefBase>(const detail::DefBase& member)>;
  Override(std::shared_ptr<const detail::DefBase> target,
           std::shared_ptr<const detail::DefBase> replacement)
      : target_(std::move(target)), replacement_(std::move(replacement)) {}
  Override(std::shared_ptr<const void> family, MemberDef member)
      : family_(std::move(family)), member_(std::move(member)) {}

 private:
  friend class Container;
  std::shared_ptr<const detail::DefBase> target_, replacement_;
  std::shared_ptr<const void> family_;
  MemberDef member_;
};

// What every provider kind has: its value type and its identity.
template <class V>
class ProviderBase {
 public:
  using Value = V;
  const detail::DefBase* id() const { return def_.get(); }
  const std::shared_ptr<const detail::DefBase>& def() const { return def_; }
  bool isAutoDispose() const { return def_->autoDispose; }

 protected:
  explicit ProviderBase(std::shared_ptr<const detail::DefBase> def) : def_(std::move(def)) {}
  std::shared_ptr<const detail::DefBase> def_;
};

namespace detail {

template <class Self, class V, class DefT>
class Handle : public ProviderBase<V> {
 public:
  using Def = DefT;
  using Build = decltype(DefT::build);

  explicit Handle(std::shared_ptr<const Def> def) : ProviderBase<V>(std::move(def)) {}

  // The same provider, disposed when its last watcher or listener leaves (at the end of
  // that event-loop turn, so a quick re-watch keeps it). Declare it once like this.
  Self autoDispose() const {
    auto d = std::make_shared<Def>(static_cast<const Def&>(*this->def_));
    d->autoDispose = true;
    return Self(std::shared_ptr<const Def>(std::move(d)));
  }
  Override overrideWith(Build build) const {
    return Override(this->def_, makeDef(std::move(build)));
  }
  static std::shared_ptr<Def> makeDef(Build build) {
    auto d = std::make_shared<Def>();
    d->build = std::move(build);
    return d;
  }
};

}  // namespace detail

// A value computed from other providers: `T build(Ref&)`. A build that throws makes reads
// rethrow until it builds again.
template <class T>
class Provider final : public detail::Handle<Provider<T>, T, detail::SyncDef<T>> {
  using Base = detail::Handle<Provider<T>, T, detail::SyncDef<T>>;

 public:
  using Base::Base;
  explicit Provider(typename Base::Build build) : Base(Base::makeDef(std::move(build))) {}
  Override overrideWithValue(T value) const {
    return this->overrideWith([value](Ref&) { return value; });
  }
  template <class Key, class F>
  static auto familyDef(F fn, Key key) {
    return Base::makeDef([fn, key](Ref& r) { return fn(r, key); });
  }
};

// A value that can be set from outside (`container.set`, `ref.set`); the build gives the
// first value and runs again on invalidate or when a watched provider changes.
template <class T>
class StateProvider final : public detail::Handle<StateProvider<T>, T, detail::SyncDef<T>> {
  using Base = detail::Handle<StateProvider<T>, T, detail::SyncDef<T>>;

 public:
  using Base::Base;
  explicit StateProvider(typename Base::Build build) : Base(Base::makeDef(std::move(build))) {}
  Override overrideWithValue(T value) const {
    return this->overrideWith([value](Ref&) { return value; });
  }
  template <class Key, class F>
  static auto familyDef(F fn, Key key) {
    return Base::makeDef([fn, key](Ref& r) { return fn(r, key); });
  }
};

// An asynchronous value: the build returns QCoro::Task<T>, the value is AsyncValue<T>.
template <class T>
class FutureProvider final
    : public detail::Handle<FutureProvider<T>, AsyncValue<T>, detail::FutureDef<T>> {
  using Base = detail::Handle<FutureProvider<T>, AsyncValue<T>, detail::FutureDef<T>>;

 public:
  using Base::Base;
  explicit FutureProvider(typename Base::Build build) : Base(Base::makeDef(std::move(build))) {}
  Override overrideWithValue(T value) const {
    return this->overrideWith([value](Ref&) -> QCoro::Task<T> { co_return value; });
  }
  template <class Key, class F>
  static auto familyDef(F fn, Key key) {
    return Base::makeDef([fn, key](Ref& r) { return fn(r, key); });
  }
};

// A Notifier<T> or AsyncNotifier<T> subclass N; the value is N::Value (T or AsyncValue<T>).
// Reach the notifier with `container.notifier(p)` / `ref.notifier(p)`.
template <class N>
class NotifierProvider final
    : public detail::Handle<NotifierProvider<N>, typename N::Value, detail::NotifierDef<N>> {
  using Base = detail::Handle<NotifierProvider<N>, typename N::Value, detail::NotifierDef<N>>;

 public:
  using NotifierType = N;
  using Base::Base;
  NotifierProvider() : Base(Base::makeDef([] { return std::make_shared<N>(); })) {}
  // Override with a subclass: p.overrideWith([] { return std::make_shared<FakeN>(); }).
  // (inherited overrideWith takes that factory)
  template <class Key, class F>
  static auto familyDef(F fn, Key key) {
    return Base::makeDef([fn, key] { return std::shared_ptr<N>(fn(key)); });
  }
};

// Declaring providers. The value type comes from the build's return type.
template <class F>
auto provider(F build) {
  return Provider<std::decay_t<std::invoke_result_t<F, Ref&>>>(std::move(build));
}

template <class T, class F>
StateProvider<T> stateProvider(F initial) {
  if constexpr (std::is_invocable_v<F, Ref&>) {
    return StateProvider<T>(std::move(initial));
  } else {
    return StateProvider<T>([v = T(std::move(initial))](Ref&) { return v; });
  }
}

template <class F>
auto futureProvider(F build) {
  using T = typename detail::TaskValue<std::invoke_result_t<F, Ref&>>::type;
  return FutureProvider<T>(std::move(build));
}

template <class N>
NotifierProvider<N> notifierProvider() {
  return NotifierProvider<N>();
}

}  // namespace state
