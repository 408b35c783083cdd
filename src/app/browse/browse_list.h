#pragma once
// The one scrolling list of a browsing screen: fixed head items, a body that the screen
// replaces as its data changes, space after the end, and pull to refresh.
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <functional>

#include <qcoro/qcorotask.h>

#include "app/browse/browse_style.h"
#include "platform/services/clock.h"

class QVBoxLayout;

namespace ui {
class PullToRefresh;
}
namespace widgets {
class StackLayout;
}

namespace browse {

class BrowseList : public QScrollArea {
 public:
  explicit BrowseList(int endSpace = metrics::kListEndSpace, QWidget* parent = nullptr);

  // Items that stay across rebuilds (country check, head block, header).
  void addHead(QWidget* item);
  // Replaces the body's items; old ones not among them are deleted, kept ones stay laid out.
  // The held item, else the focused item (or one of the same object name that replaces it),
  // keeps its place in the view; else the scroll position stays.
  void setBody(const QList<QWidget*>& items);
  // Keeps `item` where it stands in the view across body changes until the reader scrolls
  // (an item acted on with the mouse, which takes no focus).
  void holdInView(QWidget* item);
  const QList<QWidget*>& body() const { return body_; }
  QWidget* content() const { return content_; }

  // `clock` times the pull (its page's world's clock).
  void setOnRefresh(std::function<QCoro::Task<void>()> onRefresh, services::Clock& clock);
  ui::PullToRefresh* pull() const { return pull_; }

 protected:
  bool event(QEvent* e) override;
  // Paints the page colour of the look under the content.
  bool viewportEvent(QEvent* e) override;

 private:
  QWidget* content_;
  QVBoxLayout* head_;
  // Where the body starts in the focus chain: an unseen widget that Tab passes by (it takes
  // clicks only, and is never shown), after the head's stops.
  QWidget* bodyStart_;
  // The body's items stand in blocks of consecutive items, one under another: an item that
  // moves re-places the items of its old and new block and shifts the blocks between, instead
  // of every item between its two places.
  widgets::StackLayout* bodyLayout_;
  QList<QWidget*> blocks_;
  QWidget* newBlock(int at);
  // Puts `w` at `index` of `block`, keeping the keyboard focus (and its ring) inside it when
  // it comes from another block.
  void putInBlock(QWidget* w, QWidget* block, int index);
  // Splits blocks grown past twice their size and drops empty ones.
  void tidyBlocks();
  void place();
  // Links the item at `index` of `items` into the focus chain after the item before it (the
  // first item with stops, after the head).
  void linkAfterPrevious(const QList<QWidget*>& items, int index);
  static QSet<QWidget*> longestInOrder(const QList<QWidget*>& kept,
                                       const QHash<QWidget*, int>& was);

  QList<QWidget*> body_;
  QPointer<QWidget> held_;
  // The item kept at `placedY_` in the view since the last body change, until the reader
  // scrolls.
  QPointer<QWidget> placed_;
  int placedY_ = 0;
  bool placing_ = false;
  bool styleChangedHidden_ = false;
  ui::PullToRefresh* pull_ = nullptr;
};

}  // namespace browse

namespace browse {
// `child` inside a box with the given outer margins.
QWidget* padded(QWidget* child, QMargins margins);
inline QWidget* padded(QWidget* child, int horizontal) {
  return padded(child, QMargins(horizontal, 0, horizontal, 0));
}
// `child` in a box of a fixed height.
QWidget* fixedHeight(QWidget* child, int height);
}  // namespace browse
