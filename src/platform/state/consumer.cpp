#include "platform/state/consumer.h"

#include <QMetaObject>

namespace state {

namespace {
Container* checked(Container* container) {
  if (!container) throw StateError("a view needs a provider container");
  return container;
}
}  // namespace

Consumer::Consumer(Container* container)
    : container_(checked(container)),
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

Container& containerOf(const QObject* object) {
  const QObject* top = nullptr;
  for (const QObject* o = object; o; o = o->parent()) {
    if (const auto* view = dynamic_cast<const Consumer*>(o)) return view->container();
    top = o;
  }
  // A sheet or dialog hangs from the window, beside the window's root view.
  if (top) {
    for (const QObject* child : top->children()) {
      if (const auto* view = dynamic_cast<const Consumer*>(child)) return view->container();
    }
  }
  throw StateError("not inside a view: no provider container");
}

void Consumer::addWatch(Subscription s) {
  (rebuilding_ ? nextWatches_ : watches_).push_back(std::move(s));
}

}  // namespace state
