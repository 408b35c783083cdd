#include "platform/ui/box_decoration.h"

#include <QPainter>

namespace ui {

QPainterPath BoxDecoration::shape(const QRectF& rect) const {
  QPainterPath path;
  if (radius > 0) {
    path.addRoundedRect(rect, radius, radius);
  } else {
    path.addRect(rect);
  }
  return path;
}

void BoxDecoration::paint(QPainter& p, const QRectF& rect) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (shadowColor.isValid() && shadowColor.alpha() > 0) {
    // A blur is approximated by a few widening layers that share the shadow's alpha.
    const int steps = std::max(1, int(std::ceil(shadowBlur)));
    QColor layer = shadowColor;
    layer.setAlphaF(shadowColor.alphaF() / steps);
    for (int i = 0; i < steps; ++i) {
      const qreal grow = shadowBlur <= 0 ? 0 : shadowBlur * (i + 0.5) / steps - shadowBlur / 2;
      const QRectF r = rect.translated(shadowOffset).adjusted(-grow, -grow, grow, grow);
      p.setBrush(layer);
      p.drawRoundedRect(r, radius + grow, radius + grow);
    }
  }
  if (fill.isValid() && fill.alpha() > 0) {
    p.setBrush(fill);
    p.drawPath(shape(rect));
  }
  if (borderWidth > 0 && borderColor.isValid() && borderColor.alpha() > 0) {
    const qreal h = borderWidth / 2;
    QPen pen(borderColor, borderWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal r = std::max<qreal>(0, radius - h);
    p.drawRoundedRect(rect.adjusted(h, h, -h, -h), r, r);
  }
  p.restore();
}

}  // namespace ui
