#pragma once
// A painted box: fill, rounded corners, a border and one soft shadow.
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace ui {

struct BoxDecoration {
  QColor fill;  // invalid or transparent: no fill
  qreal radius = 0;
  QColor borderColor;  // used when borderWidth > 0
  qreal borderWidth = 0;
  QColor shadowColor;  // used when valid and not fully transparent
  QPointF shadowOffset;
  qreal shadowBlur = 0;

  // Paints shadow, fill and border inside rect (the border lies on the inner side).
  void paint(QPainter& p, const QRectF& rect) const;
  // The rounded outline of rect, for clipping content to the box.
  QPainterPath shape(const QRectF& rect) const;

  friend bool operator==(const BoxDecoration&, const BoxDecoration&) = default;
};

}  // namespace ui
