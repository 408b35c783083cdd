#pragma once
// Families: one provider per key, e.g. one event provider per event id.
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "platform/state/providers.h"

namespace state {

namespace detail {
template <class Key>
concept Ordered = requires(const Key& a, const Key& b) {
  { a < b } -> std::convertible_to<bool>;
};
}  // namespace detail

// `family(key)` gives the member provider of that key; equal keys (by value) give the same
// provider. Keys need operator< or std::hash.
template <class Key, class P>
class Family {
 public:
  using Member = P;
  using MakeDef = std::function<std::shared_ptr<typename P::Def>(const Key&)>;

  explicit Family(MakeDef make) : shared_(std::make_shared<Shared>()) {
    shared_->make = std::move(make);
  }

  P operator()(const Key& key) const {
    auto& slot = shared_->cache[key];
    if (auto live = slot.lock()) return P(std::shared_ptr<const typename P::Def>(live));
    auto def = shared_->make(key);
    def->autoDispose = shared_->autoDispose;
    def->family = shared_.get();
    def->key = std::make_shared<const Key>(key);
    slot = def;
    sweep();
    return P(std::shared_ptr<const typename P::Def>(std::move(def)));
  }

  // Every member is auto-dispose. Declare it once like this.
  Family autoDispose() const {
    Family f(shared_->make);
    f.shared_->autoDispose = true;
    return f;
  }

  // Builds every member with `build` (same signature as the family's own) in one container.
  template <class F>
  Override overrideWith(F build) const {
    return Override(
        std::shared_ptr<const void>(shared_),
        [build](const detail::DefBase& member) -> std::shared_ptr<const detail::DefBase> {
          const Key& key = *static_cast<const Key*>(member.key.get());
          return P::familyDef(build, key);
        });
  }

  const void* id() const { return shared_.get(); }

 private:
  using Map =
      std::conditional_t<detail::Ordered<Key>, std::map<Key, std::weak_ptr<typename P::Def>>,
                         std::unordered_map<Key, std::weak_ptr<typename P::Def>>>;
  struct Shared {
    MakeDef make;
    bool autoDispose = false;
    Map cache;  // a member lives while a handle or its state does
    size_t sweepAt = 64;
  };

  // Forgets keys whose member is gone, so the cache stays as large as what is in use.
  void sweep() const {
    auto& c = shared_->cache;
    if (c.size() < shared_->sweepAt) return;
    std::erase_if(c, [](const auto& kv) { return kv.second.expired(); });
    shared_->sweepAt = std::max<size_t>(64, c.size() * 2);
  }

  std::shared_ptr<Shared> shared_;
};

// family<Key>([](Ref& ref, const Key& key) { return ...; }): plain providers.
template <class Key, class F>
auto family(F build) {
  using T = std::decay_t<std::invoke_result_t<F, Ref&, const Key&>>;
  return Family<Key, Provider<T>>(
      [build](const Key& k) { return Provider<T>::familyDef(build, k); });
}

// futureFamily<Key, T>([](Ref& ref, const Key& key) -> QCoro::Task<T> { ... }).
template <class Key, class T = void, class F>
auto futureFamily(F build) {
  using R = typename detail::TaskValue<std::invoke_result_t<F, Ref&, const Key&>>::type;
  using V = std::conditional_t<std::is_void_v<T>, R, T>;
  return Family<Key, FutureProvider<V>>(
      [build](const Key& k) { return FutureProvider<V>::familyDef(build, k); });
}

// notifierFamily<Key, N>(): one N per key, constructed as N(key).
template <class Key, class N>
auto notifierFamily() {
  return Family<Key, NotifierProvider<N>>([](const Key& k) {
    return NotifierProvider<N>::familyDef([](const Key& key) { return std::make_shared<N>(key); },
                                          k);
  });
}

}  // namespace state
