#pragma once
// The "everything" pages behind the section links: all live, concluded or classic events,
// or one category, read page by page while the reader scrolls.
#include <QCoro/QCoroTask>
#include <QHash>

#include "platform/router/route.h"
#include "platform/state/state.h"

namespace browse {
class BrowseList;
}
namespace widgets {
class EventCard;
}

namespace lists {

inline constexpr int kLoadAheadPx = 800;
inline constexpr int kPhotoLimit = 8;

QString listTitle(const QString& kind);
bool hasSiblingLink(const QString& kind);

class EventListScreen : public state::ConsumerWidget {
 public:
  explicit EventListScreen(QString kind, QWidget* parent = nullptr,
                           state::Container* container = nullptr);
  const QString& kind() const { return kind_; }
  browse::BrowseList* list() const { return list_; }
  QList<widgets::EventCard*> cards() const { return cards_; }
  QCoro::Task<void> refresh();

 protected:
  void rebuild() override;

 private:
  void onScroll();

  QString kind_;
  browse::BrowseList* list_;
  QList<widgets::EventCard*> cards_;
  QStringList cardIds_;
};

QWidget* buildEventListScreen(state::Container& container,
                              const router::RouteState& state);  // "/list/:kind"
QWidget* buildCategoryListScreen(state::Container& container,
                                 const router::RouteState& state);  // "/list/cat/:category"

}  // namespace lists
