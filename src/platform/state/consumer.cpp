#include "platform/state/consumer.h"

#include <QMetaObject>

namespace state {

Consumer::Consumer(Container* container)
    : container_(container ? container : &Container::defaultContainer()),
      containerAlive_(container_->alive_),
      scheduler_(std::make_unique<QObject>()) {
  scheduleRebuild();
}

Consumer::~Consumer() {
  listens_.clear();
  nextWatches_.clear();
  watches_.clear();
}

Container& Consumer::container() const {
  if (containerAlive_.expired()) throw StateError("provider container destroyed before view");
  return *container_;
}

void Consumer::scheduleRebuild() {
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      scheduler_.get(),
      [this] {
        if (!pending_) return;
        // Nothing may escape into the event loop. A view whose rebuild failed (a provider in
        // error) keeps its content and its subscriptions, so it rebuilds when that changes.
        try {
          rebuildNow();
        } catch (...) {
        }
      },
      Qt::QueuedConnection);
}

void Consumer::rebuildNow() {
  pending_ = false;
  if (containerAlive_.expired()) return;
  rebuilding_ = true;
  nextWatches_.clear();
  try {
    rebuild();
  } catch (...) {
    rebuilding_ = false;
    watches_.insert(watches_.end(), std::make_move_iterator(nextWatches_.begin()),
                    std::make_move_iterator(nextWatches_.end()));
    nextWatches_.clear();
    throw;
  }
  rebuilding_ = false;
  // New subscriptions first, then the old ones go: a provider still watched stays alive.
  std::swap(watches_, nextWatches_);
  nextWatches_.clear();
}

void Consumer::addWatch(Subscription s) {
  (rebuilding_ ? nextWatches_ : watches_).push_back(std::move(s));
}

}  // namespace state
