#pragma once
// Views that watch providers. A view builds its widgets once and updates them in
// `rebuild()` from the values it watches there; `rebuild()` runs again, once per event-loop
// turn, whenever one of them changes.
#include <QObject>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/state/container.h"

namespace state {

// Mix into any QObject-based view:
//   class EventPage : public QWidget, public state::Consumer { void rebuild() override; };
// The container is the one given (a view without one throws StateError). Subscriptions end
// with the object, so no callback reaches a destroyed view.
class Consumer {
 public:
  explicit Consumer(Container* container);
  virtual ~Consumer();
  Consumer(const Consumer&) = delete;
  Consumer& operator=(const Consumer&) = delete;

  Container& container() const;
  // Runs `rebuild()` now, collecting afresh what it watches. A first rebuild is already
  // scheduled for the end of the turn; call this at the end of a constructor to build at once.
  void rebuildNow();
  // Runs `rebuild()` at the end of this event-loop turn (several requests make one rebuild).
  void scheduleRebuild();

 protected:
  virtual void rebuild() = 0;

  // In `rebuild()`: the value of `p`; the view rebuilds when it changes.
  template <class P>
  typename P::Value watch(const P& p) {
    auto src = container().elementFor(p);
    addWatch(Subscription(
        src->addListener([this](detail::ElementBase&) { scheduleRebuild(); }, nullptr)));
    return src->get();
  }

  // In `rebuild()`: the selected part of `p`; the view rebuilds when the selection changes.
  template <class P, class Sel>
  auto watch(const P& p, Sel select) {
    using V = typename P::Value;
    using S = std::decay_t<std::invoke_result_t<Sel&, const V&>>;
    auto src = container().elementFor(p);
    auto last = std::make_shared<std::optional<S>>();
    addWatch(Subscription(src->addListener(
        [this, last, select](detail::ElementBase& e) mutable {
          try {
            S next = select(static_cast<detail::ValueElement<V>&>(e).peek());
            if (*last && **last == next) return;
            *last = std::move(next);
          } catch (...) {
          }
          scheduleRebuild();
        },
        nullptr)));
    S selected = select(src->get());
    *last = selected;
    return selected;
  }

  template <class P>
  typename P::Value read(const P& p) {
    return container().read(p);
  }

  // Calls `onChange(prev, next)` on every change for as long as the view lives.
  template <class P, class F>
  void listen(const P& p, F onChange, bool fireImmediately = false) {
    listens_.push_back(container().listen(p, std::move(onChange), fireImmediately));
  }

 private:
  void addWatch(Subscription s);

  Container* container_;
  std::weak_ptr<int> containerAlive_;
  std::unique_ptr<QObject> scheduler_;  // context of the queued rebuild; dies with us
  std::vector<Subscription> watches_, nextWatches_, listens_;
  bool rebuilding_ = false;
  bool pending_ = false;
};

// A QWidget that is a Consumer. Without a container of its own it takes its parent view's:
// a view inside a page lives in the page's world.
class ConsumerWidget : public QWidget, public Consumer {
 public:
  explicit ConsumerWidget(QWidget* parent = nullptr, Container* container = nullptr)
      : QWidget(parent), Consumer(container ? container : &containerOf(parent)) {}
};

}  // namespace state
