#include "app/features/map_section/side_scroll.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace mapsection {

SideScroll::SideScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setLayoutDirection(Qt::LeftToRight);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(false);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setWidget(content);
  content->adjustSize();
}

QSize SideScroll::sizeHint() const {
  const QWidget* w = widget();
  const int content = w ? w->height() : 0;
  const int bar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->sizeHint().height() : 0;
  return {w ? w->width() : 0, content + bar};
}

QSize SideScroll::minimumSizeHint() const { return {0, sizeHint().height()}; }

bool SideScroll::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(e));
    return e->isAccepted();
  }
  return QScrollArea::viewportEvent(e);
}

void SideScroll::wheelEvent(QWheelEvent* e) {
  const QPoint angle = e->angleDelta(), pixels = e->pixelDelta();
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool sideways = std::abs(angle.x()) > std::abs(angle.y()) ||
                        std::abs(pixels.x()) > std::abs(pixels.y());
  if (!sideways && !shift) {
    e->ignore();  // the page's own scrolling takes it
    return;
  }
  QScrollBar* bar = horizontalScrollBar();
  int delta = 0;
  if (!pixels.isNull()) {
    delta = sideways ? pixels.x() : pixels.y();
  } else {
    const int notches = sideways ? angle.x() : angle.y();
    delta = notches * bar->singleStep() * 3 / 120;
  }
  bar->setValue(bar->value() - delta);
  e->accept();
}

}  // namespace mapsection
