/*
 * Compares a Ref's generation with its provider's, so that a superseded build can still reach the
 * container but can no longer mark the provider dirty, keep it alive or leave disposers on it.
 */
#include "platform/state/ref.h"

namespace state {

std::shared_ptr<detail::ElementBase> Ref::current() const {
  auto e = owner_.lock();
  if (!e || e->disposed_ || e->buildGen_ != generation_) return nullptr;
  return e;
}

Container& Ref::container() const {
  auto e = owner_.lock();
  if (!e || e->disposed_) throw StateError("Ref used after its provider was disposed");
  return *e->container_;
}

void Ref::invalidateSelf() {
  if (auto e = current()) e->markDirty(LoadCause::Refresh);
}

void Ref::onDispose(std::function<void()> fn) {
  if (auto e = current())
    e->disposers_.push_back(std::move(fn));
  else
    fn();  // this build is already over: clean up at once
}

// An ended build gets an empty link and leaves the count alone.
KeepAliveLink Ref::keepAlive() {
  auto e = current();
  if (!e) return {};
  ++e->keepAlive_;
  return KeepAliveLink(e, generation_);
}

}  // namespace state
