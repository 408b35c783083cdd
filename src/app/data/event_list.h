#pragma once
// Paged event lists behind the "more" links: one notifier per list kind, read page by page.
#include <QList>
#include <QString>

#include "app/data/models.h"
#include "app/data/providers.h"

namespace data {

struct EventPage {
  QList<EventItem> loaded;
  bool hasMore = false;
  bool loadingMore = false;
  bool failed = false;

  EventPage copyWith(bool loadingMore, bool failed) const {
    return {loaded, hasMore, loadingMore, failed};
  }
};

// Kinds: "live", "concluded", "classic" and "cat:" + a category key.
class EventListNotifier : public state::AsyncNotifier<EventPage> {
 public:
  explicit EventListNotifier(QString kind) : kind_(std::move(kind)) {}

  QCoro::Task<EventPage> build(state::Ref& ref) override;
  // `autoLoad`: triggered by scrolling near the end (not after a failure).
  QCoro::Task<void> loadMore(bool autoLoad = false);
  QCoro::Task<QList<EventItem>> fetch(int offset);

  const QString& kind() const { return kind_; }

 private:
  QString kind_;
  quint64 generation_ = 0;  // raised whenever a build is disposed
};

inline const auto eventListProvider =
    state::notifierFamily<QString, EventListNotifier>().autoDispose();

}  // namespace data
