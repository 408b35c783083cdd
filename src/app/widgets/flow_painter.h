#pragma once
// Bars of records per period on a W x H canvas: one slot per bin, bars standing on the
// bottom edge, the bin of the last record in full ink.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include "app/data/flow.h"

class QPainter;

namespace widgets {

struct FlowColors {
  QColor empty;  // bins without records
  QColor bar;
  QColor last;  // the bin of the last record
  friend bool operator==(const FlowColors&, const FlowColors&) = default;
};

struct FlowBar {
  QRectF rect;
  QColor color;
};

class FlowPainter {
 public:
  FlowPainter(data::EventFlow flow, FlowColors colors) : flow_(std::move(flow)), colors_(colors) {}

  QList<FlowBar> bars(QSizeF canvas) const;
  void paint(QPainter& p, QSizeF canvas) const;
  // Repaint when the flow or the colours differ.
  bool shouldRepaint(const FlowPainter& old) const;

 private:
  data::EventFlow flow_;
  FlowColors colors_;
};

}  // namespace widgets
