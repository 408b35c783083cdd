/*
 * Stacks child widgets on one card, with dividers painted into the gaps of the column. The
 * dividers are not widgets: their places are worked out from the children's geometry at each
 * paint. The clip is given the card's box again on every resize and theme change, as it depends on
 * both.
 */
#include "app/widgets/glass_group.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/widgets/round_clip.h"
#include "platform/ui/box_strip.h"

namespace widgets {
namespace {
constexpr int kMargin = 12, kIndent = 16;
}

GlassGroup::GlassGroup(const QList<QWidget*>& children, QWidget* parent) : Themed(parent) {
  column_ = new QVBoxLayout(this);
  // The extra pixel keeps the children just inside the card's edge.
  column_->setContentsMargins(kMargin + 1, 1, kMargin + 1, 1);
  column_->setSpacing(1);  // the dividers sit in the gaps
  for (QWidget* child : children) addChild(child);
  clip_ = new RoundClip(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void GlassGroup::addChild(QWidget* child) {
  column_->addWidget(child);
  update();
}

QRectF GlassGroup::cardRect() const { return QRectF(rect()).adjusted(kMargin, 0, -kMargin, 0); }

QList<QRectF> GlassGroup::dividerRects() const {
  QList<QRectF> out;
  const QRectF card = cardRect();
  QWidget* previous = nullptr;
  for (int i = 0; i < column_->count(); ++i) {
    QWidget* w = column_->itemAt(i)->widget();
    // Hidden children are passed over, so each divider lies between two shown ones and none
    // follows the last.
    if (!w || w->isHidden()) continue;
    if (previous) {
      // QRect::bottom() is the last row inside the child: one at y = 1 and 40 high has bottom 40,
      // so the divider goes at 41.
      const qreal y = previous->geometry().bottom() + 1;
      out.append(QRectF(card.left() + kIndent, y, card.width() - 2 * kIndent, 1));
    }
    previous = w;
  }
  return out;
}

void GlassGroup::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const core::Ql q = ql();
  ui::paintStrip(core::cardDecoration(q, {.panel = true}), p, cardRect(), e->rect());
  for (const QRectF& r : dividerRects()) p.fillRect(r, q.line);
}

void GlassGroup::resizeEvent(QResizeEvent*) {
  clip_->setBox(cardRect(), core::cardDecoration(ql(), {.panel = true}));
}

void GlassGroup::themeChanged() {
  clip_->setBox(cardRect(), core::cardDecoration(ql(), {.panel = true}));
  Themed::themeChanged();
}

}  // namespace widgets
