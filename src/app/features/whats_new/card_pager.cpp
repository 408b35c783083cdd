/*
 * Draws its pages side by side around position_, a fractional page number, while page_ holds the
 * whole page shown or being turned to. A drag writes position_ directly; releasing it, the wheel
 * and the arrow keys pick a target for animateToPage, whose animation moves position_ and so
 * re-places the pages. page_ and pageChanged move when a turn starts, not when it ends.
 */
#include "app/features/whats_new/card_pager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include "platform/ui/reduced_motion.h"

namespace whatsnew {
namespace {
constexpr qreal kWheelStep = 120;   // one notch, or that much touchpad travel
constexpr qreal kFlingShare = 0.2;  // a drag past a fifth of a page turns it
}  // namespace

CardPager::CardPager(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("whats-new-pages"));
  setFocusPolicy(Qt::StrongFocus);
  anim_.setDuration(kPageMs);
  anim_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&anim_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setPosition(v.toReal()); });
}

void CardPager::addPage(QWidget* page) {
  page->setParent(this);
  pages_.append(page);
  page->show();
  place();
}

// With no pages the upper bound is held at 0, as std::clamp needs a high limit not below the low
// one.
int CardPager::clamp(int index) const { return std::clamp(index, 0, std::max(0, count() - 1)); }

void CardPager::setPage(int index) {
  if (index == page_) return;
  page_ = index;
  emit pageChanged(index);
}

void CardPager::jumpToPage(int index) {
  anim_.stop();
  index = clamp(index);
  setPosition(index);
  setPage(index);
}

void CardPager::animateToPage(int index) {
  index = clamp(index);
  if (ui::reducedMotion()) {
    jumpToPage(index);
    return;
  }
  anim_.stop();
  // Starting from the drawn position lets a turn begun during another carry on without a jump.
  // Both ends are qreal because QVariantAnimation interpolates only between values of one type.
  anim_.setStartValue(position_);
  anim_.setEndValue(qreal(index));
  setPage(index);
  anim_.start();
}

void CardPager::setPosition(qreal position) {
  position_ = position;
  place();
}

void CardPager::place() {
  const int w = width();
  for (int i = 0; i < pages_.size(); ++i) {
    const qreal offset = (i - position_) * w;
    // At width 400 and position 0.25, page 0 sits at x = -100 and page 1 at 300; right to left
    // they sit at 100 and -300. Page 2 is 1.75 pages away and is hidden.
    const int x = int(std::lround(rtl() ? -offset : offset));
    pages_[i]->setGeometry(x, 0, w, height());
    pages_[i]->setVisible(std::abs(i - position_) < 1.0);
  }
}

void CardPager::resizeEvent(QResizeEvent*) { place(); }

void CardPager::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  anim_.stop();
  dragging_ = true;
  dragStartX_ = e->position().x();
  dragStartPos_ = position_;
}

void CardPager::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_ || width() <= 0) return;
  qreal dx = (e->position().x() - dragStartX_) / width();
  if (rtl()) dx = -dx;
  setPosition(std::clamp(dragStartPos_ - dx, 0.0, qreal(std::max(0, count() - 1))));
}

void CardPager::mouseReleaseEvent(QMouseEvent*) {
  if (!dragging_) return;
  dragging_ = false;
  // Counted from where the drag began: dragging 100 px left on a 400 px page moves 1.25 - 1 =
  // 0.25, past the fifth, so page 1 turns to 2. A shorter drag settles back on the starting page.
  const qreal moved = position_ - dragStartPos_;
  int target = int(std::lround(dragStartPos_));
  if (moved > kFlingShare)
    target += 1;
  else if (moved < -kFlingShare)
    target -= 1;
  animateToPage(target);
}

void CardPager::wheelEvent(QWheelEvent* e) {
  const QPoint d = e->angleDelta();
  // Horizontal travel when there is some, else the vertical wheel.
  qreal delta = d.x() != 0 ? -d.x() : -d.y();
  if (rtl() && d.x() != 0) delta = -delta;
  // Small touchpad deltas add up: 50, 50 and 50 reach 150 and turn one page, and the extra 30 is
  // dropped.
  wheelAccum_ += delta;
  if (std::abs(wheelAccum_) >= kWheelStep) {
    animateToPage(page_ + (wheelAccum_ > 0 ? 1 : -1));
    wheelAccum_ = 0;
  }
  e->accept();
}

void CardPager::keyPressEvent(QKeyEvent* e) {
  const int forward = rtl() ? Qt::Key_Left : Qt::Key_Right;
  const int back = rtl() ? Qt::Key_Right : Qt::Key_Left;
  if (e->key() == forward)
    animateToPage(page_ + 1);
  else if (e->key() == back)
    animateToPage(page_ - 1);
  else
    QWidget::keyPressEvent(e);
}

}  // namespace whatsnew

#include "moc_card_pager.cpp"
