/*
 * Wraps one content widget at its own size in an area that scrolls only sideways. Size changes of
 * the content and of the area itself both end in updateGeometry(), so the surrounding layout asks
 * sizeHint() again. Wheel events go from the viewport straight to wheelEvent(), which either moves
 * the horizontal bar or sends a copy to the nearest scroll area among the parents.
 */
#include "app/features/map_section/side_scroll.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace mapsection {

SideScroll::SideScroll(QWidget* content, bool leftToRight, QWidget* parent) : QScrollArea(parent) {
  if (leftToRight) setLayoutDirection(Qt::LeftToRight);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(false);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setWidget(content);
  content->adjustSize();
  content->installEventFilter(this);
}

bool SideScroll::eventFilter(QObject* watched, QEvent* e) {
  // The content sets its own size (a new view, a new width): the area follows its height.
  if (watched == widget() && e->type() == QEvent::Resize) updateGeometry();
  return QScrollArea::eventFilter(watched, e);
}

void SideScroll::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  updateGeometry();  // the bar shows only while the content is wider
}

QSize SideScroll::sizeHint() const {
  const QWidget* w = widget();
  const QSize content = w ? w->size().expandedTo(w->sizeHint()) : QSize();
  // Room for the bar is added only when the area has a width and the content exceeds it: content
  // 900 wide asks for the bar's height too in an area of 600, but not in one of 1000.
  const bool bar = horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && width() > 0 &&
                   content.width() > width();
  return {content.width(),
          content.height() + (bar ? horizontalScrollBar()->sizeHint().height() : 0)};
}

// Zero width lets a layout make the area narrower than its content, while the height is kept
// because there is no vertical bar to reach a cut part.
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
  const bool sideways =
      std::abs(angle.x()) > std::abs(angle.y()) || std::abs(pixels.x()) > std::abs(pixels.y());
  if (!sideways && !shift) {
    // The page's own scrolling takes it. Qt passes only spontaneous wheels on to the
    // parents, so it is handed to the scroll area around this one.
    QAbstractScrollArea* page = nullptr;
    for (QWidget* w = parentWidget(); w && !page; w = w->parentWidget())
      page = qobject_cast<QAbstractScrollArea*>(w);
    if (!page) {
      e->ignore();
      return;
    }
    QWidget* target = page->viewport();
    const QPointF at = target->mapFromGlobal(e->globalPosition());
    QWheelEvent passed(at, e->globalPosition(), pixels, angle, e->buttons(), e->modifiers(),
                       e->phase(), e->inverted(), e->source());
    QCoreApplication::sendEvent(target, &passed);
    e->setAccepted(passed.isAccepted());
    return;
  }
  QScrollBar* bar = horizontalScrollBar();
  int delta = 0;
  if (!pixels.isNull()) {
    delta = sideways ? pixels.x() : pixels.y();
  } else {
    const int notches = sideways ? angle.x() : angle.y();
    // A usual wheel notch is 120 units, so with a single step of 20 one notch gives 120 * 20 * 3 /
    // 120 = 60 pixels.
    delta = notches * bar->singleStep() * 3 / 120;
  }
  bar->setValue(bar->value() - delta);
  e->accept();
}

}  // namespace mapsection
