/*
 * Creates provider elements on first lookup, keyed by the address of their definition, and drives
 * their rebuilds and disposal. Requests collect in two lists of weak pointers, which one queued
 * flush per batch works through.
 */
#include "platform/state/container.h"

#include <QMetaObject>
#include <algorithm>

namespace state {

Container::Container(std::vector<Override> overrides)
    : overrides_(std::move(overrides)), scheduler_(std::make_unique<QObject>()) {
  // The maps point into overrides_, so that vector must not change after this loop.
  for (const auto& o : overrides_) {
    if (o.target_)
      providerOverrides_[o.target_.get()] = &o;
    else
      familyOverrides_[o.family_.get()] = &o;
  }
}

Container::~Container() {
  destroying_ = true;
  std::vector<std::shared_ptr<detail::ElementBase>> all;
  for (auto& [id, e] : elements_) all.push_back(std::move(e));
  // Emptied before any dispose() runs: a lookup from there finds nothing and throws, even for a
  // provider that existed.
  elements_.clear();
  // Newest first: what a provider created while building goes before it.
  std::sort(all.begin(), all.end(),
            [](const auto& a, const auto& b) { return a->sequence_ > b->sequence_; });
  for (const auto& e : all) e->dispose();
}

std::shared_ptr<detail::ElementBase> Container::findOrCreate(
    const std::shared_ptr<const detail::DefBase>& def) {
  if (auto it = elements_.find(def.get()); it != elements_.end()) return it->second;
  if (destroying_) throw StateError("provider container used while it is destroyed");

  std::shared_ptr<const detail::DefBase> effective = def;
  // An override of the provider itself wins over one of its family.
  if (auto it = providerOverrides_.find(def.get()); it != providerOverrides_.end())
    effective = it->second->replacement_;
  else if (auto fit = familyOverrides_.find(def->family);
           def->family && fit != familyOverrides_.end())
    effective = fit->second->member_(*def);

  auto e = effective->createElement(*this);
  // The requested definition, not its replacement, gives the identity, so flush() erases under the
  // key used here.
  e->identity_ = def;
  e->autoDispose_ = def->autoDispose;
  e->sequence_ = ++sequence_;
  elements_.emplace(def.get(), e);
  // Read without a listener, an auto-dispose provider goes at the end of the turn.
  if (e->autoDispose_) checkDisposeLater(*e);
  return e;
}

void Container::invalidateId(const detail::DefBase* id) {
  if (auto it = elements_.find(id); it != elements_.end())
    it->second->markDirty(LoadCause::Refresh);
}

void Container::invalidateFamily(const void* family) {
  // Strong copies first, so elements_ may change while markDirty() runs.
  std::vector<std::shared_ptr<detail::ElementBase>> members;
  for (const auto& [id, e] : elements_)
    if (id->family == family) members.push_back(e);
  for (const auto& e : members) e->markDirty(LoadCause::Refresh);
}

void Container::scheduleRebuild(detail::ElementBase& e) {
  if (destroying_) return;
  toRebuild_.push_back(e.weak_from_this());
  scheduleFlush();
}

void Container::checkDisposeLater(detail::ElementBase& e) {
  if (destroying_ || !e.autoDispose_) return;
  toDispose_.push_back(e.weak_from_this());
  scheduleFlush();
}

void Container::scheduleFlush() {
  if (flushScheduled_) return;
  flushScheduled_ = true;
  QMetaObject::invokeMethod(
      scheduler_.get(), [this] { flush(); }, Qt::QueuedConnection);
}

// End of the event-loop turn: rebuild what is observed and dirty, then dispose what nobody
// watches any more. Each step may cause more of both.
void Container::flush() {
  // Cleared first, so requests made during the flush queue another one; what is left after 100
  // rounds runs there.
  flushScheduled_ = false;
  for (int round = 0; round < 100 && !(toRebuild_.empty() && toDispose_.empty()); ++round) {
    // The exchange empties the list, so requests made in this loop wait for the next round.
    for (const auto& w : std::exchange(toRebuild_, {})) {
      auto e = w.lock();
      if (!e || e->disposed_ || e->listeners_.empty()) continue;
      try {
        e->ensureFresh();
      } catch (const StateError&) {
        // A cycle surfaces to whoever reads the provider.
      }
    }
    for (const auto& w : std::exchange(toDispose_, {})) {
      auto e = w.lock();
      // Checked again, since a listener may have arrived after the request.
      if (!e || !e->canAutoDispose()) continue;
      // The local pointer keeps the element alive through dispose().
      elements_.erase(e->identity_.get());
      e->dispose();
    }
  }
}

}  // namespace state
