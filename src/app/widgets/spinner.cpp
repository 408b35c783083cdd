/*
 * Turns an arc by a fixed step on a timer that runs while the widget is shown. With reduced motion
 * the timer never starts and the arc stays at its current angle.
 */
#include "app/widgets/spinner.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/core/theme.h"
#include "platform/ui/reduced_motion.h"

namespace widgets {

Spinner::Spinner(int size, QWidget* parent, const SpinnerStyle& st)
    : QWidget(parent), size_(size), st_(st) {
  setObjectName(QStringLiteral("spinner"));
  setFixedSize(size, size);
  setAccessibleName(QStringLiteral("progress"));
  timer_.setInterval(st_.frameMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // With the default style a turn takes 360 / 8 = 45 frames of 16 ms, about 0.72 s.
    angle_ = (angle_ + st_.degreesPerFrame) % 360;
    update();
  });
}

void Spinner::showEvent(QShowEvent*) {
  if (!ui::reducedMotion()) timer_.start();
}
void Spinner::hideEvent(QHideEvent*) { timer_.stop(); }

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Size 24 gives a stroke of 2.4; size 10 would give 1 and is raised to 2.
  const qreal w = std::max(st_.minStroke, size_ / 10.0);
  QPen pen(core::Ql::of(this).ink, w, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  // Inset by a full stroke, so the half that falls outside the arc's path is not cut off.
  const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
  // Qt counts positive angles counter-clockwise, so the minus makes the spinner turn clockwise.
  p.drawArc(r, -angle_ * 16, st_.arcDegrees * 16);  // Qt angles are in 1/16 degree
}

QWidget* centredSpinner(int above, int below, int size) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("spinner-row"));
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, above, 0, below);
  l->addStretch();
  l->addWidget(new Spinner(size));
  l->addStretch();
  return row;
}

}  // namespace widgets
