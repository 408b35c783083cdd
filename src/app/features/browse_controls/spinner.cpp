/*
 * Draws a three-quarter ring that a timer turns while the widget is shown. The timer follows the
 * show and hide events, so a hidden spinner causes no wake-ups.
 */
#include "app/features/browse_controls/spinner.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/core/theme.h"
#include "platform/ui/reduced_motion.h"

namespace browse {

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), size_(size) {
  setObjectName(QStringLiteral("spinner"));
  setFixedSize(size, size);
  setAccessibleName(QStringLiteral("progress"));
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 8) % 360;
    update();
  });
}

void Spinner::showEvent(QShowEvent*) {
  // The motion setting is read on each showing, not once at construction.
  if (!ui::reducedMotion()) timer_.start();
}
void Spinner::hideEvent(QHideEvent*) { timer_.stop(); }

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A tenth of the size but at least 2 px: 24 gives 2.4 and 16 gives 2.
  const qreal w = std::max(2.0, size_ / 10.0);
  QPen pen(core::Ql::of(this).ink, w, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  // Inset by the pen width, so the stroke stays inside the widget.
  const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
  p.drawArc(r, -angle_ * 16, 270 * 16);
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

}  // namespace browse
