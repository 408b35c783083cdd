/*
 * Shows the causal maps page: a spinner, a retry box or the maps section in one column. Spinner
 * and retry box are built once and only shown or hidden, while rebuild() makes the section when
 * there are maps to show and removes it when there are none. Pulling down and the retry button
 * both act on causalMapsProvider, which rebuild() watches.
 */
#include "app/features/map_section/causal_screen.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/data/causal_maps.h"
#include "app/data/inputs.h"
#include "app/features/map_section/map_section.h"
#include "app/features/map_section/map_section_style.h"
#include "app/widgets/error_retry.h"
#include "app/widgets/page_scroll.h"
#include "app/widgets/ql_scaffold.h"
#include "app/widgets/spinner.h"
#include "platform/ui/pull_to_refresh.h"

namespace mapsection {
using namespace metrics;
CausalScreen::CausalScreen(QWidget* parent, state::Container* container)
    : state::ConsumerWidget(parent, container) {
  setObjectName(QStringLiteral("causal-screen"));
  auto* body = new QWidget;
  list_ = new QVBoxLayout(body);
  list_->setContentsMargins(0, kScreenPaddingTop, 0, kScreenPaddingBottom);
  list_->setSpacing(0);

  spinner_ = new QWidget;
  spinner_->setObjectName(QStringLiteral("cz-loading"));
  auto* spin = new QVBoxLayout(spinner_);
  spin->setContentsMargins(kLoadingPadding, kLoadingPadding, kLoadingPadding, kLoadingPadding);
  spin->addWidget(new widgets::Spinner(widgets::kSpinnerSize), 0, Qt::AlignCenter);
  list_->addWidget(spinner_);

  state::Container* c = &this->container();
  retry_ = new QWidget;
  retry_->setObjectName(QStringLiteral("cz-retry"));
  retry_->setFixedHeight(kRetryHeight);
  auto* retryBox = new QVBoxLayout(retry_);
  retryBox->setContentsMargins(0, 0, 0, 0);
  retryBox->addWidget(new widgets::ErrorRetry([c] { c->invalidate(data::causalMapsProvider); }));
  list_->addWidget(retry_);
  // The column now holds spinner, retry box and stretch at 0, 1 and 2; rebuild() inserts by that
  // order.
  list_->addStretch(1);

  scroll_ = widgets::pageScroll(body, QStringLiteral("cz-page"));
  auto* scaffold = new widgets::QlScaffold(scroll_, nullptr, nullptr, kScreenMaxWidth, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);
  pull_ = new ui::PullToRefresh(
      scroll_, [this] { return refresh(); }, *read(data::clockProvider));
  // Last, because rebuild() uses both boxes and the column made above.
  rebuildNow();
}

QCoro::Task<void> CausalScreen::refresh() {
  try {
    auto load = container().refresh(data::causalMapsProvider);
    co_await std::move(load);
  } catch (...) {
    // The page stays as it was.
  }
}

void CausalScreen::rebuild() {
  const auto maps = watch(data::causalMapsProvider);
  const data::CausalMapsPtr* value = maps.valueOrNull();
  // A section that holds maps keeps them through a failed reload and says so itself.
  const bool kept = section_ && section_->holdsMaps();
  const bool loading = !value && maps.isLoading() && !kept;
  // A value can be present and still hold a null pointer, which counts as empty. With maps kept,
  // loading and empty are both false, so the section stays even when a reload left no value.
  const bool empty = !loading && (!value || !*value) && !kept;
  spinner_->setVisible(loading);
  retry_->setVisible(empty);
  if (!loading && !empty) {
    if (!section_) {
      section_ = new HomeLeadSlot(nullptr, &container());
      // Index 2 is after the two boxes and before the stretch, which moves to 3.
      list_->insertWidget(2, section_);
    }
  } else if (section_) {
    // Hidden at once, as deleteLater() waits for the event loop; the null pointer lets a later
    // rebuild make a new section.
    section_->hide();
    section_->deleteLater();
    section_ = nullptr;
  }
}

QWidget* buildCausalScreen(state::Container& container, const router::RouteState&) {
  return new CausalScreen(nullptr, &container);
}

}  // namespace mapsection
