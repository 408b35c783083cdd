/*
 * Turns a status and a canvas size into a list of simple marks and draws them in list order.
 * marks() does all the geometry without a painter, so positions can be checked without drawing;
 * paint() only maps each mark to a painter call. A status other than concluded or dormant gets the
 * ongoing look.
 */
#include "app/widgets/date_bar_painter.h"

#include <QPainter>
#include <algorithm>

namespace widgets {

QList<BarMark> DateBarPainter::marks(QSizeF canvas) const {
  const qreal W = canvas.width(), y = canvas.height() / 2;
  const qreal r = large_ ? 4.5 : 3.5, s = large_ ? 2 : 1.5;
  QList<BarMark> out;
  out.append({BarMark::disc, {r, y}, {}, r, 0, colors_.line});
  if (status_ == QLatin1String("concluded")) {
    out.append({BarMark::line, {2 * r, y}, {W - 4, y}, s, 0, colors_.line});
    out.append({BarMark::rect, {W - 4, y - 6.5}, {W, y + 6.5}, 0, 0, colors_.line});
    return out;
  }
  const bool dormant = status_ == QLatin1String("dormant");
  // t is the room kept at the right for the three dots, d the ring's outer radius, e its centre
  // and q its left edge. Large and ongoing on a width of 64: e = 64 - 15 - 7 = 42 and q = 35, so
  // the line runs from 9 to 35.
  const qreal t = dormant ? 0 : (large_ ? 15 : 12);
  const qreal d = large_ ? 7 : 5.5;
  const qreal e = W - t - d, q = e - d;
  if (dormant) {
    for (qreal x = 2 * r + 1; x < q; x += 5)
      out.append({BarMark::line, {x, y}, {std::min(x + 2.5, q), y}, s, 0, colors_.fade});
  } else {
    out.append({BarMark::line, {2 * r, y}, {q, y}, s, 0, colors_.line});
  }
  const QColor ring = dormant ? colors_.fade : colors_.end;
  // The stroke of 2.5 reaches 1.25 past the path, so a radius of d - 1.25 makes the outer edge
  // exactly d.
  out.append({BarMark::ring, {e, y}, {}, d - 1.25, 2.5, ring});
  if (t > 0) {
    const qreal step = large_ ? 4.2 : 3.4, dot = large_ ? 1.3 : 1.1;
    for (int i = 0; i < 3; ++i)
      out.append({BarMark::disc, {e + d + 3 + i * step, y}, {}, dot, 0, ring});
  }
  return out;
}

void DateBarPainter::paint(QPainter& p, QSizeF canvas) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const BarMark& m : marks(canvas)) {
    switch (m.kind) {
      case BarMark::disc:
        p.setPen(Qt::NoPen);
        p.setBrush(m.color);
        p.drawEllipse(m.a, m.size, m.size);
        break;
      case BarMark::line:
        // Flat caps end a line exactly at its points; Qt's default square cap would lengthen each
        // dash and run into the ring.
        p.setPen(QPen(m.color, m.size, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(m.a, m.b);
        break;
      case BarMark::rect:
        p.fillRect(QRectF(m.a, m.b), m.color);
        break;
      case BarMark::ring:
        p.setPen(QPen(m.color, m.stroke));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m.a, m.size, m.size);
        break;
    }
  }
  p.restore();
}

bool DateBarPainter::shouldRepaint(const DateBarPainter& old) const {
  return old.status_ != status_ || old.large_ != large_ || old.colors_ != colors_;
}

}  // namespace widgets
