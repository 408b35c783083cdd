#include "app/features/event/event_body.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace eventpage {
namespace {

void addAll(QVBoxLayout* to, std::initializer_list<QWidget*> blocks) {
  for (QWidget* b : blocks)
    if (b) to->addWidget(b);
}

QVBoxLayout* stack(QWidget* box) {
  auto* c = new QVBoxLayout(box);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  return c;
}

}  // namespace

QList<QWidget*> EventBlocks::list() const {
  QList<QWidget*> out;
  for (QWidget* b :
       {head, track, series, latest, glance, causal, all, links, comments, nativeAd, closing})
    if (b) out << b;
  return out;
}

EventBody::EventBody(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("event-body"));
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 40);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void EventBody::setBlocks(EventBlocks blocks) {
  const QList<QWidget*> old = blocks_.list();
  blocks_ = blocks;
  const QList<QWidget*> kept = blocks_.list();
  for (QWidget* w : old) {
    if (kept.contains(w)) continue;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  wide_ = wideFor(width());
  arrange();
}

void EventBody::replaceBlock(QWidget* EventBlocks::*slot, QWidget* block) {
  QWidget* old = blocks_.*slot;
  if (old == block) return;
  if (old && block) {
    // Same place: swap inside the layout that holds the old one.
    QWidget* holder = old->parentWidget();
    if (auto* layout = holder ? qobject_cast<QBoxLayout*>(holder->layout()) : nullptr) {
      const int at = layout->indexOf(old);
      if (at >= 0) {
        layout->insertWidget(at, block);
        blocks_.*slot = block;
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        return;
      }
    }
  }
  EventBlocks next = blocks_;
  next.*slot = block;
  setBlocks(next);
}

void EventBody::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (wideFor(width()) == wide_) return;
  wide_ = wideFor(width());
  arrange();
}

void EventBody::arrange() {
  // Take the blocks out of the old arrangement before it goes.
  for (QWidget* b : blocks_.list()) b->setParent(this);
  auto* outer = static_cast<QVBoxLayout*>(layout());
  outer->setContentsMargins(0, wide_ ? 12 : 0, 0, 40);
  if (column_) {
    column_->hide();
    column_->deleteLater();
  }
  column_ = new QWidget(this);
  column_->setObjectName(QStringLiteral("event-column"));
  column_->setMaximumWidth(wide_ ? kWideMax : kNarrowMax);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  column_->setSizePolicy(policy);
  QVBoxLayout* c = stack(column_);
  const EventBlocks& b = blocks_;
  if (!wide_) {
    addAll(c, {b.head, b.track, b.series, b.latest, b.glance, b.causal, b.all, b.links, b.comments,
               b.nativeAd, b.closing});
  } else {
    addAll(c, {b.head});
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* main = new QWidget;
    main->setObjectName(QStringLiteral("event-main"));
    QVBoxLayout* m = stack(main);
    addAll(m, {b.latest, b.all, b.comments, b.nativeAd, b.closing});
    m->addStretch(1);
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("event-side"));
    side->setFixedWidth(kSideWidth);
    QVBoxLayout* s = stack(side);
    addAll(s, {b.track, b.glance, b.series, b.causal, b.links});
    s->addStretch(1);
    row->addWidget(main, 1, Qt::AlignTop);
    row->addWidget(side, 0, Qt::AlignTop);
    c->addLayout(row);
  }
  // Centred: the column grows up to its maximum, then the two blanks share what is left.
  auto* centred = new QHBoxLayout;
  centred->setContentsMargins(0, 0, 0, 0);
  centred->setSpacing(0);
  centred->addStretch(1);
  centred->addWidget(column_, 100000);
  centred->addStretch(1);
  while (QLayoutItem* item = outer->takeAt(0)) delete item;
  outer->addLayout(centred);
  outer->addStretch(1);
  for (QWidget* w : b.list()) w->show();
  column_->show();
}

}  // namespace eventpage
