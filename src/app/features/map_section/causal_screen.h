#pragma once
// The page of "/map": the map section in a page that scrolls and refreshes when pulled, a
// spinner while the maps load for the first time, and a retry box when there are none.
#include <QCoro/QCoroTask>
#include <QPointer>

#include "app/features/map_section/map_section.h"
#include "platform/router/route.h"
#include "platform/state/state.h"

class QScrollArea;
class QVBoxLayout;

namespace ui {
class PullToRefresh;
}

namespace mapsection {

class CausalScreen : public state::ConsumerWidget {
 public:
  explicit CausalScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  HomeLeadSlot* section() const { return section_; }
  QWidget* spinner() const { return spinner_; }
  QWidget* retry() const { return retry_; }
  QScrollArea* scroll() const { return scroll_; }
  ui::PullToRefresh* pull() const { return pull_; }
  // Pull to refresh: new maps, awaited; a failure leaves the page as it was.
  QCoro::Task<void> refresh();

 protected:
  void rebuild() override;

 private:
  QVBoxLayout* list_;
  QScrollArea* scroll_;
  ui::PullToRefresh* pull_;
  QWidget* spinner_;
  QWidget* retry_;
  QPointer<HomeLeadSlot> section_;
};

QWidget* buildCausalScreen(state::Container& container, const router::RouteState& state);

}  // namespace mapsection
