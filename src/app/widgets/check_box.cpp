/*
 * Paints the check box by hand in theme colours, reading the checked, enabled and focus states at
 * each paint. The focus disc goes down first, then either the outline or the filled square with
 * its tick.
 */
#include "app/widgets/check_box.h"

#include <QPainter>

#include "app/core/theme.h"
#include "app/widgets/icon.h"

namespace widgets {

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void CheckBox::paintEvent(QPaintEvent*) {
  const core::Ql q = core::Ql::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(0.38);
  const QRectF box((width() - kSize) / 2.0, (height() - kSize) / 2.0, kSize, kSize);
  if (hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(q.press());
    p.drawEllipse(box.center(), kSize * 0.9, kSize * 0.9);
  }
  if (!isChecked()) {
    p.setPen(QPen(q.muted, 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1 because the 2 px pen straddles the path; the stroke's outer edge then matches the
    // filled square.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    return;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(q.accent);
  p.drawRoundedRect(box, 2, 2);
  paintIcon(p, box, QStringLiteral("check"), q, IconRole::onAccent);
}

}  // namespace widgets
