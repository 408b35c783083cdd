/*
 * Paints a row of dots in which the previous dot shrinks while the current one grows. setCurrent
 * records the pair and restarts t_ from 0 to 1, and each animation step repaints; paintEvent takes
 * every width from dotWidth and derives the ink's strength from it, so size and colour stay in
 * step.
 */
#include "app/features/whats_new/page_dots.h"

#include <QPainter>

#include "app/features/whats_new/whats_new_style.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/reduced_motion.h"

namespace whatsnew {
using namespace metrics;

PageDots::PageDots(int count, QWidget* parent) : Themed(parent), widths_(std::max(0, count)) {
  setObjectName(QStringLiteral("whats-new-dots"));
  ui::setAccessibleRole(this, QAccessible::StaticText);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(kHeight) + kDotsPaddingY);
  anim_.setDuration(kDotMs);
  anim_.setStartValue(0.0);
  anim_.setEndValue(1.0);
  connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    t_ = v.toReal();
    update();
  });
  updateLabel();
}

void PageDots::updateLabel() {
  setAccessibleName(QString::number(current_ + 1) + QStringLiteral(" / ") +
                    QString::number(count()));
}

void PageDots::setCurrent(int index) {
  if (index == current_) return;
  anim_.stop();
  previous_ = current_;
  current_ = index;
  updateLabel();
  // Without the animation nothing else would move t_ or repaint, so the end state is set here.
  if (ui::reducedMotion()) {
    t_ = 1;
    update();
    return;
  }
  t_ = 0;
  anim_.start();
}

// Halfway, at t_ = 0.5, the old and new dots are both 12 wide; a dot that is neither stays at 6.
// What one loses the other gains, so the centred row does not shift.
qreal PageDots::dotWidth(int i) const {
  const qreal was = i == previous_ ? kWide : kNarrow;
  const qreal now = i == current_ ? kWide : kNarrow;
  return was + (now - was) * t_;
}

QSize PageDots::sizeHint() const {
  return {int(count() * (kNarrow + 2 * kGap) + kWide), int(kHeight) + kDotsPaddingY};
}

void PageDots::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  qreal total = 0;
  for (int i = 0; i < count(); ++i) total += dotWidth(i) + 2 * kGap;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  qreal x = (width() - total) / 2;
  const qreal y = (height() - kHeight) / 2;
  for (int k = 0; k < count(); ++k) {
    // k runs over places from the left and i is the dot drawn there, so right to left dot 0 comes
    // out rightmost.
    const int i = rtl ? count() - 1 - k : k;
    const qreal w = dotWidth(i);
    // Emphasis follows the width: full ink when wide, ink at 22 % when narrow.
    const qreal share = (w - kNarrow) / (kWide - kNarrow);
    QColor c = q.ink;
    c.setAlphaF(0.22 + 0.78 * share);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(x + kGap, y, w, kHeight), kDotCornerRadius, kDotCornerRadius);
    x += w + 2 * kGap;
  }
}

}  // namespace whatsnew
