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

  // Paints shadow, fill and border inside rect (the border lies on the inner side). A box on
  // whole device pixels is put together from a small picture of its corners and edges, drawn
  // once per look and scale on this thread: drawing its outline anew costs a card's paint
  // several path fills, each handed to Qt's thread pool once it spans a hundred rows.
  void paint(QPainter& p, const QRectF& rect) const;
  // The same box drawn layer by layer as paths, always.
  void paintLayers(QPainter& p, const QRectF& rect) const;
  // The rounded outline of rect, for clipping content to the box.
  QPainterPath shape(const QRectF& rect) const;

  friend bool operator==(const BoxDecoration&, const BoxDecoration&) = default;
};

}  // namespace ui
