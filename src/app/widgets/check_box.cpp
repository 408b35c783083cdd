#include "app/widgets/check_box.h"

#include <QPainter>

#include "app/core/theme.h"
#include "app/widgets/icon.h"
#include "app/widgets/settings_row.h"

namespace widgets {

CheckBox::CheckBox(QWidget* parent, Scale scale) : Themed(parent), scale_(scale) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

QSize CheckBox::sizeHint() const {
  if (scale_ == Scale::small) return {kSmallSize, kSmallSize};
  return {kSize + 8, kSize + 8};
}

void CheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(0.38);
  if (scale_ == Scale::small)
    paintSmall(p);
  else
    paintRegular(p);
}

void CheckBox::paintRegular(QPainter& p) {
  const core::Ql q = ql();
  const QRectF box((width() - kSize) / 2.0, (height() - kSize) / 2.0, kSize, kSize);
  if (hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(q.press());
    p.drawEllipse(box.center(), kSize * 0.9, kSize * 0.9);
  }
  if (!isChecked()) {
    p.setPen(QPen(q.muted, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    return;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(q.accent);
  p.drawRoundedRect(box, 2, 2);
  paintIcon(p, box, QStringLiteral("check"), q, IconRole::onAccent);
}

void CheckBox::paintSmall(QPainter& p) {
  const core::Ql q = ql();
  // The half-pixel inset keeps the 1 px outline sharp.
  p.setPen(QPen(q.ink, 1));
  p.setBrush(isChecked() ? QBrush(q.ink) : QBrush(Qt::NoBrush));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  if (isChecked()) paintCheckMark(p, QRectF(rect()).center(), 14, q.bg);
}

}  // namespace widgets
