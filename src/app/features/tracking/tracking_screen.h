#pragma once
// The tracking branch ("/tracking"): the reader's tracked events (the account's, or the
// device's guest list) in three sections: new updates, watching and archive.
#include <QColor>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/data/tracking/track_models.h"

#include "platform/router/route.h"
#include "platform/state/state.h"

namespace browse {
class BrowseList;
}
namespace widgets {
class SecHead;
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
    // The list's state, which holds its value: a reload's loading state carries the same
    // value, which compares by address without a walk over the rows.
    state::AsyncValue<std::vector<data::TrackRow>> list;
    QHash<QString, QList<QDate>> dates;
    QHash<QString, data::TrackSeries> series;
    bool signedIn = false;
    const void* catalog = nullptr;
    QColor muted;
    bool operator==(const Shown& o) const {
      const auto* rows = list.valueOrNull();
      const auto* other = o.list.valueOrNull();
      const bool sameRows = rows == other || (rows && other && *rows == *other);
      return kind == o.kind && sameRows && dates == o.dates && series == o.series &&
             signedIn == o.signedIn && catalog == o.catalog && muted == o.muted;
    }
  };

  // A section's head and the footer are kept while what they show stays, so an action that
  // changes a count retitles the head instead of making it again.
  struct Head {
    QPointer<QWidget> box;
    widgets::SecHead* head = nullptr;
    QString note;
  };
  struct Footer {
    QPointer<QWidget> box;
    bool signedIn = false;
  };
  // The head of `section` (kept, retitled, or made into `kept`).
  QWidget* headFor(Head& kept, int section, const QString& title, int count);
  Footer footerFor(bool signedIn) const;

  browse::BrowseList* list_;
  std::optional<Shown> shown_;
  // The cards in the order of the rows last listed: while the events and their order stay
  // (every card action but stopping), card i is row i's and no id is looked up.
  std::vector<Card> cards_;
  // Made for this catalog and muted colour; another one makes them anew.
  const void* keptCatalog_ = nullptr;
  QColor keptMuted_;
  QHash<int, Head> heads_;
  Footer footer_;
  // The record days' key of the events listed, kept while they stay the same.
  QStringList flowIds_;
  QString flowKey_;
};

QWidget* buildTrackingScreen(state::Container& container, const router::RouteState& state);

}  // namespace tracking
