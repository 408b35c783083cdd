#include "app/browse/browse_list.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/theme.h"
#include "app/data/inputs.h"
#include "app/widgets/stack_layout.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/pull_to_refresh.h"

namespace browse {
namespace {

// The widgets of `item` that Tab reaches, in the focus chain's order.
QWidgetList tabStopsOf(QWidget* item);

// The items a body block takes before an item put in after its last one opens the next: a move
// re-places about the items of two blocks and shifts one block per block between.
constexpr int kBlockItems = 64;

widgets::StackLayout* stackOf(QWidget* block) {
  return static_cast<widgets::StackLayout*>(block->layout());
}

// The scrolled content paints the page colour under its items itself and says it is
// opaque: moving it by a scroll then shifts the pixels already drawn and repaints only
// the strip that comes into view, instead of the whole viewport.
class Content : public QWidget {
 public:
  Content() { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter(this).fillRect(e->rect(), core::Ql::of(this).bg);
  }
};

}  // namespace

BrowseList::BrowseList(int endSpace, QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("browse-list"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);  // Tab goes to the rows; the page keys scroll the list
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  content_ = new Content;
  content_->setObjectName(QStringLiteral("browse-content"));
  content_->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(content_);
  outer->setContentsMargins(0, 0, 0, endSpace);
  outer->setSpacing(0);
  head_ = new QVBoxLayout;
  head_->setSpacing(0);
  bodyStart_ = new QWidget(content_);
  bodyStart_->setObjectName(QStringLiteral("browse-body-start"));
  bodyStart_->setFocusPolicy(Qt::ClickFocus);
  bodyStart_->hide();
  // A change to one item of a long body moves only the items after it.
  bodyLayout_ = new widgets::StackLayout;
  outer->addLayout(head_);
  outer->addLayout(bodyLayout_);
  outer->addStretch(1);
  setWidget(content_);
  content_->setAutoFillBackground(false);  // setWidget turns it on; the page colour shows
  // A reader's own scroll lets go of a held or placed item.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (placing_) return;
    held_ = nullptr;
    placed_ = nullptr;
  });
  // Parts laid out after a body change (a new section head, a card at its new height) move the
  // placed item again to where the reader saw it.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { place(); });
  connect(core::themeNotifier(), &core::ThemeNotifier::themeChanged, viewport(),
          [v = viewport(), c = content_] {
            v->update();
            c->update();
          });
}

bool BrowseList::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::Paint)
    QPainter(viewport()).fillRect(viewport()->rect(), core::Ql::of(this).bg);
  return QScrollArea::viewportEvent(e);
}

bool BrowseList::event(QEvent* e) {
  // With the application's style sheet every move of the page into a new parent, while the
  // screen is being built, is a style change, and the scroll area answers each one by laying
  // out the whole content for its bars. Hidden, it has no bars to fit yet: the show does it.
  if (e->type() == QEvent::StyleChange && !isVisible()) {
    styleChangedHidden_ = true;
    return QAbstractScrollArea::event(e);
  }
  if (e->type() == QEvent::Show && styleChangedHidden_) {
    styleChangedHidden_ = false;
    QEvent change(QEvent::StyleChange);
    QScrollArea::event(&change);
  }
  return QScrollArea::event(e);
}

void BrowseList::addHead(QWidget* item) {
  head_->addWidget(item);
  // The body's start follows the head's stops (the head's items come in their order).
  const QWidgetList stops = tabStopsOf(item);
  if (!stops.isEmpty()) QWidget::setTabOrder(stops.last(), bodyStart_);
}

QWidget* BrowseList::newBlock(int at) {
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("browse-block"));
  auto* stack = new widgets::StackLayout(block);
  stack->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->insertWidget(at, block);
  // The content's children in the order they stand, as inside a block.
  if (at < blocks_.size()) block->stackUnder(blocks_[at]);
  blocks_.insert(at, block);
  block->show();
  return block;
}

