#pragma once
// The event page ("/event/:id", query "c"): the frame with the share action and the bottom
// banner, the loading and error states, the arranged sections, pull to refresh, scrolling
// to a section and the one comments scroll a "c" asks for (to the comment it names when
// its row is built by then).
#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/data/models.h"
#include "app/features/event/event_sections.h"
#include "app/features/event/event_style.h"
#include "app/features/event/event_values.h"
#include "platform/router/route.h"
#include "platform/state/state.h"

class QScrollArea;
class QStackedWidget;

namespace services {
class Timer;
}
namespace ui {
class PullToRefresh;
}

namespace eventpage {

class EventBody;

class EventScreen : public state::ConsumerWidget {
 public:
  static constexpr int kCommentsDelayMs = 450;
  static constexpr int kScrollMs = 200;
  static constexpr qreal kScrollAlignment = 0.02;

  EventScreen(QString id, std::optional<QString> c, QWidget* parent = nullptr,
              state::Container* container = nullptr);
  ~EventScreen() override;

  const QString& id() const { return id_; }
  const std::optional<QString>& c() const { return c_; }
  // The comment to highlight: `c` unless it is "all".
  std::optional<QString> highlightId() const;

  // Pull to refresh: drops the cached record dates and reads the event again.
  QCoro::Task<void> refresh();
  // Scrolls the block with this object name into view; nothing when it is not built.
  void scrollTo(const char* key);

  // What the tracking block feeds in; none until it lands, so nothing is fresh.
  bool tracking() const { return tracking_; }
  std::optional<data::Instant> since() const { return since_; }
  void setTracking(bool tracking, std::optional<data::Instant> since);
  // Calls `onEvent` with each value of the event the page shows, while `owner` lives (a
  // block built once per event follows the later values this way).
  void listenEvent(QObject* owner, std::function<void(const data::EventItem&)> onEvent);
  OpenFlags openFlags() const { return open_; }

  EventBody* body() const { return body_; }
  QScrollArea* scrollArea() const { return scroll_; }
  ui::PullToRefresh* pull() const { return pull_; }
  QWidget* shareButton() const { return share_; }
  QWidget* bottomSlot() const { return bottom_; }
  QWidget* statePage() const;  // the shown page: content, spinner or retry box

  struct Inputs;

 protected:
  void rebuild() override;
  // Tab follows the page's reading order, in either direction of text.
  bool focusNextPrevChild(bool next) override;

 private:
  void showContent(const data::EventItem& e);
  void rebuildLinks();
  void setBottomBanner(bool shown);
  void replaceMovedRoute(const QString& newId);
  EventValues values(const data::EventItem& e) const;
  SectionArgs sectionArgs(const data::EventItem& e, const EventValues& v);

  QString id_;
  std::optional<QString> c_;
  bool tracking_ = false;
  std::optional<data::Instant> since_;
  OpenFlags open_;
  bool scrollPending_ = false;
  std::unique_ptr<services::Timer> commentsTimer_;
  // The value the blocks were built from; holding it keeps the event alive for the check.
  state::AsyncValue<data::EventItem> shownValue_;
  std::unique_ptr<Inputs> inputs_;
  std::vector<std::pair<QPointer<QObject>, std::function<void(const data::EventItem&)>>>
      eventListeners_;

  QStackedWidget* pages_;
  QScrollArea* scroll_;
  EventBody* body_;
  QWidget* spinner_;
  QWidget* error_ = nullptr;
  QWidget* notFound_ = nullptr;
  QWidget* share_;
  QWidget* bottom_;
  QPointer<QWidget> banner_;
  ui::PullToRefresh* pull_;
};

// The route's builder: "/event/:id" with the query "c".
QWidget* buildEventScreen(state::Container& container, const router::RouteState& state);

}  // namespace eventpage
