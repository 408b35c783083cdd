#pragma once
// The tracking branch ("/tracking"): the reader's tracked events (the account's, or the
// device's guest list) in three sections: new updates, watching and archive.
#include <QCoro/QCoroTask>
#include <QDate>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <optional>

#include "app/data/tracking/track_models.h"

#include "platform/router/route.h"
#include "platform/state/state.h"

namespace browse {
class BrowseList;
}

namespace tracking {

class TrackRowView;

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
  // A card and what it was built from: a rebuild keeps every event's card and refills only
  // those whose inputs changed, so a change to one event touches that card alone.
  struct Card {
    data::TrackRow row;
    std::optional<QDate> since;
    bool signedIn = false;
    std::optional<data::TrackSeries> series;
    QPointer<TrackRowView> view;
  };

  // What the page shows was built from.
  struct Shown {
    int kind = 0;
    std::vector<data::TrackRow> rows;
    QHash<QString, QList<QDate>> dates;
    QHash<QString, data::TrackSeries> series;
    bool signedIn = false;
    const void* catalog = nullptr;
    QColor muted;
    bool operator==(const Shown&) const = default;
  };

  browse::BrowseList* list_;
  std::optional<Shown> shown_;
  QHash<QString, Card> cards_;
};

QWidget* buildTrackingScreen(state::Container& container, const router::RouteState& state);

}  // namespace tracking
