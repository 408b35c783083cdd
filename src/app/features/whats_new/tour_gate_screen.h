#pragma once
// The first-run tour at "/tour": the tour deck, or a spinner that skips an empty or failed
// tour. Passing or skipping marks the tour seen once and goes on to "/login".
#include <QCoro/QCoroTask>
#include <QPointer>

#include "platform/state/state.h"

namespace router {
struct RouteState;
}

namespace whatsnew {

class WhatsNewScreen;

class TourGateScreen : public state::ConsumerWidget {
 public:
  explicit TourGateScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  WhatsNewScreen* deck() const { return deck_; }
  QWidget* spinnerPage() const { return spinner_; }
  bool isDone() const { return done_; }

  QCoro::Task<void> done();

 protected:
  void rebuild() override;

 private:
  QPointer<WhatsNewScreen> deck_;
  QPointer<QWidget> spinner_;
  bool done_ = false;
  bool skipScheduled_ = false;
};

QWidget* buildTourScreen(state::Container& container, const router::RouteState& state);

}  // namespace whatsnew
