/*
 * Watches the tour and shows either its deck or a spinner page. Both the deck's end and an empty
 * or failed tour lead to done(), which records the tour as seen and then moves to the login page.
 */
#include "app/features/whats_new/tour_gate_screen.h"

#include <QTimer>
#include <QVBoxLayout>

#include "app/core/navigation.h"
#include "app/features/whats_new/whats_new_screen.h"
#include "app/features/whats_new/whats_new_source.h"
#include "app/l10n/l.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/spinner.h"
#include "platform/router/router.h"

namespace whatsnew {

TourGateScreen::TourGateScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("tour-gate"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  rebuildNow();
}

void TourGateScreen::rebuild() {
  const auto tour = watch(tourProvider);
  // An error counts as no cards, even if the state still holds a value.
  const Cards* cards = tour.hasError() ? nullptr : tour.valueOrNull();
  if (deck_) return;  // the deck stays once shown
  if (cards && !cards->isEmpty()) {
    delete spinner_;
    deck_ = new WhatsNewScreen(*cards, l10n::L::of().tourTitle(), [this] { done(); });
    layout()->addWidget(deck_);
    return;
  }
  if (!spinner_) {
    auto* centre = new QWidget;
    auto* c = new QVBoxLayout(centre);
    c->addStretch();
    c->addWidget(widgets::centredSpinner());
    c->addStretch();
    spinner_ = new widgets::QlScaffold(centre);
    spinner_->setObjectName(QStringLiteral("tour-loading"));
    layout()->addWidget(spinner_);
  }
  // The zero timer also keeps done() from navigating inside the constructor, which calls
  // rebuildNow(). Bound to this, it does not fire once the screen is gone.
  if (!tour.isLoading() && !skipScheduled_) {
    // Nothing to show: skip the tour once the spinner frame is out.
    skipScheduled_ = true;
    QTimer::singleShot(0, this, [this] { done(); });
  }
}

QCoro::Task<void> TourGateScreen::done() {
  // Set before the await, so a second tap while the mark is being stored does not navigate twice.
  if (done_) co_return;
  done_ = true;
  QPointer<TourGateScreen> self(this);
  co_await markTourSeen(container());
  // The screen may be destroyed during the await; read() needs it alive.
  if (!self) co_return;
  read(core::navigatorProvider)->replace(QStringLiteral("/login"));
}

QWidget* buildTourScreen(state::Container& container, const router::RouteState&) {
  return new TourGateScreen(nullptr, &container);
}

}  // namespace whatsnew