void BrowseList::putInBlock(QWidget* w, QWidget* block, int index) {
  widgets::StackLayout* stack = stackOf(block);
  // A new parent hides the item first, and Qt passes a focus inside a hidden item on "with Tab",
  // scrolling to the next control: the focus waits on the content meanwhile and comes back
  // with its ring.
  QPointer<QWidget> focused;
  bool ring = false;
  if (w->parentWidget() && w->parentWidget() != block) {
    QWidget* f = window()->focusWidget();
    if (f && (f == w || w->isAncestorOf(f))) {
      focused = f;
      ring = ui::focusRingOf(f) != nullptr;
      content_->setFocus(Qt::OtherFocusReason);
    }
  }
  stack->insertWidget(index, w);
  w->show();
  // The block's children in the order they stand: the accessibility tree follows it.
  if (index + 1 < stack->count()) w->stackUnder(stack->itemAt(index + 1)->widget());
  if (focused) {
    focused->setFocus(Qt::OtherFocusReason);
    if (ring) ui::showFocusRing(focused);
  }
}

void BrowseList::tidyBlocks() {
  for (int b = 0; b < blocks_.size(); ++b) {
    QWidget* block = blocks_[b];
    widgets::StackLayout* stack = stackOf(block);
    if (stack->count() == 0) {
      bodyLayout_->removeWidget(block);
      blocks_.removeAt(b--);
      block->hide();
      block->deleteLater();
    } else if (stack->count() > 2 * kBlockItems) {
      QWidget* next = newBlock(b + 1);
      while (stack->count() > kBlockItems) {
        QWidget* w = stack->itemAt(kBlockItems)->widget();
        stack->removeWidget(w);
        putInBlock(w, next, stackOf(next)->count());
      }
    }
  }
}

void BrowseList::holdInView(QWidget* item) { held_ = item; }

