/*
 * Draws an event's status as one small mark. paintEvent() asks markOf() for the shape and colour
 * through mark(), so the mapping can be read without painting.
 */
#include "app/widgets/status_dot.h"

#include <QPainter>

namespace widgets {

StatusDot::StatusDot(QString status, QWidget* parent) : Themed(parent), status_(std::move(status)) {
  setFixedSize(kSize, kSize);
}

StatusDot::Mark StatusDot::markOf(const QString& status, const core::Ql& ql) {
  if (status == QLatin1String("concluded")) return {Shape::square, ql.muted};
  if (status == QLatin1String("dormant")) return {Shape::ring, ql.muted};
  return {Shape::disc, ql.ink};
}

void StatusDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Mark m = mark();
  const QRectF r(0, 0, kSize, kSize);
  switch (m.shape) {
    case Shape::square:
      p.fillRect(r, m.color);
      break;
    case Shape::ring:
      p.setPen(QPen(m.color, 1.4));
      // The pen is centred on its path, so an inset of half of 1.4 puts the ring's outer edge
      // exactly on the 7 px box instead of being clipped.
      p.drawEllipse(r.adjusted(0.7, 0.7, -0.7, -0.7));
      break;
    case Shape::disc:
      p.setPen(Qt::NoPen);
      p.setBrush(m.color);
      p.drawEllipse(r);
      break;
  }
}

}  // namespace widgets
