#pragma once
// Counts the height of what a widget paints, frame by frame: a scroll that repaints only what it
// exposes paints a strip, not the whole viewport.
#include <QEvent>
#include <QObject>
#include <QPaintEvent>

class PaintedHeight : public QObject {
 public:
  qint64 rows = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      rows += static_cast<QPaintEvent*>(e)->region().boundingRect().height();
    return false;
  }
};
