/*
 * Paints a switch and passes clicks on as requests. The checked state of the button base is the
 * only state: setOn() changes it, paintEvent() reads it, and a click merely calls the callback
 * with the opposite value.
 */
#include "app/widgets/switch.h"

#include <QPainter>

#include "app/core/theme.h"

namespace widgets {

Switch::Switch(bool on, std::function<void(bool)> onChange, QWidget* parent)
    : Themed(parent), onChange_(std::move(onChange)) {
  setCheckable(true);
  setChecked(on);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(sizeHint());
}

// The owner moves the switch; a click only asks.
void Switch::nextCheckState() {
  // The base class would toggle the checked state here; leaving that out keeps the switch still
  // until setOn() is called.
  if (onChange_) onChange_(!isChecked());
}

void Switch::paintEvent(QPaintEvent*) {
  const core::Ql q = ql();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(0.38);
  // The widget is 50 x 36, so the track has 4 px free at the sides. The focus ring needs just
  // that: 3 px out plus half of its 2 px pen.
  const QRectF track((width() - kWidth) / 2.0, (height() - kHeight) / 2.0, kWidth, kHeight);
  const qreal r = kHeight / 2.0;
  if (hasFocus()) {
    p.setPen(QPen(q.accent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track.adjusted(-3, -3, 3, 3), r + 3, r + 3);
  }
  const bool on = isChecked();
  p.setPen(on ? Qt::NoPen : QPen(q.muted, 1.5));
  p.setBrush(on ? q.accent : q.sunken);
  p.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), r, r);
  // The thumb is 18 px across when on and 14 px when off.
  const qreal d = on ? kHeight - 6 : kHeight - 10;
  // The thumb sits at the end in the reading direction when on.
  const bool atEnd = on != (layoutDirection() == Qt::RightToLeft);
  const qreal cx = atEnd ? track.right() - r : track.left() + r;
  p.setPen(Qt::NoPen);
  p.setBrush(on ? q.onAccent : q.muted);
  p.drawEllipse(QPointF(cx, track.center().y()), d / 2, d / 2);
}

}  // namespace widgets
