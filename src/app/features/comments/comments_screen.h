#pragma once
// The comments tab ("/comments"): the newest or most liked event comments of everyone,
// grouped by event into cards, paged as the reader scrolls. Its links lead to the event
// pages, where comments are written. Likes are kept as overrides for the screen's life.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/data/community/comments.h"
#include "platform/router/route.h"
#include "platform/state/state.h"

class QVBoxLayout;

namespace browse {
class BrowseList;
}
namespace widgets {
class StyledText;
template <class T>
class CzPillTabs;
}  // namespace widgets

namespace comments {

class CommentRow;
class CardColumn;

inline constexpr int kFeedPage = 20;      // groups the backend sends a full page with
inline constexpr int kLoadAheadPx = 600;  // content left below the view that loads more
inline constexpr int kWideFrom = 768;     // the screen's wide form
inline constexpr int kFirstErrorHeight = 320;

// One card: the lead event's title, the linked events, the comments and "See all".
class GroupCard : public QWidget {
 public:
  struct Actions {
    std::function<void(const data::EventComment&)> like;
    // An event to open, with the comment to show (none: all of them).
    std::function<void(const QString& eventId, std::optional<QString> comment)> open;
    std::function<void()> reload;
  };
  // `now` is what the comments' ages count to.
  GroupCard(const data::CommentGroup& group, const QHash<QString, data::LikeState>& overrides,
            const Actions& actions, data::Instant now, QWidget* parent = nullptr);

  const QList<CommentRow*>& rows() const { return rows_; }

  // Kept for the last few widths asked (the column's, and the list's with and without its
  // scroll bar) until something inside changes: the box layouts keep one width only, so
  // every card would be laid out again each time the list grows.
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* e) override;

 private:
  QList<CommentRow*> rows_;
  static constexpr int kKept = 4;
  mutable int hfwWidth_[kKept] = {-1, -1, -1, -1};
  mutable int hfwHeight_[kKept] = {};
};

class CommentsScreen : public state::ConsumerWidget {
 public:
  explicit CommentsScreen(QWidget* parent = nullptr, state::Container* container = nullptr);

  // The first page (reset: a new series of pages, overtaking any load running) or the next.
  QCoro::Task<void> load(bool reset = true);
  void setSort(const QString& sort);
  QCoro::Task<void> like(data::EventComment comment);
  void openEvent(const QString& eventId, std::optional<QString> comment = std::nullopt);

  const QString& sort() const { return sort_; }
  bool loading() const { return loading_; }
  bool failed() const { return error_; }
  bool hasMore() const { return more_; }
  int groupCount() const { return int(cards_.size()); }
  const QList<GroupCard*>& cards() const { return cards_; }
  const QHash<QString, data::LikeState>& overrides() const { return overrides_; }
  browse::BrowseList* list() const { return list_; }
  bool isWide() const { return wide_; }

 protected:
  void rebuild() override {}
  void resizeEvent(QResizeEvent* e) override;

 private:
  void appendGroups(const std::vector<data::CommentGroup>& page, bool reset);
  void clearCards();
  void showState();
  void placeHeader();
  void onScroll();
  QCoro::Task<void> refresh();

  QString sort_ = QStringLiteral("new");
  bool loading_ = false, error_ = false, more_ = true;
  bool loaded_ = false;  // a first page is on screen (none before it arrives)
  int generation_ = 0;
  bool wide_ = false;
  QHash<QString, data::LikeState> overrides_;
  QSet<QString> keys_;
  QList<GroupCard*> cards_;

  browse::BrowseList* list_;
  QWidget* header_;
  QVBoxLayout* headerLayout_;
  widgets::StyledText* heading_;
  widgets::CzPillTabs<QString>* pills_ = nullptr;
  CardColumn* cardsBox_;
  QWidget* stateBox_;  // spinner, retry or empty note before and instead of the cards
  QVBoxLayout* stateLayout_;
  QWidget* tailBox_;  // Retry, spinner or Load more after the cards
  QVBoxLayout* tailLayout_;
  QWidget* tailLink_ = nullptr;     // Retry or Load more, by its object name
  QWidget* tailSpinner_ = nullptr;  // while a later page loads
  QString stateShown_, tailShown_;
};

QWidget* buildCommentsScreen(state::Container& container, const router::RouteState& state);

}  // namespace comments
