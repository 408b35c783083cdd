#pragma once
// The tracking branch ("/tracking"): the reader's tracked events (the account's, or the
// device's guest list) in three sections: new updates, watching and archive.
#include <QCoro/QCoroTask>

#include "platform/router/route.h"
#include "platform/state/state.h"

namespace browse {
class BrowseList;
}

namespace tracking {

class TrackingScreen : public state::ConsumerWidget {
 public:
  explicit TrackingScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  browse::BrowseList* list() const { return list_; }
  // Pull to refresh: a new list, awaited; a failure shows through the list itself.
  QCoro::Task<void> refresh();
  QCoro::Task<void> markAllSeen();

 protected:
  void rebuild() override;

 private:
  browse::BrowseList* list_;
};

QWidget* buildTrackingScreen(const router::RouteState& state);

}  // namespace tracking
