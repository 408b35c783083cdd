/*
 * Lays an overlay over a card to make its square-cornered children look rounded. The event filter
 * on the card keeps the overlay at the card's size and on top of its siblings, setBox() supplies
 * the shape, and painting covers just the corners and the border.
 */
#include "app/widgets/round_clip.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/core/theme.h"
#include "platform/ui/box_strip.h"

namespace widgets {

RoundClip::RoundClip(QWidget* card) : QWidget(card) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  card->installEventFilter(this);
  setGeometry(card->rect());
  raise();
}

void RoundClip::setBox(QRectF box, ui::BoxDecoration decoration) {
  box_ = box;
  decoration_ = decoration;
  update();
}

bool RoundClip::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parent()) {
    if (e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // A child added later would otherwise lie above the overlay and show its square corners.
    if (e->type() == QEvent::ChildAdded) raise();
  }
  return false;
}

void RoundClip::paintEvent(QPaintEvent* e) {
  if (box_.isEmpty() || decoration_.radius <= 0) return;
  // Cut to the exposed strip: the corners and border of a tall card's far ends are not drawn.
  const QRectF box = ui::cutToStrip(decoration_, box_, e->rect());
  if (box.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Only the four corner squares can hold content outside the rounded shape.
  const qreal r = decoration_.radius;
  // For a 200 by 100 box at the origin with radius 16, the squares start at (0, 0), (184, 0), (0,
  // 84) and (184, 84); taking the rounded shape away leaves four slivers.
  QPainterPath corners;
  for (const QPointF& c : {box.topLeft(), box.topRight() - QPointF(r, 0),
                           box.bottomLeft() - QPointF(0, r), box.bottomRight() - QPointF(r, r)})
    corners.addRect(QRectF(c, QSizeF(r, r)));
  const QPainterPath outside = corners.subtracted(decoration_.shape(box));
  p.fillPath(outside, core::Ql::of(this).bg);
  // Only the radius and border are copied: a fill would cover the children, since this widget lies
  // above them.
  ui::BoxDecoration border;
  border.radius = decoration_.radius;
  border.borderColor = decoration_.borderColor;
  border.borderWidth = decoration_.borderWidth;
  ui::paintStrip(border, p, box, e->rect(), Qt::transparent);
}

}  // namespace widgets
