/*
 * Paints three dots around the widget's centre, scaled from one size, with the tap target's
 * overlay on top.
 */
#include "app/widgets/more_button.h"

#include <QPainter>

namespace widgets {

MoreButton::MoreButton(int dots, const QString& label, QWidget* parent)
    : Themed(parent), dots_(dots) {
  setFixedSize(dots + 10, dots + 10);
  setOverlayRadius(-1);
  setToolTip(label);
  setAccessibleName(label);
}

void MoreButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ql().muted);
  const QPointF c = QRectF(rect()).center();
  // With dots_ at 18 the widget is 28 px wide and the dot centres lie at 9, 14 and 19.
  const qreal r = dots_ / 11.0, gap = dots_ / 3.6;
  for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(c.x() + i * gap, c.y()), r, r);
  paintOverlay(p);
}

}  // namespace widgets
