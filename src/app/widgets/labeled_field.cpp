/*
 * Draws a label over a line edit in one of two states, both derived from labelFloats. Focus and
 * text changes run place, which shifts the text and asks for a repaint; paintEvent then works out
 * the state again, so no separate flag can fall out of step.
 */
#include "app/widgets/labeled_field.h"

#include <QPainter>

#include "app/core/theme.h"
#include "platform/ui/text_direction.h"
#include "platform/ui/text_style.h"

namespace widgets {
namespace {
constexpr int kHeight = 56;
constexpr int kInset = 13;  // the field's border and start padding
constexpr int kLift = 8;    // how far the text moves down under a floating label
}  // namespace

LabeledField::LabeledField(const QString& label, QWidget* parent)
    : QLineEdit(parent), label_(label) {
  setAccessibleName(label);
  setMinimumHeight(kHeight);
  ui::followTextDirection(this);
  // Text set from code also emits textChanged, so the label moves for it as well as for typing.
  connect(this, &QLineEdit::textChanged, this, [this] { place(); });
  place();
}

void LabeledField::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  place();
}

void LabeledField::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  place();
}

void LabeledField::place() {
  const int lift = labelFloats() ? kLift : 0;
  // With a lift of 8 the top margin is 16, and the centre of the remaining space lies 8 px lower.
  setTextMargins(0, 2 * lift, 0, 0);  // centred in what is left: moved down by `lift`
  update();
}

void LabeledField::paintEvent(QPaintEvent* e) {
  // The base paints the box and text first, so the label lands on top.
  QLineEdit::paintEvent(e);
  const core::Ql q = core::Ql::of(this);
  const bool floats = labelFloats();
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  ui::TextStyle style{.pixelSize = floats ? 12.0 : 15.0, .weight = floats ? 600 : 400};
  p.setFont(style.font());
  p.setPen(floats && hasFocus() ? q.ink : q.muted);
  const QRect area = rect().adjusted(kInset, 0, -kInset, 0);
  const Qt::Alignment h = Qt::AlignLeading;
  if (floats) {
    p.drawText(area.adjusted(0, 7, 0, 0), h | Qt::AlignTop,
               p.fontMetrics().elidedText(label_, Qt::ElideRight, area.width()));
  } else {
    p.drawText(area, h | Qt::AlignVCenter,
               p.fontMetrics().elidedText(label_, Qt::ElideRight, area.width()));
  }
}

}  // namespace widgets
