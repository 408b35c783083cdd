/*
 * Builds a button on top of the styled text: the constructor installs a build function that yields
 * the label's spans, and the overrides add minimum sizes and the painted background. The build
 * function reads the label and the enabled state when it runs, so a change to either must be
 * followed by refresh().
 */
#include "app/widgets/button.h"

#include <QEvent>
#include <QPainter>

#include "platform/ui/accessibility.h"

namespace widgets {

Button::Button(QString label, ButtonKind kind, std::function<void()> onTap, QString icon,
               int maxLines, QWidget* parent, const ButtonStyle& st)
    : StyledText(parent), label_(std::move(label)), kind_(kind), st_(st) {
  setPadding(kind == ButtonKind::text ? st_.textPadding : st_.padding);
  setOptions({.maxLines = maxLines, .overflow = Overflow::scaleDown, .align = Qt::AlignHCenter});
  ui::setAccessibleRole(this, QAccessible::Button);
  setAccessibleName(label_);
  setOnTap(std::move(onTap));
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // Captures this rather than the label, so a later setLabel shows up in the next build.
  setBuild([this, icon](const core::Ql& ql) {
    ui::TextStyle s = kind_ == ButtonKind::filled     ? st_.filledLabel
                      : kind_ == ButtonKind::outlined ? st_.outlinedLabel
                                                      : st_.textLabel;
    // A colour in the page's style (an error-coloured Delete) wins over the kind's own.
    if (!s.color) s.color = kind_ == ButtonKind::filled ? ql.onAccent : ql.ink;
    // Comes after the colour choice, so a disabled button is muted even when its style sets a
    // colour.
    if (!isEnabled()) s.color = ql.muted;
    s.lineHeight = st_.lineHeight;
    QList<Span> spans;
    // The icon and its space are a separate span to keep the text kind's underline off them.
    if (!icon.isEmpty()) spans.append({icon + QLatin1Char(' '), s.withUnderline(false)});
    spans.append({label_, s});
    return spans;
  });
}

void Button::setLabel(QString label) {
  if (label == label_) return;
  label_ = std::move(label);
  setAccessibleName(label_);
  refresh();
}

int Button::minHeight() const {
  return kind_ == ButtonKind::text ? st_.textMinHeight : st_.minHeight;
}

QSize Button::sizeHint() const {
  const QSize s = StyledText::sizeHint();
  return {std::max(st_.minWidth, s.width()), std::max(minHeight(), s.height())};
}

int Button::heightForWidth(int width) const {
  return std::max(minHeight(), StyledText::heightForWidth(width));
}

void Button::changeEvent(QEvent* e) {
  StyledText::changeEvent(e);
  // The label's colour depends on the enabled state, so its spans are built again.
  if (e->type() == QEvent::EnabledChange) refresh();
}

void Button::paintBackground(QPainter& p) {
  const core::Ql q = ql();
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards centres a 1 px outline on whole pixels and keeps it inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (kind_ == ButtonKind::filled) {
    QColor fill = q.accent;
    if (!isEnabled()) fill.setAlphaF(st_.disabledFillOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, st_.radius, st_.radius);
  } else if (kind_ == ButtonKind::outlined) {
    p.setPen(QPen(isEnabled() ? q.ink : q.line, st_.outlineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, st_.radius, st_.radius);
  }
  if (isPressed() || hasFocus()) {
    p.setPen(Qt::NoPen);
    p.setBrush(q.press());
    p.drawRoundedRect(r, st_.radius, st_.radius);
  }
}

}  // namespace widgets
