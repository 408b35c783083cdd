/*
 * Paints a filled button whose label is laid out by the StyledText base. The scale passed to the
 * constructor fixes the options, padding and size policy once, and later decides the label's type,
 * the height and the corner radius. The label arrives separately through setLabel, which hands the
 * base a builder that turns a look into one styled span.
 */
#include "app/widgets/ink_button.h"

#include <QPainter>
#include <algorithm>

#include "platform/ui/accessibility.h"

namespace widgets {

namespace {
qreal cornerOf(InkButton::Scale scale) { return scale == InkButton::Scale::small ? 8 : 10; }
}  // namespace

InkButton::InkButton(Scale scale, QWidget* parent) : StyledText(parent), scale_(scale) {
  ui::setAccessibleRole(this, QAccessible::Button);
  setFocusPolicy(Qt::StrongFocus);
  // The same radius is used by paintBackground, so the ring and the fill keep matching only while
  // both ask cornerOf.
  setOverlayRadius(cornerOf(scale));  // the focus ring follows the corners
  if (scale == Scale::small) {
    setOptions({.maxLines = 1});
    setPadding(QMarginsF(14, 0, 14, 0));
    setFixedHeight(kSmallHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  } else {
    setOptions({.maxLines = 1, .overflow = Overflow::scaleDown, .align = Qt::AlignHCenter});
    setPadding(QMarginsF(16, 14, 16, 14));
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
}

void InkButton::setLabel(const QString& label) {
  setAccessibleName(label);
  const bool small = scale_ == Scale::small;
  // The builder holds copies of the label and scale, and reads the text colour from the look it is
  // given, so no colour is fixed here.
  setBuild([label, small](const core::Ql& q) {
    // A compact panel keeps its fixed type whatever the system text size.
    const ui::TextStyle style =
        small ? ui::TextStyle{.family = QString::fromLatin1(core::kFontFamily),
                              .pixelSize = 13,
                              .weight = 800,
                              .lineHeight = 1.2,
                              .color = q.bg}
              : ui::TextStyle{.pixelSize = 16, .weight = 700, .lineHeight = 1.3, .color = q.bg};
    return QList<Span>{{label, style}};
  });
}

int InkButton::heightForWidth(int w) const {
  if (scale_ == Scale::small) return kSmallHeight;
  // The measured text can raise the height but not take it below 50.
  return std::max(kHeight, StyledText::heightForWidth(w));
}

void InkButton::paintBackground(QPainter& p) {
  const core::Ql q = ql();
  const qreal radius = cornerOf(scale_);
  p.setPen(Qt::NoPen);
  p.setBrush(q.ink);
  p.drawRoundedRect(QRectF(rect()), radius, radius);
  if (isPressed() || hasFocus()) {
    // A veil of the page colour at 12% over the ink marks a press or focus. It repeats the same
    // rounded shape, so the corners stay clean.
    QColor veil = q.bg;
    veil.setAlphaF(0.12);
    p.setBrush(veil);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
  }
}

}  // namespace widgets