void BrowseList::setBody(const QList<QWidget*>& items) {
  // What the reader looks at stays put: the held item, else the focused item where it stood in
  // the view (found again by its name when it was built anew), else the scroll position. The
  // window's focus widget counts even while another window is active.
  QScrollBar* bar = verticalScrollBar();
  const int scrolled = bar->value();
  QWidget* focused = window()->focusWidget();
  QString focusName;
  QWidget* anchorBefore = nullptr;
  if (held_ && body_.contains(held_.data()) && items.contains(held_.data())) {
    anchorBefore = held_;
  } else if (focused && content_->isAncestorOf(focused)) {
    for (QWidget* w : std::as_const(body_)) {
      if (w != focused && !w->isAncestorOf(focused)) continue;
      anchorBefore = w;
      focusName = focused->objectName();
      break;
    }
  }
  // Only an item the reader can see holds the view.
  if (anchorBefore && !QRect(anchorBefore->mapTo(viewport(), QPoint()), anchorBefore->size())
                           .intersects(viewport()->rect()))
    anchorBefore = nullptr;
  const QString anchorName = anchorBefore ? anchorBefore->objectName() : QString();
  const int anchorY = anchorBefore ? anchorBefore->mapTo(viewport(), QPoint()).y() : 0;

  // The items before the first difference and after the last stand as they were: only the
  // window between is compared, so a card that changes section costs the items it passes by a
  // pointer comparison each, not a hash.
  const qsizetype common = std::min(items.size(), body_.size());
  qsizetype head = 0;
  while (head < common && items[head] == body_[head]) ++head;
  qsizetype tail = 0;
  while (tail < common - head && items[items.size() - 1 - tail] == body_[body_.size() - 1 - tail])
    ++tail;
  const QList<QWidget*> oldMid = body_.mid(head, body_.size() - head - tail);
  const QList<QWidget*> newMid = items.mid(head, items.size() - head - tail);
  // Old items of the window that are put in again (moved), and the old items of the window.
  QSet<QWidget*> moved, old;
  bool oneMove = true;  // every item of the window is old, and one of them moved
  if (oldMid.size() == newMid.size() && oldMid.size() > 1 && oldMid.first() == newMid.last() &&
      std::equal(oldMid.cbegin() + 1, oldMid.cend(), newMid.cbegin())) {
    moved.insert(oldMid.first());  // one item moved down past the others
  } else if (oldMid.size() == newMid.size() && oldMid.size() > 1 &&
             oldMid.last() == newMid.first() &&
             std::equal(oldMid.cbegin(), oldMid.cend() - 1, newMid.cbegin() + 1)) {
    moved.insert(oldMid.last());  // one item moved up
  } else {
    oneMove = false;
    old = QSet<QWidget*>(oldMid.cbegin(), oldMid.cend());
    const QSet<QWidget*> wanted(newMid.cbegin(), newMid.cend());
    for (QWidget* w : oldMid) {
      if (wanted.contains(w)) continue;
      old.remove(w);
      stackOf(w->parentWidget())->removeWidget(w);
      w->hide();
      w->setParent(nullptr);  // gone from the tree at once; freed after this turn
      w->deleteLater();
    }
    // Kept items that are already in their new order stay in their blocks untouched (their
    // sizes stay cached), so one changed card costs one card, not the list: the longest run of
    // kept items in the same order stays, the rest are moved or inserted.
    QHash<QWidget*, int> was;
    was.reserve(oldMid.size());
    for (QWidget* w : oldMid)
      if (old.contains(w)) was.insert(w, int(was.size()));
    QList<QWidget*> kept;
    for (QWidget* w : newMid)
      if (was.contains(w)) kept << w;
    const QSet<QWidget*> stay = longestInOrder(kept, was);
    for (QWidget* w : std::as_const(kept))
      if (!stay.contains(w)) moved.insert(w);
  }
  auto wasThere = [&](QWidget* w) { return oneMove || old.contains(w); };
  auto stays = [&](QWidget* w) { return wasThere(w) && !moved.contains(w); };
  for (QWidget* w : std::as_const(moved)) stackOf(w->parentWidget())->removeWidget(w);
  // An item put in goes after the item before it, in that item's block; at the end of a full
  // block it starts the next one.
  QWidget* block = nullptr;
  QWidget* lastStaying = head > 0 ? items[head - 1] : nullptr;
  int at = -1;  // the index in `block` of the item before
  for (QWidget* w : newMid) {
    if (stays(w)) {
      lastStaying = w;
      block = nullptr;
      continue;
    }
    if (!block && lastStaying) {
      block = lastStaying->parentWidget();
      at = stackOf(block)->indexOf(lastStaying);
    } else if (!block) {
      block = blocks_.isEmpty() ? newBlock(0) : blocks_.first();
      at = -1;
    }
    const widgets::StackLayout* stack = stackOf(block);
    if (at + 1 == stack->count() && stack->count() >= kBlockItems) {
      const int b = int(blocks_.indexOf(block));
      block = b + 1 < blocks_.size() && stackOf(blocks_[b + 1])->count() < kBlockItems
                  ? blocks_[b + 1]
                  : newBlock(b + 1);
      at = -1;
    }
    putInBlock(w, block, ++at);
  }
  tidyBlocks();
  // Tab follows the focus chain, which keeps the order the widgets joined the window in: an
  // item moved, or put before items already there, is linked in again after the item before
  // it. Items added at the end joined in order.
  bool stayAfter = tail > 0;
  std::vector<int> relink;
  for (int i = int(newMid.size()) - 1; i >= 0; --i) {
    if (stays(newMid[i])) {
      stayAfter = true;
      continue;
    }
    if (stayAfter || wasThere(newMid[i])) relink.push_back(int(head) + i);
  }
  for (auto it = relink.rbegin(); it != relink.rend(); ++it) linkAfterPrevious(items, *it);
  body_ = items;
  placed_ = nullptr;
  if (scrolled == 0 && anchorName.isEmpty()) return;

  QWidget* anchor = nullptr;
  if (anchorBefore && items.contains(anchorBefore)) {
    anchor = anchorBefore;
  } else if (!anchorName.isEmpty()) {
    for (QWidget* w : std::as_const(body_))
      if (w->objectName() == anchorName) anchor = w;
  }
  // Lay the new body out now, so the place can be set before anything is painted: the blocks
  // first (Qt activates only the layouts nested in the content's own, not those of its
  // widgets), then the content, which resizes the blocks that grew or shrank.
  for (QWidget* b : std::as_const(blocks_)) b->layout()->activate();
  content_->layout()->activate();
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &request);
  content_->layout()->activate();
  placed_ = anchor;
  placedY_ = anchorY;
  if (anchor) {
    place();
  } else {
    placing_ = true;
    bar->setValue(scrolled);
    placing_ = false;
  }
  if (anchor && window()->focusWidget() != focused && !focusName.isEmpty()) {
    QWidget* again =
        anchor->objectName() == focusName ? anchor : anchor->findChild<QWidget*>(focusName);
    if (again) again->setFocus(Qt::OtherFocusReason);
  }
}

