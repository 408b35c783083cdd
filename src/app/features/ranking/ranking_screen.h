#pragma once
// The ranking branch ("/ranking"): trending events for a period and scope, with the
// period's date range, freshness and basis.
#include <QCoro/QCoroTask>

#include "app/data/scope.h"
#include "platform/router/route.h"
#include "platform/state/state.h"

namespace browse {
class BrowseList;
class ScopeSelector;
}  // namespace browse
namespace widgets {
template <class T>
class SegChoice;
}

namespace ranking {

class RankingScreen : public state::ConsumerWidget {
 public:
  explicit RankingScreen(QWidget* parent = nullptr, state::Container* container = nullptr);
  browse::BrowseList* list() const { return list_; }
  widgets::SegChoice<data::RankPeriod>* periodChoice() const { return period_; }
  QCoro::Task<void> refresh();

 protected:
  void rebuild() override;

 private:
  browse::BrowseList* list_;
  widgets::SegChoice<data::RankPeriod>* period_;
};

QWidget* buildRankingScreen(state::Container& container, const router::RouteState& state);

}  // namespace ranking
