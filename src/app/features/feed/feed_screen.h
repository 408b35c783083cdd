#pragma once
// The live feed branch ("/live"): under a header with the scope and the category chips,
// live, concluded, on-this-day, per-category and classic blocks.
#include <QCoro/QCoroTask>

#include "app/data/list_rows.h"
#include "app/features/feed/feed_logic.h"
#include "app/widgets/themed.h"
#include "platform/router/route.h"
#include "platform/state/state.h"
#include "platform/ui/tap_target.h"

namespace browse {
class BrowseList;
}
namespace widgets {
class FlowBox;
}

namespace feed {

class OnThisDayRow : public widgets::Themed<ui::TapTarget> {
 public:
  OnThisDayRow(const data::OnThisDay& row, bool last, QWidget* parent = nullptr);
  bool last() const { return last_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool last_;
};

class FeedScreen : public state::ConsumerWidget {
 public:
  explicit FeedScreen(QWidget* parent = nullptr, state::Container* container = nullptr);
  browse::BrowseList* list() const { return list_; }
  // Category keys of the sections shown, in order.
  QStringList sectionKeys() const { return sectionKeys_; }
  QStringList chipKeys() const { return chipKeys_; }
  QCoro::Task<void> refresh();

 protected:
  void rebuild() override;

 private:
  QWidget* buildHeader();
  void rebuildChips(const core::TabPrefs& prefs);

  browse::BrowseList* list_;
  widgets::FlowBox* chips_ = nullptr;
  QWidget* chipsHost_ = nullptr;
  QStringList chipKeys_, sectionKeys_;
};

QWidget* buildFeedScreen(state::Container& container, const router::RouteState& state);

}  // namespace feed