namespace {

bool takesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// The widgets of `item` that Tab reaches, in the focus chain's order: the chain is followed
// from the item for as long as a few times its size, then the rest go in as made.
QWidgetList tabStopsOf(QWidget* item) {
  QWidgetList inside = item->findChildren<QWidget*>();
  QWidgetList stops;
  qsizetype wanted = takesTab(item) ? 1 : 0;
  for (QWidget* w : std::as_const(inside)) wanted += takesTab(w) ? 1 : 0;
  if (wanted == 0) return stops;
  const qsizetype bound = 4 * (inside.size() + 1);
  QWidget* w = item;
  for (qsizetype step = 0; step < bound && stops.size() < wanted; ++step) {
    if ((w == item || item->isAncestorOf(w)) && takesTab(w)) stops << w;
    w = w->nextInFocusChain();
    if (w == item) break;
  }
  if (stops.size() < wanted) {
    if (takesTab(item) && !stops.contains(item)) stops << item;
    for (QWidget* c : std::as_const(inside))
      if (takesTab(c) && !stops.contains(c)) stops << c;
  }
  return stops;
}

}  // namespace

void BrowseList::linkAfterPrevious(const QList<QWidget*>& items, int index) {
  const QWidgetList stops = tabStopsOf(items[index]);
  if (stops.isEmpty()) return;
  QWidget* previous = nullptr;
  for (int i = index - 1; i >= 0 && !previous; --i) {
    const QWidgetList before = tabStopsOf(items[i]);
    if (!before.isEmpty()) previous = before.last();
  }
  // First of the body: after the head, where the items that stay follow.
  if (!previous) previous = bodyStart_;
  for (QWidget* w : stops) {
    QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void BrowseList::place() {
  if (!placed_) return;
  placing_ = true;
  verticalScrollBar()->setValue(placed_->mapTo(content_, QPoint()).y() - placedY_);
  placing_ = false;
}

QSet<QWidget*> BrowseList::longestInOrder(const QList<QWidget*>& kept,
                                          const QHash<QWidget*, int>& was) {
  // Longest increasing run of old positions (patience sort), O(n log n).
  const int n = int(kept.size());
  std::vector<int> tails, tailAt, before(size_t(n), -1);
  for (int i = 0; i < n; ++i) {
    const int v = was.value(kept[i]);
    const auto it = std::lower_bound(tails.begin(), tails.end(), v);
    const auto at = size_t(it - tails.begin());
    if (at > 0) before[size_t(i)] = tailAt[at - 1];
    if (it == tails.end()) {
      tails.push_back(v);
      tailAt.push_back(i);
    } else {
      *it = v;
      tailAt[at] = i;
    }
  }
  QSet<QWidget*> stay;
  for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = before[size_t(i)])
    stay.insert(kept[i]);
  return stay;
}

void BrowseList::setOnRefresh(std::function<QCoro::Task<void>()> onRefresh,
                              services::Clock& clock) {
  if (!pull_) pull_ = new ui::PullToRefresh(this, std::move(onRefresh), clock);
}

}  // namespace browse

namespace browse {

QWidget* padded(QWidget* child, QMargins margins) {
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(margins);
  l->setSpacing(0);
  l->addWidget(child);
  return box;
}

QWidget* fixedHeight(QWidget* child, int height) {
  QWidget* box = padded(child, QMargins());
  box->setFixedHeight(height);
  return box;
}

}  // namespace browse
