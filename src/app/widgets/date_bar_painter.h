#pragma once
// The bar of a date line: a start dot, then by status a solid bar end (concluded), a dashed
// fade into a hollow ring (dormant), or a line into a ring and three dots (ongoing).
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace widgets {

struct DateBarColors {
  QColor line;  // start dot and line
  QColor end;   // ring and dots of a not dormant event
  QColor fade;  // dashes and ring of a dormant event
  friend bool operator==(const DateBarColors&, const DateBarColors&) = default;
};

// One drawn primitive: a filled disc, a line of a width, a filled rectangle or a ring.
struct BarMark {
  enum Kind { disc, line, rect, ring } kind;
  QPointF a;       // centre (disc, ring), start (line) or top left (rect)
  QPointF b;       // end (line) or bottom right (rect)
  qreal size = 0;  // radius (disc, ring) or stroke width (line, and the ring's outline)
  qreal stroke = 0;
  QColor color;
};

class DateBarPainter {
 public:
  DateBarPainter(QString status, bool large, DateBarColors colors)
      : status_(std::move(status)), large_(large), colors_(colors) {}

  QList<BarMark> marks(QSizeF canvas) const;
  void paint(QPainter& p, QSizeF canvas) const;
  bool shouldRepaint(const DateBarPainter& old) const;

 private:
  QString status_;
  bool large_;
  DateBarColors colors_;
};

}  // namespace widgets
