/*
 * Holds a set of optional block widgets and lays them out in one column or two, depending on the
 * body's own width. setBlocks() takes the blocks over and parks new ones hidden under the body.
 * settle() does the placing, and also runs when the body is shown or its width crosses the bound;
 * it has makeColumns() renew the containers first when the arrangement changes. Blocks hidden on
 * the way gather in waiting_ and are shown together at the end of settle().
 */
#include "app/features/event/event_body.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace eventpage {
namespace {

using namespace metrics;

QVBoxLayout* stack(QWidget* box) {
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  return c;
}

// Empties a column's layout (its widgets stay where they are) except for `keep`.
void clear(QLayout* l, QLayout* keep = nullptr) {
  // takeAt() detaches an item without freeing it, so it is deleted here; deleting a widget's item
  // leaves the widget alive. The nested layout given as `keep` survives detached and can be added
  // again.
  while (QLayoutItem* item = l->takeAt(0))
    if (item->layout() != keep || !keep) delete item;
}

void fill(QVBoxLayout* to, std::initializer_list<QWidget*> blocks, bool stretch,
          QList<QPointer<QWidget>>& waiting) {
  for (QWidget* b : blocks) {
    if (!b) continue;
    if (b->parentWidget() != to->parentWidget()) {
      // A block joins this column hidden and shows once all have their places.
      b->hide();
      waiting << b;
    }
    to->addWidget(b);
  }
  if (stretch) to->addStretch(1);
}

}  // namespace

QList<QWidget*> EventBlocks::list() const {
  QList<QWidget*> out;
  for (QWidget* b :
       {head, track, series, latest, glance, causal, all, links, comments, nativeAd, closing})
    if (b) out << b;
  return out;
}

EventBody::EventBody(QWidget* parent) : Themed(parent) {
  setObjectName(QStringLiteral("event-body"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, kBodyBottom);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  column_ = new QWidget(this);
  column_->setObjectName(QStringLiteral("event-column"));
  QSizePolicy columnPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  columnPolicy.setHeightForWidth(true);
  column_->setSizePolicy(columnPolicy);
  columnLayout_ = stack(column_);
  // Centred: the column grows up to its maximum, then the two blanks share what is left.
  auto* centred = new QHBoxLayout;
  centred->setContentsMargins(0, 0, 0, 0);
  centred->setSpacing(0);
  centred->addStretch(1);
  // The huge factor leaves the blanks next to nothing until the column reaches its maximum: of 900
  // pixels, a blank's share is 900 / 100002, which rounds away.
  centred->addWidget(column_, 100000);
  centred->addStretch(1);
  outer->addLayout(centred);
  outer->addStretch(1);
}

void EventBody::setBlocks(EventBlocks blocks) {
  if (blocks == blocks_ && placed_) return;
  const QList<QWidget*> kept = blocks.list();
  for (QWidget* w : blocks_.list()) {
    if (kept.contains(w)) continue;
    w->hide();
    w->setParent(nullptr);
    // Deletion waits for the event loop, so a block may be replaced from within its own tap
    // handler.
    w->deleteLater();
  }
  for (QWidget* w : kept) {
    // A new block waits hidden until it has its place.
    if (!w->parentWidget()) {
      w->hide();
      w->setParent(this);
      waiting_ << w;
    }
  }
  blocks_ = blocks;
  placed_ = false;
  settle();
}

void EventBody::replaceBlock(QWidget* EventBlocks::*slot, QWidget* block) {
  if (blocks_.*slot == block) return;
  EventBlocks next = blocks_;
  next.*slot = block;
  setBlocks(next);
}

void EventBody::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (wideFor(width()) != wide_) settle();
}

void EventBody::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  settle();
}

// The fill has to cover the whole exposed rectangle: with WA_OpaquePaintEvent set, Qt erases
// nothing beforehand.
void EventBody::paintEvent(QPaintEvent* e) { QPainter(this).fillRect(e->rect(), ql().bg); }

void EventBody::makeColumns() {
  ++arrangements_;
  // Coming from the wide arrangement, this also deletes the old row_, hence the reset of the
  // pointer.
  clear(columnLayout_);
  row_ = nullptr;
  QWidget* oldMain = main_;
  QWidget* oldSide = side_;
  main_ = side_ = nullptr;
  static_cast<QVBoxLayout*>(layout())->setContentsMargins(0, wide_ ? kBodyTopWide : 0, 0,
                                                          kBodyBottom);
  column_->setMaximumWidth(wide_ ? kWideColumnMax : kNarrowColumnMax);
  if (wide_) {
    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    main_ = new QWidget(column_);
    main_->setObjectName(QStringLiteral("event-main"));
    stack(main_);
    side_ = new QWidget(column_);
    side_->setObjectName(QStringLiteral("event-side"));
    side_->setFixedWidth(kSideColumnWidth);
    stack(side_);
    row_->addWidget(main_, 1, Qt::AlignTop);
    row_->addWidget(side_, 0, Qt::AlignTop);
  }
  // The blocks leave the old columns before those go.
  for (QWidget* old : {oldMain, oldSide}) {
    if (!old) continue;
    // A widget deletes its children with it, so a block left in an old column would be lost along
    // with its state.
    for (QWidget* b : blocks_.list())
      if (b->parentWidget() == old) {
        b->hide();
        b->setParent(column_);
        waiting_ << b;
      }
    old->deleteLater();
  }
}

void EventBody::settle() {
  // Until the body is shown its width is not the one it will have: nothing is placed.
  if (!isVisible()) return;
  const bool wide = wideFor(width());
  if (placed_ && wide == wide_) return;
  // wide_ starts out false, so a first narrow placement shows no change of width class; the zero
  // count still gets the margins and the column's maximum set.
  if (wide != wide_ || arrangements_ == 0) {
    wide_ = wide;
    makeColumns();
  }
  const EventBlocks& b = blocks_;
  if (!wide_) {
    clear(columnLayout_);
    fill(columnLayout_,
         {b.head, b.track, b.series, b.latest, b.glance, b.causal, b.all, b.links, b.comments,
          b.nativeAd, b.closing},
         false, waiting_);
  } else {
    // On a later placement row_ already sits in this layout. It is kept, with main_ and side_ in
    // it, and goes back in below the head.
    clear(columnLayout_, row_);
    fill(columnLayout_, {b.head}, false, waiting_);
    columnLayout_->addLayout(row_);
    auto* m = static_cast<QVBoxLayout*>(main_->layout());
    auto* s = static_cast<QVBoxLayout*>(side_->layout());
    clear(m);
    clear(s);
    fill(m, {b.latest, b.all, b.comments, b.nativeAd, b.closing}, true, waiting_);
    fill(s, {b.track, b.glance, b.series, b.causal, b.links}, true, waiting_);
  }
  placed_ = true;
  // The list is emptied before the first show(), so a nested settle() starts with a fresh one. A
  // block may be listed twice, which is harmless, and one deleted meanwhile reads as null.
  for (const QPointer<QWidget>& w : std::exchange(waiting_, {}))
    if (w) w->show();
  if (main_) main_->show();
  if (side_) side_->show();
}

}  // namespace eventpage
