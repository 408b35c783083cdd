/*
 * Keeps one provider's state current, tells its listeners about changes and tears it down.
 * Invalidation is pushed and rebuilding is pulled: markDirty flags the element and its transitive
 * dependents and hands the element to the container, while ensureFresh does the work when a value
 * is needed. A rebuild is bracketed by beginBuild and endBuild, which swap the subscription lists
 * and advance the generation counters that outdate earlier links and async results. Losing the
 * last listener or keep-alive only asks the container for a later disposal check.
 */
#include "platform/state/element.h"

#include <algorithm>

#include "platform/state/container.h"
#include "platform/state/ref.h"

namespace state {

void Subscription::close() {
  auto node = node_.lock();
  node_.reset();
  if (!node) return;
  node->active = false;
  if (auto source = node->source.lock()) source->removeListener(node.get());
}

bool Subscription::isActive() const {
  auto node = node_.lock();
  return node && node->active;
}

void KeepAliveLink::close() {
  auto e = element_.lock();
  element_.reset();
  // beginBuild zeroes the count, so a link from generation 3 closed during generation 4 must not
  // lower a count it never raised.
  if (!e || e->disposed_ || e->buildGen_ != generation_ || e->keepAlive_ == 0) return;
  if (--e->keepAlive_ == 0) e->container_->checkDisposeLater(*e);
}

namespace detail {

std::shared_ptr<Listener> ElementBase::addListener(std::function<void(ElementBase&)> onChange,
                                                   ElementBase* dependent) {
  auto node = std::make_shared<Listener>();
  node->source = weak_from_this();
  node->onChange = std::move(onChange);
  node->dependent = dependent;
  listeners_.push_back(node);
  return node;
}

void ElementBase::removeListener(const Listener* node) {
  std::erase_if(listeners_, [node](const auto& l) { return l.get() == node; });
  if (!disposed_ && listeners_.empty()) container_->checkDisposeLater(*this);
}

void ElementBase::ensureFresh() {
  if (disposed_) throw StateError("provider used after it was disposed");
  if (building_) throw StateError("provider depends on itself");
  if (built_ && !dirty_ && !stale_) return;
  if (stale_) {
    stale_ = false;
    // Bring what this build watched up to date; a change among them marks this dirty.
    std::vector<std::shared_ptr<ElementBase>> sources;
    // Strong references are collected first, so the sources stay alive and the loop does not
    // depend on deps_ while they rebuild.
    for (const auto& d : deps_)
      if (auto node = d.node_.lock())
        if (auto s = node->source.lock()) sources.push_back(std::move(s));
    for (const auto& s : sources)
      if (!s->disposed_) s->ensureFresh();
  }
  if (!built_ || dirty_) rebuild();
}

void ElementBase::markDirty(LoadCause cause) {
  if (disposed_) return;
  // A dependency change wins over an explicit refresh: the content itself changes.
  if (!dirty_ || cause == LoadCause::Reload) pendingCause_ = cause;
  dirty_ = true;
  markDependentsStale();
  container_->scheduleRebuild(*this);
}

void ElementBase::markDependentsStale() {
  for (const auto& l : listeners_) {
    // Skipping dependents that are already stale visits a shared one once and ends the recursion.
    // Stale alone forces no rebuild: if a source recomputes an equal 5, its dependents keep their
    // values.
    if (l->active && l->dependent && !l->dependent->stale_) {
      l->dependent->stale_ = true;
      l->dependent->markDependentsStale();
    }
  }
}

bool ElementBase::canAutoDispose() const {
  return autoDispose_ && !disposed_ && !building_ && listeners_.empty() && keepAlive_ == 0;
}

std::shared_ptr<Ref> ElementBase::beginBuild() {
  runDisposers();
  // The old subscriptions are parked, not dropped, so a source watched again never loses its last
  // listener in between.
  oldDeps_ = std::move(deps_);
  oldListens_ = std::move(listens_);
  deps_.clear();
  listens_.clear();
  keepAlive_ = 0;
  ++buildGen_;
  ++resultGen_;
  dirty_ = false;
  stale_ = false;
  pendingCause_ = LoadCause::Initial;
  ref_ = std::shared_ptr<Ref>(new Ref(weak_from_this(), buildGen_));
  building_ = true;
  return ref_;
}

void ElementBase::endBuild() {
  building_ = false;
  // Set even when the build threw, so the stored error is served until something marks the element
  // dirty or stale.
  built_ = true;
  auto oldDeps = std::exchange(oldDeps_, {});
  auto oldListens = std::exchange(oldListens_, {});
  oldDeps.clear();  // may let auto-dispose providers go at the end of the turn
  oldListens.clear();
  // Covers a provider that was read but never listened to, since no listener removal would trigger
  // the check.
  if (canAutoDispose()) container_->checkDisposeLater(*this);
}

void ElementBase::notifyListeners() {
  // Callbacks may add or remove listeners; the copy keeps iteration valid and the active flag
  // skips those closed meanwhile.
  const auto snapshot = listeners_;
  for (const auto& l : snapshot) {
    if (disposed_) return;
    if (l->active) l->onChange(*this);
  }
  resumeWaiters(false);
}

void ElementBase::resumeWaiters(bool disposed) {
  // A resumed coroutine may wait again at once; it then joins the new list, not this round.
  auto waiting = std::exchange(waiters_, {});
  for (const auto& w : waiting) {
    w->disposed = disposed;
    w->handle.resume();
  }
}

void ElementBase::runDisposers() {
  auto fns = std::exchange(disposers_, {});
  for (auto& fn : fns) {
    // A failing clean-up must not stop the others or the disposal itself.
    try {
      fn();
    } catch (...) {
    }
  }
}

void ElementBase::dispose() {
  if (disposed_) return;
  disposed_ = true;
  ++buildGen_;
  // An async build that finishes later no longer matches this number, so its result is dropped.
  ++resultGen_;
  runDisposers();
  deps_.clear();
  listens_.clear();
  oldDeps_.clear();
  oldListens_.clear();
  notifier_.reset();
  for (const auto& l : listeners_) l->active = false;
  listeners_.clear();
  resumeWaiters(true);
}

}  // namespace detail
}  // namespace state
